// Replacing a file whole on the desktop, by descriptor: the settings file that a game saves,
// also when the superuser plays in a folder that somebody else may change while it saves.
//
// The path is walked one name at a time, each directory held open from the one before it and
// each link read from the link itself, so that the folder whose file was looked at is the
// folder that the new file is made and renamed in, whatever names are swapped meanwhile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "console/files.hpp"
#include "platform/posix/fd.hpp"
#include "platform/posix/write_all.hpp"

namespace ky {

namespace {

// At most as many links as the kernel follows on one path.
constexpr int k_most_links = 40;

// What the walk reached: the folder that holds the file, held open, the file's name in it, the
// file as it was met there, and the owner of every link on the way.
struct Reached {
  Fd dir;
  std::string name;
  struct stat file {};
  std::vector<uid_t> link_owners;
};

void push_front_names(std::deque<std::string>& names, const std::string& path) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  names.insert(names.begin(), parts.begin(), parts.end());
}

Fd open_walk_start(const std::string& path) {
  return Fd(::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Walks the path from the root or the current directory: 0, or the errno of where it failed.
int walk(const std::string& path, Reached& out) {
  std::deque<std::string> names;
  push_front_names(names, path);
  Fd dir = open_walk_start(path);
  if (!dir.ok()) return errno;
  int links = 0;
  while (!names.empty()) {
    const std::string name = names.front();
    names.pop_front();
    if (name == ".") {
      if (names.empty()) return EISDIR;
      continue;
    }
    Fd at(::openat(dir.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!at.ok() || ::fstat(at.get(), &st) != 0) return errno;
    if (S_ISLNK(st.st_mode)) {
      if (++links > k_most_links) return ELOOP;
      out.link_owners.push_back(st.st_uid);
      std::string to(static_cast<std::size_t>(PATH_MAX), '\0');
      const ssize_t n = ::readlinkat(at.get(), "", to.data(), to.size());
      if (n < 0) return errno;
      to.resize(static_cast<std::size_t>(n));
      if (to.starts_with('/')) {
        dir = open_walk_start(to);
        if (!dir.ok()) return errno;
      }
      push_front_names(names, to);
      if (names.empty()) return EISDIR;
      continue;
    }
    if (names.empty()) {
      if (name == "..") return EISDIR;
      out.dir = std::move(dir);
      out.name = name;
      out.file = st;
      return 0;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    dir = std::move(at);
  }
  return EISDIR;
}

// A name of its own beside the file for every save, created only where nothing stands: a link
// planted at some name is never followed, and two games saving at once never share a file.
Fd create_beside(int dir, const std::string& name, std::string& temp) {
  static std::mt19937_64 random{std::random_device{}()};
  constexpr std::string_view k_letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = name + ".";
    for (int i = 0; i < 6; ++i) temp += k_letters[random() % k_letters.size()];
    const int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return Fd(fd);
  }
  return Fd();
}

}  // namespace

int replace_file_whole(const std::filesystem::path& file, std::string_view bytes) {
  Reached reached;
  if (const int error = walk(file.string(), reached); error != 0) return error;
  const struct stat& st = reached.file;
  if (!S_ISREG(st.st_mode)) return ENOENT;
  // The kernel's rule for links in shared folders (protected_symlinks), applied to every link
  // on the way: a link is followed only when its owner is the caller or the owner of the file
  // it leads to. A player's own link into a dotfiles folder is followed, also when the
  // superuser runs the game; a link that a player planted to a file of somebody else's is
  // not, lest the superuser's save overwrite that file.
  for (const uid_t owner : reached.link_owners) {
    if (owner != ::geteuid() && owner != st.st_uid) return EACCES;
  }
  // Whoever may not write the file may not replace it either; a file that nobody may write
  // was made read-only on purpose, and stays as it is even for the superuser.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  const int dir = reached.dir.get();
  const std::string& name = reached.name;
  if (::faccessat(dir, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) return errno;

  std::string temp;
  Fd out = create_beside(dir, name, temp);
  if (!out.ok()) return errno;
  int error = 0;
  // The owner where the user may set it (the superuser saving a player's file), and the
  // permission bits always.
  (void)::fchown(out.get(), st.st_uid, st.st_gid);
  if (::fchmod(out.get(), st.st_mode & 07777) != 0 || !write_all(out.get(), bytes) || ::fsync(out.get()) != 0) {
    error = errno;
  }
  if (const int closed = out.close(); closed != 0 && error == 0) error = closed;
  if (error == 0 && ::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlinkat(dir, temp.c_str(), 0);
    return error;
  }
  // The rename lasts once the folder's entries are on the disk.
  const Fd flushed(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!flushed.ok()) return errno;
  return ::fsync(flushed.get()) == 0 ? 0 : errno;
}

}  // namespace ky
