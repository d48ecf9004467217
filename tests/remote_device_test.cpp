// The socket between a program and the front end: the screen packets, and the remote
// device as a program sees it (keys one at a time, the rest left for the next program).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "console/console.hpp"
#include "console/melody_clock.hpp"
#include "console/remote.hpp"
#include "console/remote_protocol.hpp"
#include "console/video.hpp"
#include "tests/key_text.hpp"

namespace ky {
namespace {

std::unique_ptr<VideoMemory> sample_screen() {
  auto vm = std::make_unique<VideoMemory>();
  vm->mode = Mode::graphics;
  for (int y = 0; y < k_height; ++y) {
    for (int x = 0; x < k_width; ++x) vm->pixel(x, y) = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
  }
  vm->cell(1, 1) = Cell{'K', 14, 1};
  vm->cell(25, 80) = Cell{0x94, 31, 4};
  vm->cell(2, 7) = Cell{' ', 15, 1, true};
  vm->palette[0] = 1;
  vm->cursor_row = 19;
  vm->cursor_col = 33;
  vm->cursor_shown = true;
  return vm;
}

void expect_same_screen(const VideoMemory& got, const VideoMemory& want) {
  EXPECT_EQ(got.mode, want.mode);
  EXPECT_EQ(got.palette, want.palette);
  EXPECT_EQ(got.cursor_row, want.cursor_row);
  EXPECT_EQ(got.cursor_col, want.cursor_col);
  EXPECT_EQ(got.cursor_shown, want.cursor_shown);
  EXPECT_TRUE(got.pixels == want.pixels);
  for (std::size_t i = 0; i < want.cells.size(); ++i) {
    ASSERT_EQ(got.cells[i].ch, want.cells[i].ch) << i;
    ASSERT_EQ(got.cells[i].fg, want.cells[i].fg) << i;
    ASSERT_EQ(got.cells[i].bg, want.cells[i].bg) << i;
    ASSERT_EQ(got.cells[i].drawn, want.cells[i].drawn) << i;
  }
}

TEST(ScreenPackets, FirstPresentSendsTheWholeScreenThenOnlyChangedRows) {
  auto vm = sample_screen();
  remote::ScreenSender sender;
  remote::ScreenReceiver receiver;
  auto apply_all = [&](const std::vector<std::string>& packets) {
    int frames = 0;
    for (const std::string& p : packets) {
      EXPECT_LE(p.size(), remote::k_max_packet);
      frames += receiver.apply(p) ? 1 : 0;
    }
    return frames;
  };

  const auto first = sender.packets(*vm);
  EXPECT_EQ(first.size(), 6U + 1U);  // 350 rows in packets of 64, and the frame
  EXPECT_EQ(apply_all(first), 1);
  expect_same_screen(receiver.screen(), *vm);

  // A printed character changes 14 pixel rows: one packet of them and the frame.
  for (int y = 28; y < 42; ++y) vm->pixel(8, y) = static_cast<std::uint8_t>((vm->pixel(8, y) + 1) % 16);
  vm->cell(3, 2).ch = 'x';
  const auto second = sender.packets(*vm);
  ASSERT_EQ(second.size(), 2U);
  EXPECT_EQ(second[0].size(), 4U + 14U * remote::k_packed_row_bytes);
  EXPECT_EQ(apply_all(second), 1);
  expect_same_screen(receiver.screen(), *vm);

  // Nothing but the cells changed: the frame alone.
  vm->mode = Mode::text;
  const auto third = sender.packets(*vm);
  EXPECT_EQ(third.size(), 1U);
  EXPECT_EQ(apply_all(third), 1);
  expect_same_screen(receiver.screen(), *vm);
  EXPECT_EQ(receiver.frames(), 3U);
}

TEST(ScreenPackets, MalformedPacketsChangeNothing) {
  remote::ScreenReceiver receiver;
  const std::string bad[] = {
      "",
      "F",
      std::string("P\x5e\x01\x02", 4) + std::string(640, '\x11'),  // rows 350-351: past the screen
      std::string("P\x00\x00\x02", 4) + std::string(100, '\x11'),  // too short for two rows
      "T123",
      "K",
  };
  for (const std::string& p : bad) EXPECT_FALSE(receiver.apply(p)) << p.size();
  EXPECT_EQ(receiver.frames(), 0U);
  EXPECT_EQ(receiver.screen().pixels[0], 0);
}

TEST(ScreenPackets, TonesAndKeysReadBackAsSent) {
  const auto tone = remote::read_note(remote::note_packet(Note{440, 112.5, 37.5}));
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->freq_hz, 440);
  EXPECT_EQ(tone->sound_ms, 112.5);
  EXPECT_EQ(tone->silence_ms, 37.5);
  const auto rest = remote::read_note(remote::note_packet(Note::rest(250)));
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->freq_hz, 0);
  EXPECT_EQ(rest->silence_ms, 250);
  EXPECT_FALSE(remote::read_note(remote::key_packet(Key::of('a'))));
  for (const Key key : {Key::of('a'), Key::of('\x84'), Key::extended(keys::k_f1)}) {
    EXPECT_EQ(remote::read_key(remote::key_packet(key)), key);
    for (const bool polled : {false, true}) {
      const auto taken = remote::read_key_taken(remote::key_taken_packet(key, polled));
      ASSERT_TRUE(taken);
      EXPECT_EQ(taken->key, key);
      EXPECT_EQ(taken->polled, polled);
    }
  }
  EXPECT_EQ(remote::key_packet(Key::extended(keys::k_f1)), std::string("K\0\x3b", 3));
  // A key packet holds one key: no lone 0 (which begins a function key), nothing more.
  for (const std::string& bad : {std::string("K"), std::string("K\0", 2), std::string("Kab"),
                                 std::string("K\0;x", 4), std::string("kp"), std::string("kpab"),
                                 std::string("kxa")}) {
    EXPECT_FALSE(remote::read_key(bad)) << bad;
    EXPECT_FALSE(remote::read_key_taken(bad)) << bad;
  }
  EXPECT_FALSE(remote::read_key(remote::note_packet(Note::rest(1))));
  EXPECT_TRUE(remote::is_bell(remote::bell_packet()));
  EXPECT_FALSE(remote::is_bell(remote::key_packet(Key::of('B'))));
  EXPECT_EQ(remote::read_log_line(remote::log_line_packet("kyplay: ääni")), "kyplay: ääni");
  EXPECT_EQ(remote::read_log_line(remote::log_line_packet(std::string(5000, 'x')))->size(), remote::k_max_log_line);
  EXPECT_FALSE(remote::read_log_line(remote::key_packet(Key::of('a'))));
  EXPECT_FALSE(remote::read_key_taken(remote::key_packet(Key::of('a'))));
  EXPECT_FALSE(remote::read_key(remote::key_taken_packet(Key::of('a'), false)));
}

// A socket pair: the program's end (a RemoteDevice on it) and the front end's end.
class RemoteLink : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds_), 0); }
  void TearDown() override {
    for (const int fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
  }
  int program_fd() const { return fds_[0]; }
  int front_end_fd() const { return fds_[1]; }
  void close_front_end() {
    ::close(fds_[1]);
    fds_[1] = -1;
  }

  void type(Key key) const {
    const std::string p = remote::key_packet(key);
    ASSERT_EQ(::send(front_end_fd(), p.data(), p.size(), 0), static_cast<ssize_t>(p.size()));
  }
  // The packets that have arrived at the front end's end.
  std::vector<std::string> arrived() const {
    std::vector<std::string> out;
    std::vector<char> buf(remote::k_max_packet);
    while (true) {
      const ssize_t n = ::recv(front_end_fd(), buf.data(), buf.size(), MSG_DONTWAIT);
      if (n <= 0) break;
      out.emplace_back(buf.data(), static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST_F(RemoteLink, PresentSendsTheScreenOnlyWhenItChanged) {
  auto vm = sample_screen();
  RemoteDevice device(program_fd());
  device.present(*vm);
  remote::ScreenReceiver receiver;
  for (const std::string& p : arrived()) receiver.apply(p);
  EXPECT_EQ(receiver.frames(), 1U);
  expect_same_screen(receiver.screen(), *vm);

  device.present(*vm);
  EXPECT_TRUE(arrived().empty());
  vm->cell(2, 2).ch = 'Z';
  ++vm->generation;
  device.present(*vm);
  const auto packets = arrived();
  ASSERT_EQ(packets.size(), 1U);
  EXPECT_EQ(packets[0][0], remote::k_frame);
}

TEST_F(RemoteLink, TheCursorShowsWhileALineIsRead) {
  type(Key::of('a'));
  type(Key::of(keys::k_enter));
  RemoteDevice device(program_fd());
  Console con(device, "test");
  con.select_text();
  con.locate(7, 15);
  EXPECT_EQ(con.read_line("Vastaus:"), "a");
  con.print("");
  device.present(con.video());
  // The screens the front end was sent: at each key wait the cursor behind what was typed;
  // once the line is read, none.
  remote::ScreenReceiver receiver;
  std::vector<std::tuple<bool, int, int>> frames;
  for (const std::string& p : arrived()) {
    if (receiver.apply(p)) {
      const VideoMemory& vm = receiver.screen();
      frames.emplace_back(vm.cursor_shown, vm.cursor_row, vm.cursor_col);
    }
  }
  const std::vector<std::tuple<bool, int, int>> want = {{true, 7, 23}, {true, 7, 24}, {false, 9, 1}};
  EXPECT_EQ(frames, want);
}

TEST_F(RemoteLink, KeysAreTakenOneAtATimeAndTheRestWaitsForTheNextProgram) {
  VideoMemory vm;
  type(Key::of('1'));
  type(Key::of('2'));
  type(Key::extended(keys::k_up));
  {
    RemoteDevice first(program_fd());
    EXPECT_EQ(first.poll_key(vm), Key::of('1'));
  }
  // The program replaced itself: the next one on the same socket finds the keys typed ahead.
  RemoteDevice next(program_fd());
  EXPECT_EQ(next.poll_key(vm), Key::of('2'));
  EXPECT_EQ(next.wait_key(vm), Key::extended(keys::k_up));
  EXPECT_EQ(next.poll_key(vm), std::nullopt);
  // Each key taken is told to the front end, for its record of the game, with how it was taken.
  std::vector<std::pair<Key, bool>> taken;
  for (const std::string& p : arrived()) {
    if (const auto t = remote::read_key_taken(p)) taken.emplace_back(t->key, t->polled);
  }
  const std::vector<std::pair<Key, bool>> want = {{Key::of('1'), true}, {Key::of('2'), true},
                                                  {Key::extended(keys::k_up), false}};
  EXPECT_EQ(taken, want);
}

TEST_F(RemoteLink, WaitKeyShowsTheScreenAndSleepsUntilAKeyComes) {
  auto vm = sample_screen();
  RemoteDevice device(program_fd());
  std::thread typist([&] {
    // The screen comes first; the key only once it has been seen.
    std::vector<char> buf(remote::k_max_packet);
    while (true) {
      const ssize_t n = ::recv(front_end_fd(), buf.data(), buf.size(), 0);
      if (n <= 0 || buf[0] == remote::k_frame) break;
    }
    type(Key::of('\x84'));
  });
  EXPECT_EQ(device.wait_key(*vm), Key::of('\x84'));
  typist.join();
}

TEST_F(RemoteLink, NotesGoToTheFrontEndAsTheyArePlayed) {
  RemoteDevice device(program_fd());
  device.play(Note{523, 2.0, 0.5});
  device.play(Note::rest(1.0));
  const auto packets = arrived();
  ASSERT_EQ(packets.size(), 2U);
  const auto tone = remote::read_note(packets[0]);
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->freq_hz, 523);
  EXPECT_EQ(tone->sound_ms, 2.0);
  EXPECT_EQ(tone->silence_ms, 0.5);
  const auto rest = remote::read_note(packets[1]);
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->freq_hz, 0);
  EXPECT_EQ(rest->silence_ms, 1.0);
}

// The clock of the remote and the page's devices: a melody's notes end where the one before
// ended plus their length, however late the program woke within the slack, so that a melody
// never grows longer; a note that comes later starts a new melody when it comes.
TEST(MelodyClock, NotesFollowOnOneClockUntilOneComesLaterThanTheSlack) {
  struct Step {
    double now_ms;
    double note_ms;
    double end_ms;
    const char* what;
  };
  const Step steps[] = {
      {1000, 100, 1100, "the first note starts when it comes"},
      {1100, 50, 1150, "one on time follows it"},
      {1158, 50, 1200, "one a little late still follows, not from its own start"},
      {1200 + MelodyClock::k_slack_ms, 50, 1250, "the slack itself still follows"},
      {1261, 40, 1301, "later than the slack: a new melody from now"},
      {1301, -5, 1301, "a note of no length takes no time"},
      {1301, 0, 1301, "nor does an empty one"},
  };
  MelodyClock clock;
  for (const Step& step : steps) EXPECT_EQ(clock.add_note(step.now_ms, step.note_ms), step.end_ms) << step.what;
}

TEST_F(RemoteLink, ProgramStopsWhenTheFrontEndIsGone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  close_front_end();
  VideoMemory vm;
  EXPECT_EXIT(
      {
        RemoteDevice device(program_fd());
        device.wait_key(vm);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        RemoteDevice device(program_fd());
        device.present(vm);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace ky
