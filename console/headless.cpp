/*
 * Feeds a program its keys from a script and records what it shows. wait_key steps pos_ through
 * the items, taking a shot at each shot item and returning at the next key, while keys marked
 * ahead move into waiting_, which both key calls empty first. Notes and events go as lines into
 * one log. before_exec hands pos_ and the waiting keys to the next Session, so that no item is
 * typed twice along a chain of programs.
 */
#include "console/headless.hpp"

#include <cerrno>
#include <cstring>

#include "console/files.hpp"
#include "console/platform.hpp"
#include "console/session.hpp"
#include "console/shot.hpp"
#include "i18n/messages.hpp"

namespace ky {

HeadlessDevice::HeadlessDevice(KeyScript script, std::string shots_dir, std::size_t pos, std::string waiting)
    : script_(std::move(script)), shots_dir_(std::move(shots_dir)), pos_(pos) {
  // Key::next moves i past one or two bytes; a lone 0 at the end gives no key and is dropped.
  for (std::size_t i = 0; i < waiting.size();) {
    if (const auto key = Key::next(waiting, i)) waiting_.push_back(*key);
  }
  if (!shots_dir_.empty()) {
    int error = 0;
    log_ = open_own_file_for_append(shots_dir_ + "/events.log", &error);
    if (!log_) fail_to_write({}, error);
  }
  // The first key has no key before it to set it off, so one marked ahead is queued here.
  if (pos_ == 0) type_ahead();
}

HeadlessDevice::~HeadlessDevice() {
  if (log_) std::fclose(log_);
}

// A key marked ahead is typed as soon as the key before it has been taken.
void HeadlessDevice::type_ahead() {
  // Queues at most one key per call: of {AHEAD}a{AHEAD}b, b comes only once a is taken. A shot
  // item at pos_ stops it too.
  if (pos_ < script_.items.size() && script_.items[pos_].kind == ScriptItem::Kind::key && script_.items[pos_].ahead) {
    waiting_.push_back(script_.items[pos_].key);
    ++pos_;
  }
}

// The queue must not be empty. The key leaves it before type_ahead adds the next one behind the
// rest.
Key HeadlessDevice::take_waiting() {
  const Key key = waiting_.front();
  waiting_.pop_front();
  type_ahead();
  return key;
}

std::optional<Key> HeadlessDevice::poll_key(const VideoMemory&) {
  if (waiting_.empty()) return std::nullopt;
  return take_waiting();
}

Key HeadlessDevice::wait_key(const VideoMemory& vm) {
  if (!waiting_.empty()) return take_waiting();
  // Shots wait until no typed key is left, so they show the screen at a real wait. Without a shots
  // directory they are still stepped over.
  while (pos_ < script_.items.size() && script_.items[pos_].kind == ScriptItem::Kind::shot) {
    shot(vm, std::string(script_.shot_name(pos_)));
    ++pos_;
  }
  if (pos_ >= script_.items.size()) {
    // The script is used up: the run ends here.
    shot(vm, "end");
    event("exit 3");
    std::fflush(nullptr);
    program_services().end_program(3);
  }
  const Key key = script_.items[pos_++].key;
  type_ahead();
  return key;
}

void HeadlessDevice::play(const Note& note) {
  char line[64];
  if (note.is_rest()) {
    std::snprintf(line, sizeof line, "rest %.1f", note.silence_ms);
  } else {
    std::snprintf(line, sizeof line, "tone %d %.1f %.1f", note.freq_hz, note.sound_ms, note.silence_ms);
  }
  event(line);
}

void HeadlessDevice::event(std::string_view line) {
  if (!log_) return;
  const bool wrote = std::fwrite(line.data(), 1, line.size(), log_) == line.size() && std::fputc('\n', log_) != EOF;
  if (std::fflush(log_) != 0 || !wrote) fail_to_write({}, errno);
}

// A record that cannot be written makes the run worthless: it ends at once, with one line.
void HeadlessDevice::fail_to_write(const std::string& shot, int error) {
  // The directory and log are dropped before the run ends, so that a shot or event asked for on
  // the way out returns early instead of failing again.
  const std::string dir = shots_dir_;
  shots_dir_.clear();
  if (log_) std::fclose(log_);
  log_ = nullptr;
  const std::string why = std::strerror(error);
  const std::string line = shot.empty() ? filled(tr("cannot write events.log in %s: %s"), dir, why)
                                        : filled(tr("cannot write the shot %s in %s: %s"), shot, dir, why);
  std::fprintf(stderr, "kysymora: %s\n", line.c_str());
  std::fflush(nullptr);
  program_services().end_program(2);
}

std::string HeadlessDevice::waiting_bytes() const {
  std::string out;
  for (const Key& key : waiting_) out += key.bytes();
  return out;
}

void HeadlessDevice::before_exec(Session& next) {
  // The next program of the chain goes on where this one stopped reading.
  next.key_pos = pos_;
  next.keys_waiting = waiting_bytes();
  if (log_) std::fflush(log_);
}

void HeadlessDevice::before_exit(const VideoMemory& vm, int) { shot(vm, "exit"); }

void HeadlessDevice::shot(const VideoMemory& vm, const std::string& name) {
  if (shots_dir_.empty()) return;
  int error = 0;
  if (!write_shot(shots_dir_, name, vm, &error)) fail_to_write(name, error);
}

}  // namespace ky
