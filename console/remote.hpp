// The device of a program played in a window or a terminal: the screen, the keys and the
// speaker are in the front end at the other end of a socket (console/remote_protocol.hpp),
// which outlives the programs that replace each other.
#pragma once

#include <string>
#include <string_view>

#include "console/device.hpp"
#include "console/melody_clock.hpp"
#include "console/presented_screen.hpp"
#include "console/remote_protocol.hpp"

namespace ky {

class RemoteDevice final : public Device {
 public:
  // fd: this process's end of the socket; it is left open across program replacement.
  explicit RemoteDevice(int fd) : fd_(fd) {}
  // Whether fd names an open file, as the socket handed on must.
  static bool is_open(int fd);

  void present(const VideoMemory& vm) override;
  std::optional<Key> poll_key(const VideoMemory& vm) override;
  Key wait_key(const VideoMemory& vm) override;
  void play(const Note& note) override;
  void bell() override;
  void log_line(std::string_view line) override;

 private:
  void send(const std::string& packet);
  // One key from the socket, or nothing when none waits (and wait is false).
  std::optional<Key> receive_key(bool wait);

  int fd_;
  remote::ScreenSender sender_;
  PresentedScreen presented_;
  MelodyClock melody_;
};

// Hands a log line (a line for whoever debugs the game) to the front end on the socket that a
// program of the session inherited, or that a command it runs was given for its log lines
// alone (the program hands those on). False when it could not be sent.
bool send_log_line(int fd, std::string_view line);

}  // namespace ky
