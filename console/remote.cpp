#include "console/remote.hpp"

#include <thread>

#include "console/platform.hpp"
#include "console/transport.hpp"

namespace ky {

namespace {

// A melody's notes follow each other on one clock; a note that comes later than this after
// the end of the one before starts a new melody at the moment it comes.
constexpr std::chrono::milliseconds k_melody_slack{10};

// The front end is gone (its window was closed, or it was killed): as when the
// machine is switched off, the program just stops.
[[noreturn]] void front_end_gone() { end_at_once(1); }

}  // namespace

bool RemoteDevice::is_open(int fd) { return transport::is_open(fd); }

void RemoteDevice::send(const std::string& packet) {
  if (!transport::send_packet(fd_, packet)) front_end_gone();
}

void RemoteDevice::present(const VideoMemory& vm) {
  if (presented_ && vm.generation == presented_generation_) return;
  for (const std::string& packet : sender_.packets(vm)) send(packet);
  presented_ = true;
  presented_generation_ = vm.generation;
}

std::string RemoteDevice::receive_key(bool wait) {
  char buf[remote::k_max_packet];
  while (true) {
    const std::ptrdiff_t n = transport::receive_packet(fd_, buf, sizeof buf, wait);
    if (n < 0) front_end_gone();
    if (n == 0) return {};
    // Anything but a key is dropped: nothing else comes this way.
    if (auto key = remote::read_key(std::string_view(buf, static_cast<std::size_t>(n)))) return *key;
  }
}

std::string RemoteDevice::poll_key(const VideoMemory&) { return receive_key(false); }

std::string RemoteDevice::wait_key(const VideoMemory& vm) {
  present(vm);
  return receive_key(true);
}

void RemoteDevice::sleep_through(double ms) {
  const auto now = std::chrono::steady_clock::now();
  if (melody_end_ + k_melody_slack < now) melody_end_ = now;
  melody_end_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double, std::milli>(ms > 0 ? ms : 0));
  std::this_thread::sleep_until(melody_end_);
}

// The front end queues the sound and returns at once; the note's time passes here, so that
// "play" returns when the last note has sounded.
void RemoteDevice::tone(int freq_hz, double sound_ms, double silence_ms) {
  send(remote::tone_packet(freq_hz, sound_ms, silence_ms));
  sleep_through(sound_ms + silence_ms);
}

bool send_note(int fd, std::string_view line) { return transport::send_packet(fd, remote::note_packet(line)); }

void RemoteDevice::bell() { send(remote::bell_packet()); }

void RemoteDevice::rest(double ms) {
  send(remote::rest_packet(ms));
  sleep_through(ms);
}

}  // namespace ky
