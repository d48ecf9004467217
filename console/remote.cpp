#include "console/remote.hpp"

#include <chrono>
#include <thread>

#include "console/platform.hpp"
#include "console/transport.hpp"

namespace ky {

namespace {

// The front end is gone (its window was closed, or it was killed): as when the
// machine is switched off, the program just stops.
[[noreturn]] void front_end_gone() { end_at_once(1); }

}  // namespace

bool RemoteDevice::is_open(int fd) { return transport::is_open(fd); }

void RemoteDevice::send(const std::string& packet) {
  if (!transport::send_packet(fd_, packet)) front_end_gone();
}

void RemoteDevice::present(const VideoMemory& vm) {
  if (!presented_.is_new(vm)) return;
  for (const std::string& packet : sender_.packets(vm)) send(packet);
}

std::optional<Key> RemoteDevice::receive_key(bool wait) {
  char buf[remote::k_max_packet];
  while (true) {
    const std::ptrdiff_t n = transport::receive_packet(fd_, buf, sizeof buf, wait);
    if (n < 0) front_end_gone();
    if (n == 0) return std::nullopt;
    // Anything but a key is dropped: nothing else comes this way.
    if (const auto key = remote::read_key(std::string_view(buf, static_cast<std::size_t>(n)))) return key;
  }
}

std::optional<Key> RemoteDevice::poll_key(const VideoMemory&) {
  const std::optional<Key> key = receive_key(false);
  if (key) send(remote::key_taken_packet(*key, true));
  return key;
}

Key RemoteDevice::wait_key(const VideoMemory& vm) {
  present(vm);
  std::optional<Key> key = receive_key(false);
  while (!key) {
    send(remote::wait_packet());
    key = receive_key(true);
  }
  send(remote::key_taken_packet(*key, false));
  return *key;
}

// The front end queues the sound and returns at once; the note's time passes here, so that
// "play" returns when the last note has sounded.
void RemoteDevice::play(const Note& note) {
  send(remote::note_packet(note));
  using Ms = std::chrono::duration<double, std::milli>;
  using Clock = std::chrono::steady_clock;
  const double end_ms = melody_.add_note(Ms(Clock::now().time_since_epoch()).count(), note.length_ms());
  std::this_thread::sleep_until(Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ms(end_ms))));
}

void RemoteDevice::log_line(std::string_view line) { send_log_line(fd_, line); }

bool send_log_line(int fd, std::string_view line) { return transport::send_packet(fd, remote::log_line_packet(line)); }

void RemoteDevice::bell() { send(remote::bell_packet()); }

}  // namespace ky
