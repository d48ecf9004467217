// The front end's side of the program (ProgramLink): what the program it starts is
// given, and how it is ended. The programs here are small shell scripts that report on
// themselves into files of the game directory.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/remote_protocol.hpp"
#include "console/session.hpp"
#include "frontend/front_end.hpp"
#include "tests/front_end_fixture.hpp"

namespace ky::test {
namespace {

class FrontEndProgram : public testing::Test {
 protected:
  void TearDown() override {
    // A test that failed half-way leaves nothing running.
    link_.kill();
    link_.wait();
  }

  // A program file of the game directory: a shell script.
  void add_program(const std::string& name, const std::string& script) const {
    write_bytes(dir_.path() / name, "#!/bin/sh\n" + script);
    fs::permissions(dir_.path() / name, fs::perms::owner_all);
  }
  [[nodiscard]] std::string reported(const std::string& file) const { return read_bytes(dir_.path() / file); }

  static constexpr const char* k_marker = "KYSYMORA_TEST_MARKER";
  TempDir dir_;
  ProgramLink link_;
};

// The front end's own environment is only read: SDL's threads read it while the program starts.
TEST_F(FrontEndProgram, FindsItsSocketInItsEnvironmentAndTheFrontEndsStaysAsItWas) {
  const ScopedEnv device(session_env::k_device, "headless");
  const ScopedEnv device_fd(session_env::k_device_fd, "99");
  const ScopedEnv marker_env(k_marker, "kept");
  add_program("report.sh",
              "env > env.txt\n"
              "echo \"$$ $(cut -d' ' -f5 /proc/$$/stat)\" > group.txt\n"
              "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
              "echo \"$streams\" > streams.txt\n"
              "[ -S /proc/$$/fd/$KYSYMORA_DEVICE_FD ] && echo socket > socket.txt\n"
              "exit 7\n");
  const ScopedCurrentDir in_game_dir(dir_.path());
  ASSERT_EQ(link_.start("report.sh"), "");
  EXPECT_EQ(link_.wait(), 7);
  EXPECT_STREQ(std::getenv(session_env::k_device), "headless");
  EXPECT_STREQ(std::getenv(session_env::k_device_fd), "99");

  std::vector<std::string> device_vars;
  bool marker = false;
  for (const std::string& line : read_lines(dir_.path() / "env.txt")) {
    if (line.rfind(std::string(session_env::k_device), 0) == 0) device_vars.push_back(line);
    marker = marker || line == std::string(k_marker) + "=kept";
  }
  std::sort(device_vars.begin(), device_vars.end());
  ASSERT_EQ(device_vars.size(), 2U) << reported("env.txt");
  EXPECT_EQ(device_vars[0], "KYSYMORA_DEVICE=remote");
  EXPECT_EQ(device_vars[1].rfind("KYSYMORA_DEVICE_FD=", 0), 0U) << device_vars[1];
  EXPECT_TRUE(marker) << "the rest of the environment is passed on";
  EXPECT_EQ(reported("socket.txt"), "socket\n") << "its end of the socket is open under that number";
  EXPECT_EQ(reported("streams.txt"), "/dev/null\n/dev/null\n/dev/null\n");
  const std::string group = reported("group.txt");
  const std::size_t blank = group.find(' ');
  ASSERT_NE(blank, std::string::npos) << group;
  EXPECT_EQ(group.substr(0, blank) + "\n", group.substr(blank + 1)) << "a process group of its own";
  // Everything that held the program's end has gone: the front end hears the end.
  char buf[16];
  EXPECT_EQ(link_.receive(buf, sizeof buf, false), 0);
}

TEST_F(FrontEndProgram, KillEndsItAndWhatItStarted) {
  add_program("waits.sh", "sleep 600 &\necho $! > sleeper.txt\nwait\n");
  const ScopedCurrentDir in_game_dir(dir_.path());
  ASSERT_EQ(link_.start("waits.sh"), "");
  pid_t sleeper = 0;
  ASSERT_TRUE(eventually([&] {
    const std::string s = reported("sleeper.txt");
    sleeper = !s.empty() && s.back() == '\n' ? std::atoi(s.c_str()) : 0;
    return sleeper > 0;
  }));
  link_.kill();
  EXPECT_EQ(link_.wait(), 128 + SIGKILL);
  EXPECT_TRUE(eventually([&] { return !alive(sleeper); }));
  char buf[16];
  EXPECT_EQ(link_.receive(buf, sizeof buf, false), 0);
}

// A paste into a busy program: keys wait for it, in order, as many as a paste brings and more
// than the socket holds; beyond the bound the later ones are dropped.
TEST_F(FrontEndProgram, KeysWaitForABusyProgramInOrderUpToABound) {
  // The program takes no key until told to, then every key packet into a file as it comes.
  add_program("busy.sh", "while [ ! -e go ]; do sleep 0.01; done\nexec cat <&\"$KYSYMORA_DEVICE_FD\" > keys.out\n");
  const ScopedCurrentDir in_game_dir(dir_.path());
  ASSERT_EQ(link_.start("busy.sh"), "");
  const std::size_t sent = ProgramLink::k_keys_waiting + 2000;
  std::vector<std::string> packets;
  // A dropped key is not dropped in silence: one line says so, however many go.
  testing::internal::CaptureStderr();
  for (std::size_t i = 0; i < sent; ++i) {
    const Key key = Key::of(static_cast<char>('a' + i % 26));
    link_.send_key(key);
    packets.push_back(remote::key_packet(key));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "kysymora-frontend: more than 4096 keys typed ahead of the game; the keys beyond them were dropped\n");
  EXPECT_TRUE(link_.keys_waiting()) << "the socket took every key: the test shows nothing";
  write_bytes(dir_.path() / "go", "");
  std::string got;
  EXPECT_TRUE(eventually([&] {
    link_.flush_keys();
    got = reported("keys.out");
    return !link_.keys_waiting() && got.size() >= ProgramLink::k_keys_waiting * packets[0].size();
  })) << got.size();
  // What arrived is the keys sent, from the first on, without a gap: at least the bound's
  // worth, and not all of them.
  std::string want;
  for (const std::string& p : packets) want += p;
  EXPECT_EQ(got, want.substr(0, got.size()));
  EXPECT_GE(got.size(), ProgramLink::k_keys_waiting * packets[0].size());
  EXPECT_LT(got.size(), want.size());
  std::printf("%zu of %zu keys typed ahead arrived in order\n", got.size() / packets[0].size(), sent);
}

}  // namespace
}  // namespace ky::test
