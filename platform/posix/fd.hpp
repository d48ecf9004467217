// A descriptor with one owner on a POSIX system, for the platform and the front end: closed
// when its owner goes, so that no path of a function forgets it.
#pragma once

#include <unistd.h>

#include <cerrno>

namespace ky {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool ok() const { return fd_ >= 0; }
  // Gives the descriptor up to the caller, who closes it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the one held, if any, and holds fd.
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes it where the close's own failure matters (a file written): 0, or the errno.
  int close() {
    if (fd_ < 0) return 0;
    const int error = ::close(release()) == 0 ? 0 : errno;
    return error;
  }

 private:
  int fd_;
};

}  // namespace ky
