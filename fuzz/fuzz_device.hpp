// A device for fuzzing the console: keys come from the input, and the program's end (the
// last key taken, a fatal error, an exit) unwinds back to the fuzzer instead of ending the
// process.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>

#include "console/device.hpp"

namespace ky::fuzz {

// Thrown when the program would wait for a key the input does not hold, or would exit.
struct Stop {
  bool exited = false;
};

class FuzzDevice final : public Device {
 public:
  // Every byte is a key; a 0 byte and the byte after it are one extended key (Key::next).
  explicit FuzzDevice(std::string_view keys) : keys_(keys) {}

  void present(const VideoMemory&) override {}
  std::optional<Key> poll_key(const VideoMemory&) override {
    while (at_ < keys_.size()) {
      if (const auto key = Key::next(keys_, at_)) return key;
    }
    return std::nullopt;
  }
  Key wait_key(const VideoMemory& vm) override {
    const std::optional<Key> key = poll_key(vm);
    if (!key) throw Stop{};
    return *key;
  }
  void play(const Note&) override {}
  void before_exit(const VideoMemory&, int) override { throw Stop{true}; }

 private:
  std::string_view keys_;
  std::size_t at_ = 0;
};

// A check that holds for every input; a failure is a finding, reported as a crash.
inline void expect(bool holds, const char* what) {
  if (!holds) {
    // Written out before the trap, so that the log shows which check failed.
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    __builtin_trap();
  }
}

}  // namespace ky::fuzz
