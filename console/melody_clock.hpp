// The time of a melody as a device keeps it while its front end sounds the notes: the program
// returns from a note when the note has sounded, and the notes of one melody follow each other
// on one clock, so that waking late from one note does not make the melody longer.
#pragma once

namespace ky {

class MelodyClock {
 public:
  // A note that comes later than this after the end of the one before starts a new melody at
  // the moment it comes.
  static constexpr double k_slack_ms = 10;

  // A note of note_ms that comes at now_ms (on a monotonic clock of milliseconds): when it
  // ends, on the same clock. The device sleeps until then.
  double add_note(double now_ms, double note_ms) {
    if (end_ms_ + k_slack_ms < now_ms) end_ms_ = now_ms;
    end_ms_ += note_ms > 0 ? note_ms : 0;
    return end_ms_;
  }

 private:
  double end_ms_ = 0;
};

}  // namespace ky
