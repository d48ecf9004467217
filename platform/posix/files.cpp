// Reading and replacing files on a POSIX system (the desktop, and the web page's file system,
// whose platform flushes a directory its own way).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "console/files.hpp"
#include "platform/posix/write_all.hpp"

namespace ky {

namespace {

class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;
  ~FdSource() override { ::close(fd_); }
  std::ptrdiff_t read(char* buf, std::size_t n) override {
    while (true) {
      const ssize_t got = ::read(fd_, buf, n);
      if (got >= 0 || errno != EINTR) return got;
    }
  }

 private:
  int fd_;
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

namespace {

// The kernel's rule for links in shared folders (protected_symlinks), applied to every link
// on the way to the file: a link is followed only when its owner is the caller or the owner
// of the file it leads to. A player's own link into a dotfiles folder is followed, also when
// the superuser runs the game; a link that a player planted to a file of somebody else's is
// not, lest the superuser's save overwrite that file.
int refuse_foreign_links(const std::filesystem::path& file, uid_t target_owner) {
  std::filesystem::path at = file;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) return errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    if (st.st_uid != ::geteuid() && st.st_uid != target_owner) return EACCES;
    std::string to(static_cast<std::size_t>(PATH_MAX), '\0');
    const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
    if (n < 0) return errno;
    to.resize(static_cast<std::size_t>(n));
    at = at.parent_path() / to;
  }
  return ELOOP;
}

}  // namespace

std::unique_ptr<ByteSource> open_regular_file(const std::filesystem::path& file, int* error) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat st {};
  int failure = 0;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    failure = errno;
  } else if (!S_ISREG(st.st_mode)) {
    failure = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
  }
  if (failure != 0) {
    if (fd >= 0) ::close(fd);
    if (error) *error = failure;
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<FdSource>(fd);
}

int create_file_whole(const std::filesystem::path& file, std::string_view bytes) {
  std::string temp = file.string() + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  if (::fchmod(fd, 0644) != 0 || !write_all(fd, bytes)) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

std::FILE* open_own_file_for_append(const std::filesystem::path& file, int* error) {
  // Without O_NONBLOCK the open of a FIFO waits for a reader that may never come.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  struct stat st {};
  int failure = 0;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    failure = errno;
  } else if (!S_ISREG(st.st_mode)) {
    failure = ENODEV;
  } else if (st.st_uid != ::geteuid()) {
    failure = EACCES;
  }
  std::FILE* f = failure == 0 ? ::fdopen(fd, "a") : nullptr;
  if (f == nullptr) {
    if (failure == 0) failure = errno;
    if (fd >= 0) ::close(fd);
    if (error) *error = failure;
  }
  return f;
}

int replace_file_whole(const std::filesystem::path& file, std::string_view bytes) {
  // The file itself, not a link to it: the link stays, and its target gets the new bytes.
  char* real = ::realpath(file.c_str(), nullptr);
  if (real == nullptr) return errno;
  const std::string target = real;
  std::free(real);
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return ENOENT;
  if (const int refused = refuse_foreign_links(file, st.st_uid); refused != 0) return refused;
  // Whoever may not write the file may not replace it either; a file that nobody may write
  // was made read-only on purpose, and stays as it is even for the superuser.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;

  const std::size_t slash = target.rfind('/');
  const std::string dir = target.substr(0, slash == 0 ? 1 : slash);
  // A name of its own for every save, created only where nothing stands: a link planted at
  // some name is never followed, and two games saving at once never share a file.
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno;
  int error = 0;
  // The owner where the user may set it (the superuser saving a player's file), and the
  // permission bits always.
  (void)::fchown(fd, st.st_uid, st.st_gid);
  if (::fchmod(fd, st.st_mode & 07777) != 0 || !write_all(fd, bytes) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  return sync_directory(std::filesystem::path(dir));
}

}  // namespace ky
