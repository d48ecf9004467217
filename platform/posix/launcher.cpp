/*
 * Each function wraps one or two POSIX calls and keeps no state; enter_directory and
 * become_program hand back errno, the others fold failure into their result.
 */
#include "platform/posix/launcher.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
