// For the end-to-end tests of the window and the terminal: outside tools (Xvfb, xdotool,
// tmux) found on the search path and run, the game started through the launcher as a
// player starts it, and waiting for what a person would see. FrontEndDriver is what every
// front end's driver does (tests/window_driver.hpp, tests/terminal_driver.hpp), for the
// scenarios all of them play (tests/front_ends_e2e_test.cpp).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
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

// How often the process's main thread has gone to sleep of its own accord so far
// (voluntary_ctxt_switches): a thread that waits for nothing but a key adds none. -1 when
// the process is gone.
inline long sleeps_of(pid_t pid) {
  const std::string status = read_bytes("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("\nvoluntary_ctxt_switches:");
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 26);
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

// An RGB picture, 0xRRGGBB per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  friend bool operator==(const Picture&, const Picture&) = default;
};

inline std::optional<Picture> read_png_file(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) return std::nullopt;
  Picture p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    p.rgb.push_back((std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2]);
  }
  return p;
}

// Whether a picture 640 wide is the 640x350 shot scaled sharp bilinear to its height, as the
// window scales it: every pixel lies between the shot's colours of its column within a row of
// where it falls, and a column has no more blended pixels (none of the 16 colours) than
// places where the shot's column changes colour: each edge softened by one pixel at most.
inline void expect_sharp_bilinear_of(const Picture& picture, const Picture& shot) {
  ASSERT_EQ(picture.width, shot.width);
  ASSERT_EQ(shot.height, k_height);
  const auto at = [](const Picture& p, int x, int y) { return p.rgb[static_cast<std::size_t>(y * p.width + x)]; };
  for (int x = 0; x < picture.width; ++x) {
    int edges = 0;
    for (int y = 1; y < shot.height; ++y) edges += at(shot, x, y) != at(shot, x, y - 1) ? 1 : 0;
    int blended = 0;
    for (int y = 0; y < picture.height; ++y) {
      const int row = std::min(shot.height - 1, (2 * y + 1) * shot.height / (2 * picture.height));
      const std::uint32_t c = at(picture, x, y);
      for (const int shift : {16, 8, 0}) {
        int low = 255;
        int high = 0;
        for (int r = std::max(0, row - 1); r <= std::min(shot.height - 1, row + 1); ++r) {
          low = std::min(low, static_cast<int>((at(shot, x, r) >> shift) & 0xFF));
          high = std::max(high, static_cast<int>((at(shot, x, r) >> shift) & 0xFF));
        }
        const int v = static_cast<int>((c >> shift) & 0xFF);
        ASSERT_TRUE(v >= low && v <= high) << "pixel " << x << "," << y << " is not of the shot's rows near " << row;
      }
      blended += std::find(k_ega_rgb.begin(), k_ega_rgb.end(), c) == k_ega_rgb.end() ? 1 : 0;
    }
    ASSERT_LE(blended, edges) << "column " << x << " is blurred";
  }
}

// Changes to the environment a front end's game is started in: NAME and VALUE, an empty value
// removing it.
using EnvChanges = std::vector<std::pair<std::string, std::string>>;

// The headless keys to Maantieto's first question, with shots of the screens on the way.
inline const std::string k_to_first_question = "{SHOT menu}1{SHOT count}1{SHOT question}";

// A player at one front end: starting the game, typing, and looking at what it shows, each
// held against the headless device's shots of the same keys. Where the means differ (pixels
// of a window, cells of a terminal), each front end's driver says what the same thing looks
// like there.
class FrontEndDriver {
 public:
  FrontEndDriver() = default;
  FrontEndDriver(const FrontEndDriver&) = delete;
  FrontEndDriver& operator=(const FrontEndDriver&) = delete;
  virtual ~FrontEndDriver() = default;

  // Starts what the front end lives in (an X server, a tmux server); skips the test where
  // its tools are missing. The caller looks at IsSkipped() and HasFatalFailure() after it.
  virtual void set_up() = 0;
  // Ends whatever still runs of the game and of the tools.
  virtual void tear_down() = 0;

  // Starts a launcher (the build's or an installed one) with the options by which this front
  // end shows the headless device's screens as they are, followed by these.
  virtual void start_launcher(const fs::path& launcher, const std::vector<std::string>& options,
                              const EnvChanges& env = {}) = 0;
  // Waits until the front end shows the headless shot of that name.
  virtual void expect_screen(const GameDir& headless, const std::string& shot) = 0;
  // Types text, as letters from the keyboard.
  virtual void type_text(const std::string& utf8) = 0;
  // Presses the key of a key script's {NAME}.
  virtual void press_key(std::string_view name) = 0;
  // Types the keys of a key script of letters and {ENTER} all at once, as fast as the front
  // end takes them.
  virtual void play_at_once(std::string_view script) = 0;
  // The launcher's process, which has become the front end.
  virtual pid_t front_end_pid() = 0;
  // Waits for the game's end and expects its exit status, and that the front end gave back
  // whatever it took.
  virtual void expect_ended(int status) = 0;
  // The game still shows where the first program showed it: the same window, the terminal's
  // screen of its own.
  virtual void expect_same_screen_kept() = 0;
  // The height of what F12 saves, 640 wide: the shape this driver's front end shows the
  // screen in (480 for the old monitor's 4:3, 350 with square pixels).
  [[nodiscard]] virtual int picture_height() const = 0;
  // The blinking text of the shown shot blinks.
  virtual void expect_blinking(const GameDir& headless, const std::string& shot) = 0;
  // The cursor shows where the shot has it.
  virtual void expect_cursor(const GameDir& headless, const std::string& shot) = 0;

  // The game in its game directory on the fixed date.
  void start_game(const GameDir& game, const EnvChanges& env = {}, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"--dir", game.dir().string(), "--date", std::string(k_default_date)};
    args.insert(args.end(), options.begin(), options.end());
    start_launcher(launcher_path(), args, env);
  }
  // Starts the game and walks to Maantieto's first question as the headless run of a script
  // beginning with k_to_first_question did, waiting for each screen: a choice prompt discards
  // whatever was typed ahead.
  void start_at_first_question(const GameDir& game, const GameDir& headless, const EnvChanges& env = {},
                               const std::vector<std::string>& options = {}) {
    start_game(game, env, options);
    expect_screen(headless, "menu");
    play("1");
    expect_screen(headless, "count");
    play("1");
    expect_screen(headless, "question");
  }
  // Types the keys of a key script, one stretch of text or one special key at a time; a line
  // break is Enter.
  void play(std::string_view script) {
    std::string text;
    const auto flush = [&] {
      if (!text.empty()) type_text(text);
      text.clear();
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
      if (script[i] == '\n') {
        flush();
        press_key("ENTER");
      } else if (script[i] == '{') {
        const std::size_t end = script.find('}', i);
        flush();
        press_key(script.substr(i + 1, end - i - 1));
        i = end;
      } else {
        text += script[i];
      }
    }
    flush();
  }

  [[nodiscard]] const fs::path& scratch() const { return scratch_.path(); }

 protected:
  TempDir scratch_;
};

}  // namespace ky::test
