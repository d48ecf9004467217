// The front end's side of the program: starting it, the socket, ending it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "console/remote_protocol.hpp"
#include "console/render.hpp"
#include "console/session.hpp"
#include "frontend/front_end.hpp"
#include "frontend/log_lines.hpp"
#include "frontend/picture.hpp"
#include "frontend/speaker.hpp"
#include "i18n/messages.hpp"
#include "platform/posix/fd.hpp"
#include "platform/posix/write_all.hpp"

extern char** environ;

namespace ky {

namespace {

// The program's process group, for the signal handlers.
volatile sig_atomic_t g_program_group = 0;
void (*g_restore)() = nullptr;

constexpr int k_end_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int k_crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The text of an errno value. strerror may hand every thread the same buffer, and SDL's
// threads run in this process.
std::string error_text(int err) {
  char buf[128];
  return ::strerror_r(err, buf, sizeof buf);
}

void on_end_signal(int sig) {
  const int saved_errno = errno;
  if (g_program_group > 0) ::kill(-static_cast<pid_t>(g_program_group), SIGKILL);
  if (g_restore != nullptr) g_restore();
  errno = saved_errno;
  // The handler was reset by SA_RESETHAND: the signal now does what it always does.
  ::raise(sig);
}

}  // namespace

ProgramLink::~ProgramLink() = default;

std::string ProgramLink::start(const std::string& program) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) {
    return filled(tr("cannot make the socket to the program: %s"), error_text(errno));
  }
  Fd ours(sv[0]);
  Fd theirs(sv[1]);
  // The program's end must outlive every exec of the chain; ours must not reach it, or the
  // end of the last program would never be seen.
  ::fcntl(theirs.get(), F_SETFD, 0);
  // The program's environment is built apart: setenv here would race with the getenv of
  // the threads that SDL has already started.
  std::vector<std::string> env_strings;
  const std::string device_prefix = std::string(session_env::k_device) + "=";
  const std::string fd_prefix = std::string(session_env::k_device_fd) + "=";
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.rfind(device_prefix, 0) == 0 || entry.rfind(fd_prefix, 0) == 0) continue;
    env_strings.emplace_back(entry);
  }
  env_strings.push_back(device_prefix + std::string(device_name(DeviceKind::remote)));
  env_strings.push_back(fd_prefix + std::to_string(theirs.get()));
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string path = program.find('/') == std::string::npos ? "./" + program : program;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  theirs.reset();
  if (rc != 0) return filled(tr("cannot start %s: %s"), program, error_text(rc));
  fd_ = std::move(ours);
  pid_ = pid;
  program_ = program;
  g_program_group = pid;
  return {};
}

long ProgramLink::receive(char* buf, std::size_t size, bool wait) const {
  while (true) {
    const ssize_t n = ::recv(fd_.get(), buf, size, wait ? 0 : MSG_DONTWAIT);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return -1;
    return 0;  // the socket is broken: as good as closed
  }
}

bool ProgramLink::drain(ProgramSink& sink, Speaker& speaker, bool wait) {
  packet_.resize(remote::k_max_packet);
  while (true) {
    const long n = receive(packet_.data(), packet_.size(), wait);
    if (n == 0) return false;
    if (n < 0) return true;
    wait = false;
    const std::string_view p(packet_.data(), static_cast<std::size_t>(n));
    if (const auto line = remote::read_log_line(p)) {
      log_line_once(*line);
    } else if (remote::is_bell(p)) {
      sink.ring_bell();
    } else if (remote::is_wait(p)) {
      if (voice_) {
        const std::lock_guard<std::mutex> lock(voice_mutex_);
        voice_->waiting(receiver_.screen());
      }
      sink.waiting();
    } else if (const auto note = remote::read_note(p)) {
      speaker.queue(*note);
    } else if (const auto taken = remote::read_key_taken(p)) {
      record_.taken(*taken);
    } else if (receiver_.apply(p)) {
      if (voice_) {
        const std::lock_guard<std::mutex> lock(voice_mutex_);
        voice_->show(receiver_.screen());
      }
      sink.show(receiver_.screen());
    }
  }
}

void ProgramLink::speak(std::unique_ptr<Speech> speech) {
  const std::lock_guard<std::mutex> lock(voice_mutex_);
  voice_.reset();
  speech_ = std::move(speech);
  if (speech_) voice_ = std::make_unique<Voice>(*speech_);
}

void ProgramLink::send_key(Key key) {
  if (voice_) {
    const std::lock_guard<std::mutex> lock(voice_mutex_);
    voice_->key(key);
  }
  flush_keys();
  if (waiting_.size() >= k_keys_waiting) {
    note_keys_dropped();
    return;
  }
  waiting_.push_back(remote::key_packet(key));
  flush_keys();
}

void ProgramLink::note_keys_dropped() {
  log_line_once(filled(tr("kysymora-frontend: more than %zu keys typed ahead of the game; the keys beyond them "
                          "were dropped"),
                       k_keys_waiting));
}

void ProgramLink::flush_keys() {
  while (!waiting_.empty()) {
    const std::string& packet = waiting_.front();
    if (::send(fd_.get(), packet.data(), packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) return;
      // The program has gone: nobody takes keys any more.
      waiting_.clear();
      return;
    }
    waiting_.pop_front();
  }
}

void ProgramLink::kill() const {
  if (pid_ > 0) ::kill(-pid_, SIGKILL);
  // Whoever still reads the socket hears the end now.
  if (fd_.ok()) ::shutdown(fd_.get(), SHUT_RDWR);
}

int ProgramLink::wait() {
  if (pid_ <= 0) return 0;
  // Which program of the chain it was is known only while the ended process is not yet
  // reaped: each program replaced the one before it in the same process.
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  std::string name = program_;
  if (std::FILE* comm = std::fopen(("/proc/" + std::to_string(pid_) + "/comm").c_str(), "re")) {
    char buf[64] = {};
    if (std::fgets(buf, sizeof buf, comm) != nullptr) name = std::string(buf, std::strcspn(buf, "\n"));
    std::fclose(comm);
  }
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return 0;
  }
  pid_ = -1;
  g_program_group = 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (!WIFSIGNALED(status)) return 0;
  const int sig = WTERMSIG(status);
  const char* what = ::sigdescr_np(sig);
  death_ = filled(WCOREDUMP(status) ? tr("the program %s died of signal %d (%s, core dumped)")
                                     : tr("the program %s died of signal %d (%s)"),
                  name, sig, std::string(what ? what : "?"));
  return 128 + sig;
}

void install_end_handlers(void (*restore)()) {
  g_restore = restore;
  struct sigaction sa {};
  sa.sa_handler = on_end_signal;
  sa.sa_flags = SA_RESETHAND;
  sigfillset(&sa.sa_mask);
  for (const int sig : k_end_signals) ::sigaction(sig, &sa, nullptr);
  for (const int sig : k_crash_signals) ::sigaction(sig, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

SavedPicture save_screenshot(const VideoMemory& vm, bool aspect) {
  const std::time_t now = std::time(nullptr);
  // localtime's result lives in one buffer for all threads; SDL's run beside this one.
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(k_width * k_height));
  render_indices(vm, indices.data(), true);
  const std::vector<std::uint8_t> png = encode_picture_png(sharp_bilinear(indices.data(), picture_size(aspect)));
  // Without the file's name, so that the same fault, met at every press, is told once.
  const std::string failed = tr("F12 could not save the screen in the game directory");
  std::string name = std::string("kysymora-") + stamp + ".png";
  if (png.empty()) return {name, failed};
  // A name where nothing stands, not even a dangling link: O_EXCL never follows one.
  for (int n = 1; n < 1000; ++n) {
    name = std::string("kysymora-") + stamp + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".png";
    Fd fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.ok()) {
      if (errno == EEXIST) continue;
      return {name, failed + ": " + error_text(errno)};
    }
    const bool written = write_all(fd.get(), std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    int err = written ? 0 : errno;
    if (const int closed = fd.close(); closed != 0 && err == 0) err = closed;
    if (err == 0) return {name, {}};
    ::unlink(name.c_str());  // what a failed write left of the file
    return {name, failed + ": " + error_text(err)};
  }
  return {name, failed + ": " + tr("every name of this second is taken")};
}

SavedPicture ProgramLink::save_picture(const VideoMemory& vm, bool aspect) {
  SavedPicture saved = save_screenshot(vm, aspect);
  record_.shot(saved.file.substr(0, saved.file.size() - 4));
  if (!saved.error.empty()) log_line_once("kysymora: " + saved.error);
  return saved;
}

void wake_through(int pipe_write_end) {
  const int saved_errno = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(pipe_write_end, &byte, 1);
  errno = saved_errno;
}

}  // namespace ky
