/*
 * Passes on distinct lines: the first copy goes to standard error, or into a queue between
 * hold_notes and release_notes, and later equal ones are dropped.
 */
#include "frontend/notes.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "platform/posix/write_all.hpp"

namespace ky {

namespace {

struct Notes {
  std::mutex mutex;
  std::vector<std::string> seen;
  std::vector<std::string> held;
  bool holding = false;
};

Notes& notes() {
  static Notes n;
  return n;
}

void write_line(int fd, std::string line) {
  line += '\n';
  write_all(fd, line);
}

}  // namespace

void note_once(std::string_view line) {
  Notes& n = notes();
  const std::lock_guard<std::mutex> lock(n.mutex);
  if (std::find(n.seen.begin(), n.seen.end(), line) != n.seen.end()) return;
  n.seen.emplace_back(line);
  if (n.holding) {
    n.held.emplace_back(line);
  } else {
    write_line(STDERR_FILENO, std::string(line));
  }
}

void hold_notes() {
  Notes& n = notes();
  const std::lock_guard<std::mutex> lock(n.mutex);
  n.holding = true;
}

void release_notes(int fd) {
  Notes& n = notes();
  const std::lock_guard<std::mutex> lock(n.mutex);
  // The lock stays held until holding is cleared, so a line from another thread comes after the
  // queued ones, which keep their order of arrival.
  for (std::string& line : n.held) write_line(fd, std::move(line));
  n.held.clear();
  n.holding = false;
}

}  // namespace ky
