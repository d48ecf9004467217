// The desktop platform: its program services (the session in the environment, commands as
// child processes, program replacement by exec) and the flush of a directory, on a POSIX system.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "console/cp437.hpp"
#include "console/files.hpp"
#include "console/message_text.hpp"
#include "console/platform.hpp"
#include "console/remote.hpp"
#include "console/remote_protocol.hpp"
#include "i18n/messages.hpp"
#include "platform/posix/fd.hpp"
#include "platform/posix/process.hpp"

extern char** environ;

namespace ky {

std::filesystem::path own_program(const std::filesystem::path& file, const Session& s) {
  std::error_code ec;
  if (s.programs_dir.empty() || !std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) return file;
  const std::filesystem::path own = std::filesystem::path(s.programs_dir) / std::filesystem::read_symlink(file, ec).filename();
  if (ec || own.filename().empty() || ::access(own.c_str(), X_OK) != 0) return file;
  return own;
}

namespace {

int exec_program(const std::filesystem::path& file) {
  std::string path = file.string();
  if (path.find('/') == std::string::npos) path = "./" + path;
  char* argv[] = {path.data(), nullptr};
  ::execv(path.c_str(), argv);
  return errno;
}

// What the screen can show of a command's output and more: a command that prints without end
// costs no more memory than this. The end is kept, as the screen would show it.
constexpr std::size_t k_output_kept = 64 * 1024;

void keep_output(std::string& output, const char* bytes, std::size_t n) {
  output.append(bytes, n);
  if (output.size() > 2 * k_output_kept) output.erase(0, output.size() - k_output_kept);
}

// Whether the child has ended, reaping it.
bool ended(pid_t pid) {
  int status = 0;
  pid_t got = 0;
  while ((got = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  return got != 0;
}

// A command of a session under a front end (kyplay, with its word on a missing sound device)
// gets a socket of its own for its log lines, on descriptor 3, which the program hands on to
// the front end: never the front end's own, where a command could speak for the program or,
// left running, keep the front end from seeing the game end.
class CommandLog {
 public:
  static constexpr int k_fd = 3;

  CommandLog() : device_fd_(program_services().session().device_fd) {
    int ends[2];
    if (device_fd_ < 0 || ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return;
    ends_[0].reset(ends[0]);
    ends_[1].reset(ends[1]);
    const std::string fd_prefix = std::string(session_env::k_device_fd) + "=";
    for (char** e = environ; *e != nullptr; ++e) {
      if (!std::string_view(*e).starts_with(fd_prefix)) env_strings_.emplace_back(*e);
    }
    env_strings_.push_back(fd_prefix + std::to_string(k_fd));
    for (std::string& e : env_strings_) env_.push_back(e.data());
    env_.push_back(nullptr);
  }
  void add_to(posix_spawn_file_actions_t& actions) const {
    if (ends_[1].ok()) posix_spawn_file_actions_adddup2(&actions, ends_[1].get(), k_fd);
  }
  char** environment() { return env_.empty() ? environ : env_.data(); }
  // After the start: the command holds its end alone.
  void started() { ends_[1].reset(); }
  // After the command's end: its log lines, and nothing else, to the front end.
  void hand_on() const {
    if (!ends_[0].ok()) return;
    char packet[2 * remote::k_max_log_line];
    for (int lines = 0; lines < 16; ++lines) {
      const ssize_t n = ::recv(ends_[0].get(), packet, sizeof packet, MSG_DONTWAIT);
      if (n <= 0) return;
      if (const auto line = remote::read_log_line(std::string_view(packet, static_cast<std::size_t>(n)))) {
        send_log_line(device_fd_, *line);
      }
    }
  }

 private:
  int device_fd_;
  Fd ends_[2];
  std::vector<std::string> env_strings_;
  std::vector<char*> env_;
};

}  // namespace

std::optional<std::string> run_command_within(const std::vector<std::string>& argv, int limit_ms) {
  if (argv.empty()) return std::nullopt;
  // Like the old command interpreter: the current directory first, regardless of case,
  // then the search path.
  std::string program = argv[0];
  bool use_path = true;
  if (program.find('/') != std::string::npos) {
    use_path = false;
  } else if (auto cp = cp437_from_utf8(program)) {
    if (auto local = find_file(*cp)) {
      // A link into the installation (kyplay) is started from the session's own installation,
      // as the programs are: never through a name that somebody else could point elsewhere.
      const std::filesystem::path own = own_program(*local, program_services().session());
      program = own == *local ? "./" + local->string() : own.string();
      use_path = false;
    }
  }
  int out_ends[2];
  if (::pipe2(out_ends, O_CLOEXEC) != 0) return std::nullopt;
  Fd out_read(out_ends[0]);
  Fd out_write(out_ends[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_write.get(), STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  CommandLog log;
  log.add_to(actions);
  std::vector<std::string> args = argv;
  args[0] = program;
  std::vector<char*> cargs;
  for (auto& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_t pid = 0;
  const int rc = use_path ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, cargs.data(), log.environment())
                          : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, cargs.data(), log.environment());
  posix_spawn_file_actions_destroy(&actions);
  out_write.reset();
  log.started();
  if (rc != 0) return std::nullopt;
  // The output until it ends, the command's end, or the deadline. The command stays in the
  // program's process group, so that whatever ends the program ends the command too.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  std::string output;
  char buf[4096];
  bool reaped = false;
  while (!reaped) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{out_read.get(), POLLIN, 0};
    // Between outputs, look whether the command has ended: something it left running in the
    // background may hold the output open.
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
    if (ready == 0 || (ready < 0 && errno == EINTR)) {
      reaped = ended(pid);
      continue;
    }
    const ssize_t n = ready < 0 ? -1 : ::read(out_read.get(), buf, sizeof buf);
    if (n > 0) {
      keep_output(output, buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      // The output has ended, so the command is ending.
      while (!(reaped = ended(pid)) && std::chrono::steady_clock::now() < deadline) {
        const timespec pause{0, 2'000'000};
        ::nanosleep(&pause, nullptr);
      }
    }
  }
  // What it printed just before it ended, when it ended between two looks.
  // Only so much of it: what it left in the background may go on printing.
  std::size_t drained = 0;
  pollfd waiting{out_read.get(), POLLIN, 0};
  while (reaped && drained < k_output_kept && (::poll(&waiting, 1, 0) > 0)) {
    const ssize_t n = ::read(out_read.get(), buf, sizeof buf);
    if (n <= 0) break;
    keep_output(output, buf, static_cast<std::size_t>(n));
    drained += static_cast<std::size_t>(n);
  }
  out_read.reset();
  if (!reaped) {
    // Far longer than any sound: the command hangs. End it, and go on as after its end.
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (output.size() > k_output_kept) output.erase(0, output.size() - k_output_kept);
  log.hand_on();
  return output;
}

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

void set_or_unset(const char* name, const std::string& value) {
  if (value.empty()) {
    ::unsetenv(name);
  } else {
    ::setenv(name, value.c_str(), 1);
  }
}

}  // namespace

const Session& ProgramServices::session() {
  // Read once: the environment is this program's to change for the next one.
  static const Session s = [] {
    Session read = read_session(env);
    // The socket to the front end is handed only to the next program of the chain (see
    // replace_program), never to a command such as kyplay, which could speak to the front end
    // or, left running, keep it from seeing the game end.
    if (read.device_fd >= 0) ::fcntl(read.device_fd, F_SETFD, FD_CLOEXEC);
    // Under a front end the game is suspended as a whole, by the front end (Ctrl+Z in the
    // terminal): a SIGTSTP sent to a program alone would stop it behind a screen that waits
    // for it, so it is let pass, here and in the programs and commands this one starts.
    if (read.device == DeviceKind::remote) ::signal(SIGTSTP, SIG_IGN);
    return read;
  }();
  return s;
}

std::optional<std::string> ProgramServices::run_command(const std::vector<std::string>& argv) {
  return run_command_within(argv, k_command_limit_ms);
}

int ProgramServices::replace_program(const std::filesystem::path& file, const Session& next) {
  export_session(next);
  if (next.device_fd >= 0) ::fcntl(next.device_fd, F_SETFD, 0);
  const int error = exec_program(own_program(file, next));
  if (next.device_fd >= 0) ::fcntl(next.device_fd, F_SETFD, FD_CLOEXEC);
  return error;
}

// The desktop's programs read the packs' files themselves.
std::vector<HandedPack> ProgramServices::handed_packs() { return {}; }
void ProgramServices::hand_on_packs(const std::vector<HandedPack>&) {}

// A class is the page's: the desktop's game reports its answers to nobody.
void ProgramServices::report_answer(const JudgedAnswer&) {}

// On the desktop the settings screen and the game's own fatal error say it.
void ProgramServices::report_damaged_settings() {}

void ProgramServices::end_program(int status) { std::exit(status); }

// The launcher beside the shipped programs starts this same program file here, on the
// machine's default front end. The game directory holds links into the shipped one,
// whose parent holds the launcher.
void ProgramServices::start_outside_session() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) fail(tr("start the game with the launcher kysymora"));
  const std::filesystem::path launcher = self.parent_path().parent_path() / "kysymora";
  if (::access(launcher.c_str(), X_OK) != 0) fail(tr("start the game with the launcher kysymora"));
  // The file as this directory names it, or else the program file itself.
  const auto name = cp437_from_utf8(self.filename().string());
  const auto local = name ? find_file(*name) : std::nullopt;
  std::string file = local ? local->string() : self.string();
  std::string launcher_arg = launcher.string();
  std::string dir_opt = "--dir";
  std::string dir = ".";
  std::string run_opt = "--run";
  char* argv[] = {launcher_arg.data(), dir_opt.data(), dir.data(), run_opt.data(), file.data(), nullptr};
  ::execv(launcher_arg.c_str(), argv);
  fail(filled(tr("cannot start %s"), launcher_arg));
}

void export_session(const Session& s) {
  for (const auto& [name, value] : session_variables(s)) set_or_unset(name, value);
}

ProgramServices& program_services() {
  static ProgramServices services;
  return services;
}

void fail(std::string_view message) {
  // What a file or an argument brought into the message is shown so that no terminal obeys it.
  const std::string shown = shown_safely(message);
  std::fprintf(stderr, "kysymora: %s\n", shown.c_str());
  std::exit(2);
}

void end_at_once(int status) { std::_Exit(status); }

int sync_directory(const std::filesystem::path& dir) {
  const Fd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.ok()) return errno;
  return ::fsync(fd.get()) == 0 ? 0 : errno;
}

}  // namespace ky
