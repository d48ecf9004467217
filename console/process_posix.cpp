// Programs on a POSIX system.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/cp437.hpp"
#include "console/files.hpp"

extern char** environ;

namespace ky {

int exec_program(const std::filesystem::path& file) {
  std::string path = file.string();
  // execv does not search PATH, so a bare name means a file in the current directory.
  if (path.find('/') == std::string::npos) path = "./" + path;
  char* argv[] = {path.data(), nullptr};
  ::execv(path.c_str(), argv);
  // Reached only when execv failed, since success replaces this process.
  return errno;
}

std::string run_and_capture(const std::vector<std::string>& argv, bool& found) {
  found = false;
  if (argv.empty()) return {};
  // Like the old command interpreter: the current directory first, regardless of case,
  // then the search path.
  std::string program = argv[0];
  bool use_path = true;
  if (program.find('/') != std::string::npos) {
    use_path = false;
  } else if (auto cp = cp437_from_utf8(program)) {
    if (auto local = find_file(*cp)) {
      program = "./" + local->string();
      use_path = false;
    }
  }
  int out_pipe[2];
  // With O_CLOEXEC the child loses both pipe ends at exec and keeps only the copies made by dup2,
  // which do not carry the flag.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDERR_FILENO);
  // A command that reads its input gets end of file at once instead of taking this program's
  // input.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> args = argv;
  args[0] = program;
  std::vector<char*> cargs;
  for (auto& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_t pid = 0;
  const int rc = use_path ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, cargs.data(), environ)
                          : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  std::string output;
  if (rc != 0) {
    ::close(out_pipe[0]);
    return output;
  }
  // Tells that the command was started, not that it succeeded.
  found = true;
  char buf[4096];
  // End of file comes only when every write end is closed, which is why the parent closes its own
  // before this loop.
  while (true) {
    const ssize_t n = ::read(out_pipe[0], buf, sizeof buf);
    if (n > 0) {
      output.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  ::close(out_pipe[0]);
  int status = 0;
  // Reaps the child, after the pipe is drained: a child blocked on a full pipe would never exit.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return output;
}

}  // namespace ky
