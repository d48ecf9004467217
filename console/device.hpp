// What the console needs from the machine around it: a place to show the video memory, a
// keyboard queue and a speaker. One implementation per way of playing: headless (tests and
// automation) and remote (the window or the terminal of the front end).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "console/keys.hpp"
#include "console/note.hpp"
#include "console/session.hpp"
#include "console/video.hpp"

namespace ky {

class Device {
 public:
  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  virtual ~Device() = default;

  // The screen may have changed and the program is about to idle (wait for a key, play,
  // run a command): show it.
  virtual void present(const VideoMemory& vm) = 0;
  // Takes one key from the queue, or returns nothing at once when none waits.
  virtual std::optional<Key> poll_key(const VideoMemory& vm) = 0;
  // Sleeps until a key arrives and takes it.
  virtual Key wait_key(const VideoMemory& vm) = 0;
  // The speaker: the note's tone (none for a rest), then its silence; returns when both are
  // over.
  virtual void play(const Note& note) = 0;
  // The bell of the player's terminal, where the player asked for it in place of sound that
  // plays far away; nothing elsewhere.
  virtual void bell() {}
  // A line for the terminal the game was started from, written there once the game has given
  // it back (a window's or terminal's front end holds it until then); nothing elsewhere.
  virtual void log_line(std::string_view line) { (void)line; }
  // A line of the program's life: "start kysf30", "run kyplay oikein.wav", "exec vastaus.dat",
  // "fatal File not found", "exit 0". Text is UTF-8.
  virtual void event(std::string_view line) { (void)line; }
  // The program is about to replace itself by another program; the device hands on in the
  // next program's session whatever must outlive the switch (key script position, keys
  // waiting).
  virtual void before_exec(Session& next) { (void)next; }
  // The program ends by itself with this status; vm is the screen it leaves.
  virtual void before_exit(const VideoMemory& vm, int status) {
    (void)vm;
    (void)status;
  }
};

// The device this process was started with, as the launcher set it up. A program started on
// its own gets the default device of the machine it runs on.
std::unique_ptr<Device> open_device();

}  // namespace ky
