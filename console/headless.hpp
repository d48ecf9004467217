// The headless device: no screen, no sound. Keys come from a key script, the screens and
// events are recorded in a shots directory, and time is virtual.
#pragma once

#include <cstdio>
#include <deque>
#include <string>

#include "console/device.hpp"
#include "console/keyscript.hpp"

namespace ky {

class HeadlessDevice final : public Device {
 public:
  // pos: how many script items earlier programs of the run used; waiting: keys they left
  // typed ahead, not yet taken, as the bytes of one key after another (Key::bytes).
  HeadlessDevice(KeyScript script, std::string shots_dir, std::size_t pos = 0, std::string waiting = {});
  ~HeadlessDevice() override;

  void present(const VideoMemory&) override {}
  std::optional<Key> poll_key(const VideoMemory& vm) override;
  Key wait_key(const VideoMemory& vm) override;
  void play(const Note& note) override;
  void event(std::string_view line) override;
  void before_exec(Session& next) override;
  void before_exit(const VideoMemory& vm, int status) override;

  // The key script position and waiting keys in the form the next program takes them.
  [[nodiscard]] std::size_t position() const { return pos_; }
  [[nodiscard]] std::string waiting_bytes() const;

 private:
  Key take_waiting();
  void type_ahead();
  void shot(const VideoMemory& vm, const std::string& name);
  // `shot` names the shot that could not be written; empty, it was the events log.
  [[noreturn]] void fail_to_write(const std::string& shot, int error);

  KeyScript script_;
  std::string shots_dir_;
  std::size_t pos_ = 0;
  std::deque<Key> waiting_;
  std::FILE* log_ = nullptr;
};

}  // namespace ky
