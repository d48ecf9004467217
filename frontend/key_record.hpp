// --record FILE: the keys of a game in the window or the terminal, written as a key script
// (console/keyscript.hpp) that a headless run replays to the same screens. The programs tell
// the front end each key they take (console/remote_protocol.hpp); a key taken while the
// program only looked for one, to discard it, is written {AHEAD}, as the headless device
// then has it waiting. F12 writes {SHOT NAME} for the picture NAME.png.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/remote_protocol.hpp"
#include "platform/posix/fd.hpp"

namespace ky {

class KeyRecord {
 public:
  KeyRecord() = default;
  KeyRecord(const KeyRecord&) = delete;
  KeyRecord& operator=(const KeyRecord&) = delete;
  ~KeyRecord();

  // Starts the file anew with {DATE date}. Empty on success, else what went wrong. Without
  // it the record writes nothing.
  std::string open(const std::string& path, std::string_view date, std::optional<std::uint64_t> seed = std::nullopt);
  // The program took this key. Safe from any thread, as is shot().
  void taken(const remote::TakenKey& key);
  // F12 saved the picture NAME.png.
  void shot(std::string_view name);

 private:
  void write(const std::string& text);

  std::mutex mutex_;
  Fd fd_;
  std::string path_;
  // Shots wait for the next key that the program waits for: a headless run types an
  // {AHEAD} key only right after the key before it, so no shot may stand between them.
  std::vector<std::string> held_shots_;
};

}  // namespace ky
