// --steady, for players whom a blink troubles: the cursor does not blink, and blinking text
// blinks for at most five seconds after it first shows (the accessibility guidelines' limit for
// a flash), then holds its shown look. Nothing of it needs a clock once the blink is over, so
// a steady front end sleeps while it waits for a key.
#pragma once

#include <chrono>
#include <optional>

namespace ky {

class SteadyBlink {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds k_longest_blink{5};

  explicit SteadyBlink(bool steady = false) : steady_(steady) {}

  // A screen came, with blinking text or without: the five seconds run from the first screen
  // of a row of them that blinks.
  void screen(bool blinking, Clock::time_point now) {
    if (!blinking) {
      until_.reset();
    } else if (!until_) {
      until_ = now + k_longest_blink;
    }
  }
  // Whether blinking text still blinks.
  [[nodiscard]] bool text_blinks(Clock::time_point now) const { return !steady_ || (until_ && now < *until_); }
  [[nodiscard]] bool cursor_blinks() const { return !steady_; }
  // When the blink of the text shown ends, while it is yet to end.
  [[nodiscard]] std::optional<Clock::time_point> ends(Clock::time_point now) const {
    if (steady_ && until_ && now < *until_) return until_;
    return std::nullopt;
  }
  [[nodiscard]] bool steady() const { return steady_; }

 private:
  bool steady_;
  std::optional<Clock::time_point> until_;
};

}  // namespace ky
