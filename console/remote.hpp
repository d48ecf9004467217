// The device of a program played in a window or a terminal: the screen, the keys and the
// speaker are in the front end at the other end of a socket (console/remote_protocol.hpp),
// which outlives the programs that replace each other.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "console/device.hpp"
#include "console/remote_protocol.hpp"

namespace ky {

class RemoteDevice final : public Device {
 public:
  // fd: this process's end of the socket; it is left open across program replacement.
  explicit RemoteDevice(int fd) : fd_(fd) {}
  // Whether fd names an open file, as the socket handed on must.
  static bool is_open(int fd);

  void present(const VideoMemory& vm) override;
  std::string poll_key(const VideoMemory& vm) override;
  std::string wait_key(const VideoMemory& vm) override;
  void tone(int freq_hz, double sound_ms, double silence_ms) override;
  void rest(double ms) override;
  void bell() override;
  void note(std::string_view line) override;

 private:
  void send(const std::string& packet);
  // One key from the socket, or "" when none waits (and wait is false).
  std::string receive_key(bool wait);
  // Waits until the melody's clock has run on by ms from where the last note ended.
  void sleep_through(double ms);

  int fd_;
  remote::ScreenSender sender_;
  bool presented_ = false;
  std::uint64_t presented_generation_ = 0;
  std::chrono::steady_clock::time_point melody_end_{};
};

// Hands a note (a line for whoever debugs the game) to the front end on the socket that a
// program of the session, or a command it runs, inherited. False when it could not be sent.
bool send_note(int fd, std::string_view line);

}  // namespace ky
