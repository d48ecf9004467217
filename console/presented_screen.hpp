// What a device has shown of the video memory.
#pragma once

#include <cstdint>

#include "console/video.hpp"

namespace ky {

// Whether a screen is new to the device: a program presents before every wait, and a screen
// that has not changed since it was last shown is not sent or drawn again.
class PresentedScreen {
 public:
  // True the first time and whenever vm has changed since the last call that returned true.
  bool is_new(const VideoMemory& vm) {
    if (presented_ && vm.generation == generation_) return false;
    presented_ = true;
    generation_ = vm.generation;
    return true;
  }

 private:
  bool presented_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace ky
