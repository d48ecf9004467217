#include "platform/posix/launcher.hpp"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace ky {

std::string environment_variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The final 0 forbids overwriting, so a variable set to an empty value also stays.
void set_environment_default(const char* name, const char* value) { ::setenv(name, value, 0); }

bool standard_streams_are_terminal() { return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0; }

bool standard_streams_are_a_script() {
  struct stat in {};
  if (::isatty(STDOUT_FILENO) != 0 || ::fstat(STDIN_FILENO, &in) != 0) return false;
  // A terminal or /dev/null as input is a character device, hence no script.
  return S_ISFIFO(in.st_mode) || S_ISREG(in.st_mode);
}

bool is_executable(const std::filesystem::path& file) { return ::access(file.c_str(), X_OK) == 0; }

bool process_is_running(long pid) {
  // Signal 0 delivers nothing and only probes; EPERM proves the process exists. Zero and negative
  // numbers would address process groups.
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

int enter_directory(const std::filesystem::path& dir) { return ::chdir(dir.c_str()) == 0 ? 0 : errno; }

namespace {

// The users and groups are read from the system's own files, as the static launcher takes no
// name service at run time: a user known elsewhere only (a directory server) goes by number.
std::string name_of_user(uid_t uid) {
  std::string name = std::to_string(uid);
  if (std::FILE* f = std::fopen("/etc/passwd", "re")) {
    while (const passwd* pw = ::fgetpwent(f)) {
      if (pw->pw_uid == uid) {
        name = pw->pw_name;
        break;
      }
    }
    std::fclose(f);
  }
  return name;
}

// A group that is this user's own alone: its primary group, with nobody else among its members
// nor anybody else's primary group (a private group, as Debian makes one for every user).
bool own_group(gid_t gid) {
  if (gid != ::getegid()) return false;
  const std::string me = user_name();
  bool alone = true;
  if (std::FILE* f = std::fopen("/etc/group", "re")) {
    while (const group* gr = ::fgetgrent(f)) {
      if (gr->gr_gid != gid) continue;
      for (char** member = gr->gr_mem; *member != nullptr; ++member) alone = alone && me == *member;
    }
    std::fclose(f);
  }
  if (std::FILE* f = std::fopen("/etc/passwd", "re")) {
    while (const passwd* pw = ::fgetpwent(f)) alone = alone && (pw->pw_gid != gid || me == pw->pw_name);
    std::fclose(f);
  }
  return alone;
}

}  // namespace

std::string user_name() { return name_of_user(::geteuid()); }

DirectoryOthers others_of_directory(const std::filesystem::path& dir) {
  DirectoryOthers others;
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    others.error = errno;
    return others;
  }
  if (st.st_uid != ::geteuid()) others.owner = name_of_user(st.st_uid);
  others.may_write = (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && !own_group(st.st_gid));
  return others;
}

int become_program(const std::vector<std::string>& argv) {
  // execv wants writable char pointers, so they point into this copy, which must not change
  // afterwards. argv needs at least the program, whose path is not searched for in PATH.
  std::vector<std::string> args = argv;
  std::vector<char*> cargs;
  for (std::string& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  ::execv(cargs[0], cargs.data());
  return errno;
}

}  // namespace ky
