// Reading and writing files on a POSIX system: the desktop, and the web page's file system.
// How a file is replaced whole is each platform's own (platform/posix/replace_file.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "console/files.hpp"
#include "platform/posix/fd.hpp"
#include "platform/posix/write_all.hpp"

namespace ky {

namespace {

class FdSource : public ByteSource {
 public:
  explicit FdSource(Fd fd) : fd_(std::move(fd)) {}
  std::ptrdiff_t read(char* buf, std::size_t n) override {
    while (true) {
      const ssize_t got = ::read(fd_.get(), buf, n);
      if (got >= 0 || errno != EINTR) return got;
    }
  }

 private:
  Fd fd_;
};

}  // namespace

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::unique_ptr<ByteSource> open_regular_file(const std::filesystem::path& file, int* error) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come.
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat st {};
  int failure = 0;
  if (!fd.ok() || ::fstat(fd.get(), &st) != 0) {
    failure = errno;
  } else if (!S_ISREG(st.st_mode)) {
    failure = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
  }
  if (failure != 0) {
    if (error) *error = failure;
    return nullptr;
  }
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<FdSource>(std::move(fd));
}

int create_file_whole(const std::filesystem::path& file, std::string_view bytes) {
  std::string temp = file.string() + ".XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.ok()) return errno;
  int error = 0;
  if (::fchmod(fd.get(), 0644) != 0 || !write_all(fd.get(), bytes)) error = errno;
  if (const int closed = fd.close(); closed != 0 && error == 0) error = closed;
  if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

namespace {

// Why a file just opened is no regular file of this user's, or 0: the errno of an open or a
// look that failed, ENODEV for anything but a regular file, EACCES for another user's.
int own_file_fault(const Fd& fd) {
  struct stat st {};
  if (!fd.ok() || ::fstat(fd.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return ENODEV;
  if (st.st_uid != ::geteuid()) return EACCES;
  return 0;
}

// The own file as a stream, or nothing with why.
std::FILE* own_file_stream(Fd& fd, int failure, const char* mode, int* error) {
  std::FILE* f = failure == 0 ? ::fdopen(fd.get(), mode) : nullptr;
  if (f == nullptr) {
    if (error) *error = failure == 0 ? errno : failure;
    return nullptr;
  }
  fd.release();  // the stream's now
  return f;
}

}  // namespace

std::FILE* open_own_file_for_append(const std::filesystem::path& file, int* error) {
  // Without O_NONBLOCK the open of a FIFO waits for a reader that may never come.
  Fd fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
  return own_file_stream(fd, own_file_fault(fd), "a", error);
}

std::FILE* open_own_file_anew(const std::filesystem::path& file, int* error) {
  // O_EXCL never follows a link, not even one that leads nowhere.
  Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644));
  int failure = !fd.ok() && errno != EEXIST ? errno : 0;
  if (!fd.ok() && failure == 0) {
    // Without O_NONBLOCK the open of a FIFO waits for a reader that may never come; without a
    // reader it is refused at once (ENXIO).
    fd.reset(::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    failure = own_file_fault(fd);
    if (failure == ENXIO) failure = ENODEV;
    if (failure == 0 && (::ftruncate(fd.get(), 0) != 0 ||
                         ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0)) {
      failure = errno;
    }
  }
  return own_file_stream(fd, failure, "w", error);
}

}  // namespace ky
