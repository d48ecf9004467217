// A device for fuzzing the console: keys come from the input, and the program's end (the
// last key taken, a fatal error, an exit) unwinds back to the fuzzer instead of ending the
// process.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/device.hpp"

namespace ky::fuzz {

// Thrown when the program would wait for a key the input does not hold, or would exit.
struct Stop {
  bool exited = false;
};

class FuzzDevice final : public Device {
 public:
  // Every byte is a key; a 0 byte and the byte after it are one extended key.
  explicit FuzzDevice(std::string_view keys) : keys_(keys) {}

  void present(const VideoMemory&) override {}
  std::string poll_key(const VideoMemory&) override { return at_ < keys_.size() ? take() : std::string(); }
  std::string wait_key(const VideoMemory&) override {
    if (at_ >= keys_.size()) throw Stop{};
    return take();
  }
  void play(const Note&) override {}
  void before_exit(const VideoMemory&, int) override { throw Stop{true}; }

 private:
  std::string take() {
    const std::size_t n = keys_[at_] == '\0' && at_ + 1 < keys_.size() ? 2 : 1;
    std::string key(keys_.substr(at_, n));
    at_ += n;
    return key;
  }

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
