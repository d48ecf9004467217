// Test fixtures: a game directory with chosen files, played through the launcher with a key
// script (GameDir), or driven inside the test process with a console on the headless device
// (InProcessGame); and the shots and events.log that a headless run leaves.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/headless.hpp"
#include "console/keyscript.hpp"
#include "console/shot.hpp"
#include "game/settings.hpp"
#include "tests/key_text.hpp"

extern char** environ;

namespace ky::test {

namespace fs = std::filesystem;

inline constexpr std::string_view k_default_date = "12-24-1996";
// The tests read the system's messages in English whatever the locale of the shell that runs
// them; a test that wants a language names it in the environment of what it starts.
inline const bool k_messages_in_english = [] {
  ::unsetenv("LC_ALL");
  ::unsetenv("LANGUAGE");
  ::setenv("LC_MESSAGES", "C", 1);
  return true;
}();
// The environment of a Finnish player's messages, for run_program's additions: the language
// through LANGUAGE in the C.UTF-8 locale, which every glibc system has, so that no Finnish
// locale needs to be generated (LANG=fi_FI.UTF-8 gives the same catalogue where it is).
inline const std::vector<std::string> k_finnish = {"LC_ALL=C.UTF-8", "LANGUAGE=fi"};

// Where the build put the launcher (kysymora) and the shipped game directory (game/), or
// where a copy of the two lies in the same layout.
inline fs::path build_dir() { return KY_BUILD_DIR; }
inline fs::path launcher_path(const fs::path& build = build_dir()) { return build / "kysymora"; }
inline fs::path shipped_game_dir(const fs::path& build = build_dir()) { return build / "game"; }

inline std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << file;
}

// The lines of a text file, without their line ends; none when it is missing.
inline std::vector<std::string> read_lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A fresh directory under the system's temporary directory. It is removed at the end of the
// test, or kept (and its path printed) when the test has failed, to be looked at.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kysymora-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary directory";
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    if (::testing::Test::HasFailure()) {
      std::fprintf(stderr, "kept the test directory %s\n", path_.c_str());
      return;
    }
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Makes a directory the current one for as long as it lives.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;
  ~ScopedCurrentDir() {
    std::error_code ec;
    fs::current_path(saved_, ec);
  }

 private:
  fs::path saved_;
};

// Sets an environment variable (or removes it, for nullptr) for as long as it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// One recorded screen (NAME.txt of a shots directory). Rows and columns count from 1.
struct Shot {
  std::string mode;  // "text" or "graphics"
  int cursor_row = 0;
  int cursor_col = 0;
  int fg = 0;  // the current colours
  int bg = 0;
  std::vector<std::u32string> cells;  // 25 rows of 80 characters
  std::vector<std::string> fg_rows;   // 25 rows of 80 foregrounds, 0-9a-v
  std::vector<std::string> bg_rows;   // 25 rows of 80 backgrounds, 0-f

  // Row r as UTF-8 without its trailing blanks.
  [[nodiscard]] std::string row(int r) const {
    std::u32string line = cells.at(static_cast<std::size_t>(r - 1));
    while (!line.empty() && line.back() == U' ') line.pop_back();
    return utf8(line);
  }
  // n characters from row r, column c, as UTF-8.
  [[nodiscard]] std::string text(int r, int c, int n) const {
    return utf8(
        cells.at(static_cast<std::size_t>(r - 1)).substr(static_cast<std::size_t>(c - 1), static_cast<std::size_t>(n)));
  }
  [[nodiscard]] int fg_at(int r, int c) const { return digit(fg_rows, r, c); }
  [[nodiscard]] int bg_at(int r, int c) const { return digit(bg_rows, r, c); }
  // Whether every row is blank.
  [[nodiscard]] bool blank() const {
    for (int r = 1; r <= k_rows; ++r) {
      if (!row(r).empty()) return false;
    }
    return true;
  }

  static std::string utf8(std::u32string_view s) {
    std::string out;
    for (const char32_t c : s) append_utf8(out, c);
    return out;
  }

 private:
  static int digit(const std::vector<std::string>& rows, int r, int c) {
    const char d = rows.at(static_cast<std::size_t>(r - 1)).at(static_cast<std::size_t>(c - 1));
    return d <= '9' ? d - '0' : d - 'a' + 10;
  }
};

// Reads NAME.txt; nothing when it is missing or not in the shot format.
inline std::optional<Shot> read_shot(const fs::path& txt_file) {
  const std::vector<std::string> lines = read_lines(txt_file);
  if (lines.size() != 1 + k_rows + 1 + k_rows + 1 + k_rows) return std::nullopt;
  Shot shot;
  char mode[16] = {};
  if (std::sscanf(lines[0].c_str(), "mode=%15s cursor=%d,%d colour=%d,%d", mode, &shot.cursor_row, &shot.cursor_col,
                  &shot.fg, &shot.bg) != 5) {
    return std::nullopt;
  }
  shot.mode = mode;
  for (int r = 0; r < k_rows; ++r) {
    const std::string& line = lines[static_cast<std::size_t>(1 + r)];
    std::u32string row;
    for (std::size_t i = 0; i < line.size();) row += next_utf8(line, i);
    if (row.size() != k_cols) return std::nullopt;
    shot.cells.push_back(row);
    shot.fg_rows.push_back(lines[static_cast<std::size_t>(2 + k_rows + r)]);
    shot.bg_rows.push_back(lines[static_cast<std::size_t>(3 + 2 * k_rows + r)]);
  }
  return shot;
}

// Only the sound lines of an event log: tone, rest and run.
inline std::vector<std::string> sound_events(const std::vector<std::string>& events) {
  std::vector<std::string> out;
  for (const std::string& e : events) {
    if (e.rfind("tone ", 0) == 0 || e.rfind("rest ", 0) == 0 || e.rfind("run ", 0) == 0) out.push_back(e);
  }
  return out;
}

// Runs a program with arguments (args[0] is its path) and the environment additions
// ("NAME=value", which replace the test process's values of NAME), its standard input empty
// and its output and errors into output_file, and waits for it. Gives its exit status,
// 128 + the signal when a signal ended it, -1 when it could not be started.
inline int run_program(std::vector<std::string> args, const fs::path& output_file,
                       const std::vector<std::string>& env_extra = {}) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The additions replace what the test process has under the same names.
  std::vector<std::string> env_strings = env_extra;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    if (std::none_of(env_extra.begin(), env_extra.end(), [&](const std::string& x) { return x.starts_with(name); })) {
      env_strings.emplace_back(entry);
    }
  }
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << args[0];
    return -1;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

// What a program run by run_program printed, and its exit status.
struct ProgramRun {
  int status = -1;
  std::string output;
};

inline ProgramRun run_and_read(std::vector<std::string> args, const std::vector<std::string>& env_extra = {}) {
  const TempDir out;
  const fs::path output_file = out.path() / "output.txt";
  ProgramRun run;
  run.status = run_program(std::move(args), output_file, env_extra);
  run.output = read_bytes(output_file);
  return run;
}

// The launcher of this build run with these arguments.
inline ProgramRun launch(std::vector<std::string> args, const std::vector<std::string>& env_extra = {}) {
  args.insert(args.begin(), launcher_path().string());
  return run_and_read(std::move(args), env_extra);
}

// A game directory as the launcher makes one (links to the shipped programs and sounds, its
// own copy of kyasetus.30), with a shots directory beside it. File names are UTF-8. It is
// played with the launcher of the build, or of a copy of the build's launcher and game/.
class GameDir {
 public:
  enum class Contents { shipped, empty };

  explicit GameDir(Contents contents = Contents::shipped, const fs::path& build = build_dir())
      : dir_(temp_.path() / "game"), shots_(temp_.path() / "shots"), launcher_(launcher_path(build)) {
    fs::create_directories(dir_);
    fs::create_directories(shots_);
    if (contents == Contents::empty) return;
    std::error_code ec;
    fs::directory_iterator shipped(shipped_game_dir(build), ec);
    if (ec) ADD_FAILURE() << "cannot read the shipped game directory " << shipped_game_dir(build) << ": " << ec.message();
    for (const auto& entry : shipped) {
      const fs::path target = dir_ / entry.path().filename();
      if (entry.path().filename() == "kyasetus.30") {
        fs::copy_file(entry.path(), target, ec);
      } else {
        fs::create_symlink(fs::absolute(entry.path()), target, ec);
      }
      if (ec) ADD_FAILURE() << "cannot fill the game directory: " << ec.message();
    }
  }

  [[nodiscard]] const fs::path& dir() const { return dir_; }
  [[nodiscard]] const fs::path& shots() const { return shots_; }
  // The temporary directory that holds the game directory, for a test's own files.
  [[nodiscard]] const TempDir& temp() const { return temp_; }
  [[nodiscard]] fs::path file(std::string_view name) const { return dir_ / fs::path(std::string(name)); }

  void write_file(std::string_view name, std::string_view bytes) const {
    const fs::path f = file(name);
    std::error_code ec;
    fs::remove(f, ec);  // a link to a shipped file is replaced, not written through
    write_bytes(f, bytes);
  }
  [[nodiscard]] std::string read_file(std::string_view name) const { return read_bytes(file(name)); }
  [[nodiscard]] bool has_file(std::string_view name) const { return fs::exists(fs::symlink_status(file(name))); }
  void remove_file(std::string_view name) const {
    std::error_code ec;
    fs::remove(file(name), ec);
  }
  // The names in the game directory, sorted.
  [[nodiscard]] std::vector<std::string> file_names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // kyasetus.30 as the settings screen writes it.
  void set_settings(std::string_view output, std::string_view sound) const {
    write_file("kyasetus.30", settings_file_bytes(output, sound));
  }
  // An executable shell script, for instance a stand-in for the WAV player kyplay.
  void add_program(std::string_view name, std::string_view script_body) const {
    write_file(name, "#!/bin/sh\n" + std::string(script_body) + "\n");
    fs::permissions(file(name), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
  }

  // Starts the game through the launcher, headless, with the key script (the key script
  // syntax of console/keyscript.hpp) and waits for the end of the whole chain of programs.
  // The shots of an earlier play are removed first. Gives the exit status: 0 or 1 as the
  // programs end, 3 when the key script ran out, 2 when the launcher refused to start.
  int play(std::string_view keys, std::string_view date = k_default_date) {
    std::error_code ec;
    fs::remove_all(shots_, ec);
    fs::create_directories(shots_);
    if (!wrapper_.empty()) fs::permissions(shots_, fs::perms::all);
    const fs::path key_file = temp_.path() / "keys.txt";
    const fs::path output_file = temp_.path() / "output.txt";
    write_bytes(key_file, keys);
    if (!wrapper_.empty()) fs::permissions(key_file, fs::perms::others_read, fs::perm_options::add);
    std::vector<std::string> args = wrapper_;
    for (const std::string& arg :
         {launcher_.string(), std::string("--headless"), std::string("--keys"), key_file.string(),
          std::string("--shots"), shots_.string(), std::string("--dir"), dir_.string()}) {
      args.push_back(arg);
    }
    if (!date.empty()) {
      args.emplace_back("--date");
      args.emplace_back(date);
    }
    args.insert(args.end(), options.begin(), options.end());
    const int status = run_program(args, output_file, env);
    output_ = read_bytes(output_file);
    return status;
  }
  // Further launcher options of every play, such as --pack FILE.
  std::vector<std::string> options;
  // The environment additions of every play ("NAME=value"), such as a language.
  std::vector<std::string> env;

  // Starts the launcher through a command from now on, for instance one that runs it as
  // another user; the key script is then readable and the shots directory open to everybody.
  void run_through(std::vector<std::string> wrapper) { wrapper_ = std::move(wrapper); }
  // What the launcher and the programs printed on their standard output and error.
  [[nodiscard]] const std::string& output() const { return output_; }

  // A shot of the last play by name ("exit" when the programs ended by themselves, "end"
  // when the key script ran out).
  [[nodiscard]] std::optional<Shot> shot(std::string_view name) const {
    return read_shot(shots_ / (std::string(name) + ".txt"));
  }
  [[nodiscard]] std::vector<std::string> events() const { return read_lines(shots_ / "events.log"); }
  [[nodiscard]] std::vector<std::string> sounds() const { return sound_events(events()); }

 private:
  TempDir temp_;
  fs::path dir_;
  fs::path shots_;
  fs::path launcher_;
  std::vector<std::string> wrapper_;
  std::string output_;
};

// A game directory made the current directory of the test process, and a console on the
// headless device working in it: for calling the programs' routines directly. Key scripts and
// shots are as in a launcher run. Whatever ends the program ends the test process: a fatal
// error, end_program, and a key wait after the key script is used up (exit status 3). Give
// the script every key the routine waits for, and test the ending paths with death tests in
// the "fast" style (they fork, so the child's shots and events stay readable afterwards).
class InProcessGame {
 public:
  explicit InProcessGame(std::string_view keys = "", GameDir::Contents contents = GameDir::Contents::shipped)
      : dir_(contents), cwd_(dir_.dir()) {
    KeyScript script = parse_key_script(keys);
    if (!script.error.empty()) ADD_FAILURE() << script.error;
    device_ = std::make_unique<HeadlessDevice>(std::move(script), dir_.shots().string());
    con_ = std::make_unique<Console>(*device_, "test");
  }

  GameDir& dir() { return dir_; }
  [[nodiscard]] const GameDir& dir() const { return dir_; }
  Console& con() { return *con_; }
  HeadlessDevice& device() { return *device_; }

  // Records the console's screen now under the name and reads it back.
  std::optional<Shot> shot(std::string_view name) {
    if (!write_shot(dir_.shots().string(), std::string(name), con_->video())) return std::nullopt;
    return dir_.shot(name);
  }
  [[nodiscard]] std::vector<std::string> events() const { return dir_.events(); }
  [[nodiscard]] std::vector<std::string> sounds() const { return dir_.sounds(); }

 private:
  GameDir dir_;
  ScopedCurrentDir cwd_;
  std::unique_ptr<HeadlessDevice> device_;
  std::unique_ptr<Console> con_;
};

}  // namespace ky::test
