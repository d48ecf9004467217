/*
 * Writes a line once per process, at once to standard error or, while holding, later to the
 * descriptor given at release. One shared state under one mutex serves all three calls, so they
 * may come from different threads.
 */
#include "frontend/log_lines.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "platform/posix/write_all.hpp"

namespace ky {

namespace {

struct LogLines {
  std::mutex mutex;
  std::vector<std::string> seen;
  std::vector<std::string> held;
  bool holding = false;
};

LogLines& log_lines() {
  static LogLines n;
  return n;
}

void write_line(int fd, std::string line) {
  line += '\n';
  write_all(fd, line);
}

}  // namespace

void log_line_once(std::string_view line) {
  LogLines& n = log_lines();
  const std::lock_guard<std::mutex> lock(n.mutex);
  if (std::find(n.seen.begin(), n.seen.end(), line) != n.seen.end()) return;
  // Recorded even when the line is only held, so a repeat is dropped both during the hold and
  // after the release.
  n.seen.emplace_back(line);
  if (n.holding) {
    n.held.emplace_back(line);
  } else {
    write_line(STDERR_FILENO, std::string(line));
  }
}

void hold_log_lines() {
  LogLines& n = log_lines();
  const std::lock_guard<std::mutex> lock(n.mutex);
  n.holding = true;
}

void release_log_lines(int fd) {
  LogLines& n = log_lines();
  const std::lock_guard<std::mutex> lock(n.mutex);
  for (std::string& line : n.held) write_line(fd, std::move(line));
  n.held.clear();
  n.holding = false;
}

}  // namespace ky
