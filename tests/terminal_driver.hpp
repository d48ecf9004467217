// The terminal's driver for the end-to-end tests: a tmux pane of its own, the game started
// through the launcher, keys sent with send-keys, and the pane read with capture-pane and
// compared row by row with the headless device's shots.
#pragma once

#include "tests/front_end_fixture.hpp"

namespace ky::test {

// The logo's rows, where the terminal shows block characters and the shot blanks.
constexpr int k_logo_first_row = 2;
constexpr int k_logo_last_row = 8;

inline bool is_block(char32_t c) { return (c >= U'▀' && c <= U'▟') || c == U' '; }

inline std::u32string decode(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) out += next_utf8(utf8, i);
  return out;
}

class TerminalDriver : public FrontEndDriver {
 public:
  void set_up() override {
    const std::string missing = missing_tools({"tmux"});
    if (!missing.empty()) GTEST_SKIP() << "the terminal tests need tmux; " << missing;
    adopt_orphans();
    // A socket of its own for every server, so that a new one never meets the one before it
    // on its way out.
    socket_ = scratch_.path() / ("tmux-" + std::to_string(++servers_) + ".sock");
  }
  void tear_down() override {
    if (started_) end_server();
  }

  void start_launcher(const fs::path& launcher, const std::vector<std::string>& options,
                      const EnvChanges& env = {}) override {
    std::string command = "'" + launcher.string() + "' --terminal";
    for (const std::string& a : options) command += " '" + a + "'";
    start(command, 80, 25, env);
  }
  void expect_screen(const GameDir& headless, const std::string& shot_name) override {
    const auto shot = headless.shot(shot_name);
    ASSERT_TRUE(shot) << "no shot " << shot_name;
    if (eventually([&] { return shows(pane(), *shot); })) return;
    ADD_FAILURE() << "the terminal never showed " << shot_name << "; it shows:\n" << pane_text();
  }
  // The shot's first rows: a terminal of 24 rows shows the screen but for its blank last row.
  void expect_rows(const GameDir& headless, const std::string& shot_name, int shown_rows) const {
    const auto shot = headless.shot(shot_name);
    ASSERT_TRUE(shot) << "no shot " << shot_name;
    if (eventually([&] { return shows(pane(), *shot, shown_rows); })) return;
    ADD_FAILURE() << "the terminal never showed " << shot_name << "; it shows:\n" << pane_text();
  }
  void type_text(const std::string& utf8) override { send_text(utf8); }
  void press_key(std::string_view name) override { send({tmux_key(name)}); }
  void play_at_once(std::string_view script) override {
    std::vector<std::string> args = {"send-keys", "-t", "game"};
    for (std::size_t i = 0; i < script.size(); ++i) {
      if (script[i] == '{') {
        const std::size_t end = script.find('}', i);
        args.push_back(tmux_key(script.substr(i + 1, end - i - 1)));
        i = end;
      } else {
        args.push_back(script[i] == '\n' ? std::string("Enter") : std::string(1, script[i]));
      }
    }
    EXPECT_EQ(tmux(args).status, 0);
  }
  // The launcher's process (the front end, as it has become) and the program under it.
  pid_t front_end_pid() override {
    const pid_t shell = std::atoi(pane_format("#{pane_pid}").c_str());
    const std::vector<pid_t> kids = children_of(shell);
    return kids.size() == 1 ? kids[0] : -1;
  }
  void expect_ended(int status) override { expect_ended_and_restored(status); }
  [[nodiscard]] int picture_height() const override { return 480; }
  void expect_same_screen_kept() override { EXPECT_EQ(pane_format("#{alternate_on}"), "1"); }
  void expect_blinking(const GameDir& headless, const std::string& shot) override {
    expect_screen(headless, shot);
    const std::string with_attributes = tmux({"capture-pane", "-p", "-e", "-t", "game"}).output;
    EXPECT_NE(with_attributes.find("\x1b[5m"), std::string::npos) << with_attributes;
  }
  void expect_cursor(const GameDir& headless, const std::string& shot_name) override {
    expect_screen(headless, shot_name);
    const auto shot = headless.shot(shot_name);
    ASSERT_TRUE(shot);
    const std::string want = "1 " + std::to_string(shot->cursor_col - 1) + " " + std::to_string(shot->cursor_row - 1);
    EXPECT_TRUE(eventually([&] { return pane_format("#{cursor_flag} #{cursor_x} #{cursor_y}") == want; }))
        << pane_format("#{cursor_flag} #{cursor_x} #{cursor_y}") << ", want " << want;
  }

  // What the terminal tests of their own use besides.

  // Ends this tmux server and waits until it and whatever ran in its pane are gone.
  void end_server() {
    std::vector<pid_t> processes;
    const pid_t server = std::atoi(pane_format("#{pid}").c_str());
    if (server > 0) processes.push_back(server);
    const pid_t shell = std::atoi(pane_format("#{pane_pid}").c_str());
    if (shell > 0) {
      for (const pid_t pid : process_tree(shell)) processes.push_back(pid);
    }
    tmux({"kill-server"});
    started_ = false;
    await_end(processes);
    reap_ended_children();
  }
  // Ends this tmux server; the next start makes a new one.
  void new_server() {
    end_server();
    socket_ = scratch_.path() / ("tmux-" + std::to_string(++servers_) + ".sock");
  }

  ToolRun tmux(std::vector<std::string> args, const EnvChanges& env = {}) const {
    args.insert(args.begin(), {"tmux", "-S", socket_.string(), "-f", "/dev/null"});
    std::vector<std::pair<std::string, std::string>> changes = {{"TMUX", ""}, {"TERM", "xterm-256color"}};
    changes.insert(changes.end(), env.begin(), env.end());
    return run_tool(args, environment_with(changes), scratch_.path());
  }

  // Runs a shell command line in a new pane of the size; when it ends, its status lands in
  // status.txt and the terminal's modes in stty.txt, and the pane stays to be looked at.
  void start(const std::string& command, int cols = 80, int rows = 25, const EnvChanges& env = {}) {
    // The modes are written before the status, which the tests wait for.
    const std::string line = command + "; status=$?; stty -a > '" + (scratch_.path() / "stty.txt").string() +
                             "'; echo $status > '" + (scratch_.path() / "status.txt").string() + "'; exec sleep 600";
    // Sound goes to SDL's dummy driver, so that kyplay finds a device to play on wherever
    // the tests run, as a player's machine would have.
    std::vector<std::pair<std::string, std::string>> changes = {{"COLORTERM", ""}, {"SDL_AUDIODRIVER", "dummy"}};
    changes.insert(changes.end(), env.begin(), env.end());
    // The status of a game before this one is no longer news.
    fs::remove(scratch_.path() / "status.txt");
    // Even a start that fails may have left a server to end.
    started_ = true;
    ASSERT_EQ(
        tmux({"new-session", "-d", "-s", "game", "-x", std::to_string(cols), "-y", std::to_string(rows), line}, changes)
            .status,
        0);
  }
  // Starts the game with these launcher options and TERM under script(1), which records every
  // byte the game sends to the terminal in recorded().
  void start_recorded(const GameDir& game, std::initializer_list<std::string> options, const std::string& term) {
    std::string command = "TERM=" + term + " exec";
    for (const std::string& a : launcher_args(game, options)) command += " '" + a + "'";
    const fs::path script = scratch_.path() / "run.sh";
    write_bytes(script, command + "\n");
    start("script -q -f -e -c 'sh " + script.string() + "' '" + (scratch_.path() / "typescript").string() + "'");
  }
  [[nodiscard]] std::string recorded() const { return read_bytes(scratch_.path() / "typescript"); }

  void send(std::initializer_list<std::string> keys) const {
    std::vector<std::string> args = {"send-keys", "-t", "game"};
    args.insert(args.end(), keys.begin(), keys.end());
    EXPECT_EQ(tmux(args).status, 0);
  }
  void send_text(const std::string& utf8) const { EXPECT_EQ(tmux({"send-keys", "-t", "game", "-l", utf8}).status, 0); }

  [[nodiscard]] std::vector<std::u32string> pane() const {
    const ToolRun r = tmux({"capture-pane", "-p", "-t", "game"});
    std::vector<std::u32string> rows;
    std::stringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) rows.push_back(decode(line));
    return rows;
  }
  [[nodiscard]] std::string pane_format(const std::string& format) const {
    std::string out = tmux({"display-message", "-p", "-t", "game", format}).output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  [[nodiscard]] std::string pane_text() const {
    std::string out;
    for (const std::u32string& row : pane()) out += Shot::utf8(row) + "\n";
    return out;
  }

  // Whether the pane shows the shot: every row as the shot has it; in the logo's rows the
  // logo's blocks may stand where the shot has blanks.
  static bool shows(const std::vector<std::u32string>& rows, const Shot& shot, int shown_rows = k_rows) {
    if (rows.size() < static_cast<std::size_t>(shown_rows)) return false;
    for (int r = 1; r <= shown_rows; ++r) {
      std::u32string got = rows[static_cast<std::size_t>(r - 1)];
      got.resize(k_cols, U' ');
      const std::u32string& want = shot.cells[static_cast<std::size_t>(r - 1)];
      for (int c = 0; c < k_cols; ++c) {
        const char32_t g = got[static_cast<std::size_t>(c)];
        const char32_t w = want[static_cast<std::size_t>(c)];
        const bool logo = shot.mode == "graphics" && r >= k_logo_first_row && r <= k_logo_last_row && w == U' ';
        if (g != w && !(logo && is_block(g))) return false;
      }
    }
    return true;
  }

  // Waits for the game's end and checks that the terminal is as it was before.
  void expect_ended_and_restored(int status) const {
    const fs::path status_file = scratch_.path() / "status.txt";
    ASSERT_TRUE(eventually([&] { return !read_bytes(status_file).empty(); })) << pane_text();
    EXPECT_EQ(std::atoi(read_bytes(status_file).c_str()), status);
    EXPECT_EQ(pane_format("#{alternate_on} #{cursor_flag}"), "0 1") << "alternate screen, cursor shown";
    std::string modes = " " + read_bytes(scratch_.path() / "stty.txt");
    std::replace(modes.begin(), modes.end(), '\n', ' ');
    for (const char* mode : {" icanon", " echo ", " isig", " icrnl", " opost"}) {
      EXPECT_NE(modes.find(mode), std::string::npos) << mode << " in " << modes;
    }
  }

  // The tmux name of a key script's {NAME}.
  static std::string tmux_key(std::string_view name) {
    static const std::pair<std::string_view, const char*> k_names[] = {
        {"ENTER", "Enter"}, {"ESC", "Escape"}, {"BS", "BSpace"},   {"TAB", "Tab"},   {"UP", "Up"},
        {"DOWN", "Down"},   {"LEFT", "Left"},  {"RIGHT", "Right"}, {"HOME", "Home"}, {"END", "End"},
        {"PGUP", "PPage"},  {"PGDN", "NPage"}, {"INS", "IC"},      {"DEL", "DC"},
    };
    for (const auto& [script_name, tmux_name] : k_names) {
      if (script_name == name) return tmux_name;
    }
    return std::string(name);  // F1 to F12 are named alike
  }

  fs::path socket_;
  bool started_ = false;
  int servers_ = 0;
};

}  // namespace ky::test
