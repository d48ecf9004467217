// Key scripts and the headless device: how scripted keys reach a program.
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/headless.hpp"
#include "console/keyscript.hpp"

namespace ky {
namespace {

std::vector<std::string> keys_of(const KeyScript& s) {
  std::vector<std::string> out;
  for (const auto& item : s.items) out.push_back(item.kind == ScriptItem::Kind::key ? item.key : "[" + item.shot + "]");
  return out;
}

TEST(KeyScript, CharactersSpecialKeysAndShots) {
  const KeyScript s = parse_key_script("aä\n{ENTER}{{{F1}{F12}{UP}{DEL}{SHOT menu}{ESC}{BS}{TAB}\r\n");
  ASSERT_EQ(s.error, "");
  const std::vector<std::string> want = {"a",
                                         "\x84",
                                         "\r",
                                         "\r",
                                         "{",
                                         std::string("\0;", 2),
                                         std::string("\0\x86", 2),
                                         std::string("\0H", 2),
                                         std::string("\0S", 2),
                                         "[menu]",
                                         "\x1b",
                                         "\b",
                                         "\t",
                                         "\r"};
  EXPECT_EQ(keys_of(s), want);
}

TEST(KeyScript, RefusesWhatItCannotType) {
  for (const char* bad : {"{F13}", "{enter}", "{SHOT }", "{SHOT a/b}", "abc{", "{AHEAD}", "€", "{AHEAD}{SHOT x}a"}) {
    EXPECT_NE(parse_key_script(bad).error, "") << bad;
  }
  EXPECT_NE(parse_key_script("{NOPE}").error.find("{NOPE}"), std::string::npos);
}

TEST(HeadlessDevice, KeysAreTypedOnlyWhenTheProgramWaits) {
  HeadlessDevice dev(parse_key_script("ab"), "");
  const VideoMemory vm;
  EXPECT_EQ(dev.poll_key(vm), "");  // discarding waiting keys never eats a scripted key
  EXPECT_EQ(dev.wait_key(vm), "a");
  EXPECT_EQ(dev.poll_key(vm), "");
  EXPECT_EQ(dev.wait_key(vm), "b");
}

TEST(HeadlessDevice, AheadKeysWaitAsSoonAsThePreviousKeyIsTaken) {
  HeadlessDevice dev(parse_key_script("1{AHEAD}x{AHEAD}y2"), "");
  const VideoMemory vm;
  EXPECT_EQ(dev.wait_key(vm), "1");
  EXPECT_EQ(dev.waiting_hex(), "78");
  EXPECT_EQ(dev.poll_key(vm), "x");
  EXPECT_EQ(dev.poll_key(vm), "y");
  EXPECT_EQ(dev.poll_key(vm), "");
  EXPECT_EQ(dev.wait_key(vm), "2");
}

TEST(HeadlessDevice, ScriptPositionCarriesOverToTheNextProgram) {
  HeadlessDevice first(parse_key_script("1{AHEAD}x2"), "");
  const VideoMemory vm;
  EXPECT_EQ(first.wait_key(vm), "1");
  HeadlessDevice next(parse_key_script("1{AHEAD}x2"), "", first.position(),
                      HeadlessDevice::decode_hex(first.waiting_hex()));
  EXPECT_EQ(next.poll_key(vm), "x");
  EXPECT_EQ(next.wait_key(vm), "2");
}

TEST(HeadlessDevice, UsedUpScriptEndsTheRunWithStatus3) {
  EXPECT_EXIT(
      {
        HeadlessDevice dev(parse_key_script("a"), "");
        const VideoMemory vm;
        dev.wait_key(vm);
        dev.wait_key(vm);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace ky
