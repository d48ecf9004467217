// Key scripts and the headless device: how scripted keys reach a program.
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/headless.hpp"
#include "console/keys.hpp"
#include "console/keyscript.hpp"
#include "frontend/key_record.hpp"
#include "platform/web/page_keys.hpp"
#include "tests/game_fixture.hpp"

namespace ky {
namespace {

// Each item of the script: a key as its bytes (Key::bytes), a shot as "[name]".
std::vector<std::string> keys_of(const KeyScript& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    out.push_back(s.items[i].kind == ScriptItem::Kind::key ? s.items[i].key.bytes()
                                                           : "[" + std::string(s.shot_name(i)) + "]");
  }
  return out;
}

// Every key travels as its bytes (between programs, on the front end's socket) and as the
// page's number, and comes back as itself; bytes that are no one key come back as nothing.
TEST(Keys, EveryKeyTravelsAsItsBytesAndAsThePagesNumber) {
  std::vector<Key> keys;
  for (int b = 1; b < 256; ++b) keys.push_back(Key::of(static_cast<char>(b)));
  for (int scan = 0; scan < 256; ++scan) keys.push_back(Key::extended(static_cast<unsigned char>(scan)));
  for (const Key key : keys) {
    EXPECT_EQ(Key::from_bytes(key.bytes()), key);
    EXPECT_EQ(page_keys::key_of(page_keys::code_of(key)), key);
  }
  EXPECT_EQ(Key::extended(keys::k_up).bytes(), std::string("\0H", 2));
  for (const std::string& bad : {std::string(), std::string(1, '\0'), std::string("ab"), std::string("\0Hx", 3)}) {
    EXPECT_EQ(Key::from_bytes(bad), std::nullopt) << bad;
  }
  // Keys one after another, as a program leaves them waiting; a 0 at the end begins none.
  const std::string row("a\0H\0", 4);
  std::vector<std::optional<Key>> got;
  for (std::size_t i = 0; i < row.size();) got.push_back(Key::next(row, i));
  EXPECT_EQ(got, (std::vector<std::optional<Key>>{Key::of('a'), Key::extended(keys::k_up), std::nullopt}));
  // What the page types comes as a Unicode character, in the code page or not at all.
  const struct {
    int code;
    std::optional<Key> key;
  } typed[] = {
      {page_keys::k_typed_key + U'a', Key::of('a')},  {page_keys::k_typed_key + U'ä', Key::of('\x84')},
      {page_keys::k_typed_key + U'€', std::nullopt},  {page_keys::k_typed_key + 7, std::nullopt},
      {page_keys::k_typed_key + 0x7F, std::nullopt}, {0, std::nullopt},
      {-1, std::nullopt},                             {page_keys::k_extended_key + 256, std::nullopt},
  };
  for (const auto& t : typed) EXPECT_EQ(page_keys::key_of(t.code), t.key) << t.code;
}

TEST(KeyScript, CharactersSpecialKeysAndShots) {
  // Line ends and {ENTER} all arrive as "\r", and the pair "\r\n" at the end counts as one key.
  // The two UTF-8 bytes of "ä" become the single byte 0x84. "{{" stands for one brace, so "{{{F1}"
  // reads as "{" followed by F1.
  const KeyScript s = parse_key_script("aä\n{ENTER}{{{F1}{F12}{UP}{DEL}{SHOT menu}{ESC}{BS}{TAB}\r\n");
  ASSERT_EQ(s.error, "");
  // Special keys are two bytes, a NUL and a scan code. Their strings need the explicit length 2,
  // since a plain literal would end at the NUL and compare as empty.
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
  for (const char* bad : {"{F13}", "{enter}", "{SHOT }", "{SHOT a/b}", "abc{", "{AHEAD}", "€", "{AHEAD}{SHOT x}a",
                          "a{DATE 12-24-1996}", "{SHOT x}{DATE 12-24-1996}", "{DATE 12-24-1996}{DATE 12-24-1996}",
                          "{AHEAD}{DATE 12-24-1996}a", "{DATE 02-30-1996}", "{DATE 12-24-1979}", "{DATE 1996-12-24}",
                          "{DATE }", "a{SEED 1}", "{SEED 1}{SEED 1}", "{SEED x}", "{SEED -1}", "{SEED }",
                          "{SEED 10000000000000000000}"}) {
    EXPECT_NE(parse_key_script(bad).error, "") << bad;
  }
  EXPECT_NE(parse_key_script("{NOPE}").error.find("{NOPE}"), std::string::npos);
}

TEST(KeyScript, TheDateAndSeedOfARecordedRunStandFirst) {
  const KeyScript s = parse_key_script("{DATE 02-29-1996}{SEED 9999999999999999999}1{SHOT menu}");
  ASSERT_EQ(s.error, "");
  EXPECT_EQ(s.date, "02-29-1996");
  EXPECT_EQ(s.seed, 9999999999999999999ULL);
  EXPECT_EQ(keys_of(s), (std::vector<std::string>{"1", "[menu]"}));
  EXPECT_EQ(print_key_script(s), "{DATE 02-29-1996}{SEED 9999999999999999999}1{SHOT menu}");
  EXPECT_EQ(parse_key_script("1").date, "");
  EXPECT_FALSE(parse_key_script("1").seed);
}

// What a record writes of every key a front end can hand a program is read back as that key.
TEST(KeyScript, EveryKeyIsWrittenSoThatItReadsBackAsItself) {
  std::vector<Key> keys;
  for (int b = 1; b < 256; ++b) keys.push_back(Key::of(static_cast<char>(b)));
  for (const unsigned char scan : {keys::k_f1, static_cast<unsigned char>(keys::k_f1 + 9), keys::k_f11, keys::k_f12,
                                   keys::k_home, keys::k_up, keys::k_pgup, keys::k_left, keys::k_right, keys::k_end,
                                   keys::k_down, keys::k_pgdn, keys::k_ins, keys::k_del,
                                   keys::k_shift_tab}) {
    keys.push_back(Key::extended(scan));
  }
  for (const Key key : keys) {
    const std::string text = key_script_text(key);
    const KeyScript s = parse_key_script(text);
    EXPECT_EQ(s.error, "") << text;
    EXPECT_EQ(keys_of(s), std::vector<std::string>{key.bytes()}) << text;
  }
  EXPECT_EQ(key_script_text(Key::of(keys::k_enter)), "\n");
  EXPECT_EQ(key_script_text(Key::of('{')), "{{");
  EXPECT_EQ(key_script_text(Key::of('\x84')), "ä");
  EXPECT_EQ(key_script_text(Key::extended(1)), "");  // a scan code no front end makes
}

// A game as the front end records it, replayed by the headless device: every key operation of
// the program gets the key it got live, and each F12 becomes the shot of the screen at the
// program's next wait.
TEST(KeyRecord, ARecordedGameReplaysKeyForKey) {
  enum class Op { wait, poll, f12 };
  struct Step {
    Op op;
    const char* key;  // what the program got live, as a key script writes it ("" from a poll that found none)
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
    const char* written;  // after the date
  } cases[] = {
      {"a menu discards what was typed ahead",
       {{Op::wait, "1"}, {Op::poll, "x"}, {Op::poll, "y"}, {Op::poll, ""}, {Op::wait, "2"}},
       "1{AHEAD}x{AHEAD}y2"},
      {"keys typed before the first screen", {{Op::poll, "x"}, {Op::poll, ""}, {Op::wait, "1"}}, "{AHEAD}x1"},
      {"F12 at each wait", {{Op::wait, "1"}, {Op::f12, ""}, {Op::wait, "2"}, {Op::f12, ""}, {Op::wait, "\n"}},
       "1{SHOT s1}2{SHOT s3}\n"},
      {"F12 while the keys typed ahead were discarded",
       {{Op::wait, "1"}, {Op::f12, ""}, {Op::poll, "x"}, {Op::f12, ""}, {Op::poll, "y"}, {Op::poll, ""},
        {Op::wait, "2"}},
       "1{AHEAD}x{AHEAD}y{SHOT s1}{SHOT s3}2"},
      {"special keys", {{Op::wait, "{F1}"}, {Op::wait, "{{"}, {Op::wait, "ä"}, {Op::wait, "{ESC}"}}, "{F1}{{ä{ESC}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "game.keys";
    {
      KeyRecord record;
      ASSERT_EQ(record.open(file.string(), "12-24-1996"), "");
      for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        if (step.op == Op::f12) {
          record.shot("s" + std::to_string(i));
        } else if (*step.key != '\0') {
          record.taken({test::keys_in(step.key).at(0), step.op == Op::poll});
        }
      }
    }
    const std::string text = test::read_bytes(file);
    EXPECT_EQ(text, std::string("{DATE 12-24-1996}") + c.written);
    const KeyScript script = parse_key_script(text);
    ASSERT_EQ(script.error, "");
    EXPECT_EQ(script.date, "12-24-1996");
    const std::filesystem::path shots = dir.path() / "shots";
    std::filesystem::create_directories(shots);
    HeadlessDevice dev(script, shots.string());
    VideoMemory vm;
    std::vector<std::pair<std::string, std::string>> shots_want;  // the shot, the screen it shows
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      // Each step's screen shows its number.
      vm.cell(1, 1).ch = static_cast<std::uint8_t>('a' + i);
      if (step.op == Op::f12) {
        for (std::size_t next = i + 1; next < c.steps.size(); ++next) {
          if (c.steps[next].op == Op::wait) {
            shots_want.emplace_back("s" + std::to_string(i), std::string(1, static_cast<char>('a' + next)));
            break;
          }
        }
      } else {
        const std::optional<Key> want =
            *step.key == '\0' ? std::nullopt : std::optional<Key>(test::keys_in(step.key).at(0));
        EXPECT_EQ(step.op == Op::wait ? dev.wait_key(vm) : dev.poll_key(vm), want) << "step " << i;
      }
    }
    for (const auto& [name, row_1] : shots_want) {
      const auto shot = test::read_shot(shots / (name + ".txt"));
      ASSERT_TRUE(shot) << name;
      EXPECT_EQ(shot->row(1), row_1) << name;
    }
  }
}

// Each refusal names the place by its byte offset and shows what cannot be shown as its code:
// a NUL byte, a control character, a byte that is not UTF-8. Overlong forms (another way to
// write "0", which quits) and surrogates are not UTF-8 either; a NUL inside braces is refused
// where it stands, not taken as the end of the name.
TEST(KeyScript, RefusalsSayWhereAndShowBytesByTheirCodes) {
  const struct {
    std::string script;
    const char* error;
  } cases[] = {
      {std::string("12\0" "3", 4), "the character U+0000 at byte offset 2 of the key script has no key"},
      {"ab\xFFz", "the byte 0xFF at byte offset 2 of the key script is not UTF-8"},
      {"a\xC3", "the byte 0xC3 at byte offset 1 of the key script is not UTF-8"},
      {"\xC0\xB0", "the byte 0xC0 at byte offset 0 of the key script is not UTF-8"},
      {"1\xE0\x80\xB0", "the byte 0xE0 at byte offset 1 of the key script is not UTF-8"},
      {"\xF0\x80\x80\xB0", "the byte 0xF0 at byte offset 0 of the key script is not UTF-8"},
      {"x\xED\xA0\x80", "the byte 0xED at byte offset 1 of the key script is not UTF-8"},
      {"\xED\xBF\xBF", "the byte 0xED at byte offset 0 of the key script is not UTF-8"},
      {"\xF4\x90\x80\x80", "the byte 0xF4 at byte offset 0 of the key script is not UTF-8"},
      {std::string("1{SHOT a\0b}", 11), "the character U+0000 at byte offset 8 of the key script has no key"},
      {std::string("{F1\0}", 5), "the character U+0000 at byte offset 3 of the key script has no key"},
      {std::string("{DATE 12-24-1996\0}", 18), "the character U+0000 at byte offset 16 of the key script has no key"},
      {"x\xC2\x9B", "the character U+009B at byte offset 1 of the key script has no key"},
      {"5 €", "the character \"€\" U+20AC at byte offset 2 of the key script has no key"},
      {"1{NOPE}", "unknown key {NOPE} at byte offset 1 of the key script"},
      {"12{ENTER", "an unclosed { at byte offset 2 of the key script"},
      {"{SHOT a/b}", "a shot name may hold only letters, digits, '-', '_' and '.': {SHOT a/b} at byte offset 0 of the key script"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_key_script(c.script).error, c.error) << c.script;
}

// A script written out again reads back to the same keys, shots and keys typed ahead.
TEST(KeyScript, PrintedAndReadAgainItIsTheSame) {
  for (const char* text : {"aä\n{ENTER}{{{F1}{F12}{UP}{DEL}{SHOT menu}{ESC}{BS}{TAB}\r\n", "1{AHEAD}x{AHEAD}{F10}2",
                           "☺♪◘ {PGUP}{PGDN}{HOME}{END}{INS}{LEFT}{RIGHT}{DOWN}{SHOT a.b_c-1}",
                           "{DATE 02-29-1996}1{SHIFT+TAB}"}) {
    const KeyScript first = parse_key_script(text);
    ASSERT_EQ(first.error, "") << text;
    // The printed text itself is not compared, since one key can be spelled in several ways, such
    // as {ENTER} and a line feed.
    const KeyScript again = parse_key_script(print_key_script(first));
    ASSERT_EQ(again.error, "") << print_key_script(first);
    EXPECT_EQ(keys_of(again), keys_of(first)) << text;
    EXPECT_EQ(again.date, first.date) << text;
    // keys_of drops the typed-ahead mark, so it is compared item by item.
    for (std::size_t i = 0; i < first.items.size(); ++i) EXPECT_EQ(again.items[i].ahead, first.items[i].ahead) << text;
  }
}

TEST(HeadlessDevice, KeysAreTypedOnlyWhenTheProgramWaits) {
  HeadlessDevice dev(parse_key_script("ab"), "");
  const VideoMemory vm;
  EXPECT_EQ(dev.poll_key(vm), std::nullopt);  // discarding waiting keys never eats a scripted key
  EXPECT_EQ(dev.wait_key(vm), Key::of('a'));
  EXPECT_EQ(dev.poll_key(vm), std::nullopt);
  EXPECT_EQ(dev.wait_key(vm), Key::of('b'));
}

TEST(HeadlessDevice, AheadKeysWaitAsSoonAsThePreviousKeyIsTaken) {
  HeadlessDevice dev(parse_key_script("1{AHEAD}x{AHEAD}y2"), "");
  const VideoMemory vm;
  EXPECT_EQ(dev.wait_key(vm), Key::of('1'));
  EXPECT_EQ(dev.waiting_bytes(), "x");
  EXPECT_EQ(dev.poll_key(vm), Key::of('x'));
  EXPECT_EQ(dev.poll_key(vm), Key::of('y'));
  EXPECT_EQ(dev.poll_key(vm), std::nullopt);
  EXPECT_EQ(dev.wait_key(vm), Key::of('2'));
}

TEST(HeadlessDevice, ScriptPositionCarriesOverToTheNextProgram) {
  HeadlessDevice first(parse_key_script("1{AHEAD}x2"), "");
  const VideoMemory vm;
  EXPECT_EQ(first.wait_key(vm), Key::of('1'));
  HeadlessDevice next(parse_key_script("1{AHEAD}x2"), "", first.position(), first.waiting_bytes());
  EXPECT_EQ(next.poll_key(vm), Key::of('x'));
  EXPECT_EQ(next.wait_key(vm), Key::of('2'));
}

// A shot is taken when the program next has to wait for a key, before the key after it is
// typed; a key typed ahead is taken without a wait, so the shot waits for the wait after it.
TEST(HeadlessDevice, ShotsShowTheScreenThatWaitsForTheNextKey) {
  GTEST_FLAG_SET(death_test_style, "fast");
  test::TempDir shots;
  const std::string dir = shots.path().string();
  EXPECT_EXIT(
      {
        HeadlessDevice dev(parse_key_script("a{SHOT one}b{AHEAD}c{SHOT two}d"), dir);
        VideoMemory vm;
        auto screen = [&vm](char ch) { vm.cell(1, 1).ch = static_cast<std::uint8_t>(ch); };
        screen('1');
        if (dev.wait_key(vm) != Key::of('a')) std::exit(10);
        screen('2');
        if (dev.wait_key(vm) != Key::of('b')) std::exit(11);  // "one" shows screen 2
        screen('3');
        if (dev.wait_key(vm) != Key::of('c')) std::exit(12);  // waiting: no shot
        screen('4');
        if (dev.wait_key(vm) != Key::of('d')) std::exit(13);  // "two" shows screen 4
        screen('5');
        dev.wait_key(vm);  // used up: "end" shows screen 5
      },
      ::testing::ExitedWithCode(3), "");
  const struct {
    const char* name;
    const char* row_1;
  } cases[] = {{"one", "2"}, {"two", "4"}, {"end", "5"}};
  for (const auto& c : cases) {
    const auto shot = test::read_shot(shots.path() / (std::string(c.name) + ".txt"));
    ASSERT_TRUE(shot) << c.name;
    EXPECT_EQ(shot->row(1), c.row_1) << c.name;
    EXPECT_TRUE(std::filesystem::exists(shots.path() / (std::string(c.name) + ".png"))) << c.name;
  }
  EXPECT_EQ(test::read_lines(shots.path() / "events.log"), std::vector<std::string>{"exit 3"});
}

// The first wait takes "a" and the second finds nothing left. If it returned, the statement would
// finish without an exit and the expectation would fail.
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
