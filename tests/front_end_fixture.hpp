// For the end-to-end tests of the window and the terminal: outside tools (Xvfb, xdotool,
// tmux) found on the search path and run, the game started through the launcher as a
// player starts it, and waiting for what a person would see.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <thread>

#include "tests/game_fixture.hpp"

namespace ky::test {

// The programs on the search path, or nothing.
inline std::optional<fs::path> find_tool(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / std::string(name);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// The names of the tools missing of these, as a skip message; empty when all are there.
inline std::string missing_tools(std::initializer_list<std::string_view> names) {
  std::string missing;
  for (const std::string_view name : names) {
    if (!find_tool(name)) missing += (missing.empty() ? "" : ", ") + std::string(name);
  }
  return missing.empty() ? missing : "not installed: " + missing;
}

// The environment of this process, with NAME=VALUE entries set (an empty value removes it).
inline std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool changed = false;
    for (const auto& [n, v] : changes) changed = changed || n == name;
    if (!changed) out.push_back(entry);
  }
  for (const auto& [n, v] : changes) {
    if (!v.empty()) out.push_back(n + "=" + v);
  }
  return out;
}

// A process started with posix_spawn; standard input from /dev/null, standard output and
// error into a file that output() reads. Killed at the end if still running.
class Process {
 public:
  Process(std::vector<std::string> argv, const std::vector<std::string>& env, const fs::path& output_file)
      : output_file_(output_file) {
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env_copy = env;
    std::vector<char*> cenv;
    for (std::string& e : env_copy) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (::posix_spawnp(&pid_, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (running()) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }

  [[nodiscard]] pid_t pid() const { return pid_; }
  [[nodiscard]] bool started() const { return pid_ > 0; }
  // Whether it has not ended yet (it is reaped when it has).
  bool running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) status_ = decode(status);
    return !status_;
  }
  // Waits for the end: the exit status, or 128 + the signal.
  int wait() {
    if (status_) return *status_;
    if (pid_ <= 0) return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = decode(status);
    return *status_;
  }
  [[nodiscard]] std::string output() const { return read_bytes(output_file_); }

 private:
  static int decode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

  pid_t pid_ = -1;
  std::optional<int> status_;
  fs::path output_file_;
};

// Runs a tool to its end: its exit status and what it printed.
struct ToolRun {
  int status = -1;
  std::string output;
};
inline ToolRun run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const fs::path& scratch_dir) {
  Process p(argv, env, scratch_dir / "tool-output.txt");
  ToolRun r;
  r.status = p.wait();
  r.output = p.output();
  return r;
}

// Polls until done() holds, for at most the time a slow shared machine may need.
inline bool eventually(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// A file of /proc/PID, or empty when that process has gone, even while it is being read
// (its files then fail to read, where a stream would throw).
inline std::string read_proc_file(pid_t pid, const char* name) {
  const std::string file = "/proc/" + std::to_string(pid) + "/" + name;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string out;
  char buf[512];
  ssize_t n = 0;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return n < 0 ? std::string() : out;
}

// The state and the parent of a process from its stat line ("pid (comm) state ppid ...",
// the command may hold blanks and parentheses); false when it has gone.
inline bool proc_state(pid_t pid, char& state, pid_t& ppid) {
  const std::string stat = read_proc_file(pid, "stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  int parent = 0;
  if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) return false;
  ppid = parent;
  return true;
}

// The children of a process.
inline std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> out;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return out;
  while (const dirent* e = ::readdir(proc)) {
    const pid_t pid = std::atoi(e->d_name);
    char state = 0;
    pid_t ppid = 0;
    if (pid > 0 && proc_state(pid, state, ppid) && ppid == parent) out.push_back(pid);
  }
  ::closedir(proc);
  return out;
}

// The threads of a process that are still there.
inline int thread_count(pid_t pid) {
  DIR* tasks = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (tasks == nullptr) return 0;
  int n = 0;
  while (const dirent* e = ::readdir(tasks)) n += e->d_name[0] != '.' ? 1 : 0;
  ::closedir(tasks);
  return n;
}

// Whether a process of this id still exists and has not ended (a zombie has ended). Its
// main thread turns zombie while the others may still be on their way out, and the
// process's children are handed on only when the last of them has gone.
inline bool alive(pid_t pid) {
  char state = 0;
  pid_t ppid = 0;
  if (!proc_state(pid, state, ppid)) return false;
  return state != 'Z' || thread_count(pid) > 1;
}

// A process and everything it started that still runs, parents first.
inline std::vector<pid_t> process_tree(pid_t root) {
  std::vector<pid_t> tree = {root};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    for (const pid_t child : children_of(tree[i])) tree.push_back(child);
  }
  return tree;
}

// Waits until none of these processes runs any more, so that a test leaves nothing behind;
// whatever still runs after the wait is killed.
inline void await_end(const std::vector<pid_t>& pids) {
  const auto all_ended = [&] { return std::none_of(pids.begin(), pids.end(), alive); };
  if (eventually(all_ended)) return;
  for (const pid_t pid : pids) {
    if (alive(pid)) ::kill(pid, SIGKILL);
  }
  eventually(all_ended);
}

// Makes this process the parent of whatever its children leave behind (a tmux server, a
// program whose front end was killed), so that a test can wait for them and reap them
// instead of leaving them to init.
inline void adopt_orphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

// Reaps the children that have ended. Only once no Process of the test waits any more.
inline void reap_ended_children() {
  int status = 0;
  while (::waitpid(-1, &status, WNOHANG) > 0) {
  }
}

// The launcher's options that start the game in a game directory on a fixed date.
inline std::vector<std::string> launcher_args(const GameDir& game, std::initializer_list<std::string> options) {
  std::vector<std::string> args = {launcher_path().string()};
  args.insert(args.end(), options.begin(), options.end());
  for (const std::string& a :
       {std::string("--dir"), game.dir().string(), std::string("--date"), std::string(k_default_date)}) {
    args.push_back(a);
  }
  return args;
}

}  // namespace ky::test
