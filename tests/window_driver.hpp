// The window's driver for the end-to-end tests: a virtual X server of its own with the
// Finnish keyboard layout, the game started through the launcher in a window of square pixels
// at scale 1, keys typed with xdotool, and the window photographed with xwd and compared pixel
// for pixel with the headless device's shots.
#pragma once

#include <poll.h>

#include "tests/front_end_fixture.hpp"

namespace ky::test {

// An xwd file of a true-colour window, as Xvfb's depth 24 gives: 4 bytes a pixel (xwd
// sometimes calls them 24 bits), or 3.
inline std::optional<Picture> read_xwd_file(const fs::path& file) {
  const std::string d = read_bytes(file);
  if (d.size() < 100) return std::nullopt;
  auto card = [&](std::size_t i) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<std::uint8_t>(d[i * 4 + k]);
    return v;
  };
  const std::uint32_t header_size = card(0);
  const std::uint32_t width = card(4);
  const std::uint32_t height = card(5);
  const bool msb_first = card(7) != 0;
  const std::uint32_t bits_per_pixel = card(11);
  const std::uint32_t bytes_per_line = card(12);
  const std::uint32_t red_mask = card(14);
  const std::uint32_t green_mask = card(15);
  const std::uint32_t blue_mask = card(16);
  const std::uint32_t colours = card(19);
  const std::size_t data = header_size + colours * 12;
  const std::size_t stride = bits_per_pixel == 32 || bytes_per_line >= width * 4 ? 4 : 3;
  if (bits_per_pixel < 24 || data + std::size_t{bytes_per_line} * height > d.size()) return std::nullopt;
  auto channel = [](std::uint32_t v, std::uint32_t mask) {
    if (mask == 0) return 0U;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    return (v & mask) >> shift;
  };
  Picture p;
  p.width = static_cast<int>(width);
  p.height = static_cast<int>(height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = data + std::size_t{y} * bytes_per_line + std::size_t{x} * stride;
      std::uint32_t v = 0;
      for (std::size_t k = 0; k < stride; ++k) {
        const std::uint32_t b = static_cast<std::uint8_t>(d[at + k]);
        v |= msb_first ? b << (8 * (stride - 1 - k)) : b << (8 * k);
      }
      p.rgb.push_back((channel(v, red_mask) << 16) | (channel(v, green_mask) << 8) | channel(v, blue_mask));
    }
  }
  return p;
}

// The pixels of the window that differ from the picture, as (x, y).
inline std::vector<std::pair<int, int>> differences(const Picture& got, const Picture& want) {
  std::vector<std::pair<int, int>> out;
  if (got.width != want.width || got.height != want.height) return {{-1, -1}};
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) {
      const auto i = static_cast<std::size_t>(y * got.width + x);
      if (got.rgb[i] != want.rgb[i]) out.emplace_back(x, y);
    }
  }
  return out;
}

class WindowDriver : public FrontEndDriver {
 public:
  void set_up() override {
    const std::string missing = missing_tools({"Xvfb", "xdotool", "xwd", "setxkbmap"});
    if (!missing.empty()) GTEST_SKIP() << "the window tests need an X server and its tools; " << missing;
    adopt_orphans();
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::fcntl(fds[1], F_SETFD, 0);  // Xvfb writes its display number here
    xvfb_ = std::make_unique<Process>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset",
                                                               "-nolisten", "tcp", "-screen", "0", screen_},
                                      environment_with({}), scratch_.path() / "xvfb.txt");
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 30000) > 0) {
      char c = 0;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << xvfb_->output();
    display_ = ":" + number;
    env_ = environment_with(base_env());
    ASSERT_EQ(tool({"setxkbmap", "fi"}).status, 0);
  }

  void tear_down() override {
    if (game_ && game_->running()) {
      // Ended as a shutdown ends it: the front end ends its program first.
      const std::vector<pid_t> tree = process_tree(game_->pid());
      ::kill(game_->pid(), SIGTERM);
      await_end(tree);
    }
    game_.reset();
    if (xvfb_ && xvfb_->started()) {
      ::kill(xvfb_->pid(), SIGTERM);
      xvfb_->wait();
    }
    reap_ended_children();
  }

  void start_launcher(const fs::path& launcher, const std::vector<std::string>& options,
                      const EnvChanges& env = {}) override {
    std::vector<std::string> argv = {launcher.string(), "--window", "--no-aspect", "--scale", "1"};
    argv.insert(argv.end(), options.begin(), options.end());
    start(argv, env);
  }
  void expect_screen(const GameDir& headless, const std::string& shot) override {
    expect_screen(headless.shots() / (shot + ".png"));
  }
  void type_text(const std::string& utf8) override { type(utf8); }
  void press_key(std::string_view name) override {
    static const std::pair<std::string_view, const char*> k_keysyms[] = {
        {"ENTER", "Return"}, {"ESC", "Escape"}, {"BS", "BackSpace"}, {"TAB", "Tab"},    {"UP", "Up"},
        {"DOWN", "Down"},    {"LEFT", "Left"},  {"RIGHT", "Right"},  {"HOME", "Home"},  {"END", "End"},
        {"PGUP", "Prior"},   {"PGDN", "Next"},  {"INS", "Insert"},   {"DEL", "Delete"},
    };
    std::string keysym(name);  // F1 to F12 are named alike
    for (const auto& [script_name, x_name] : k_keysyms) {
      if (script_name == name) keysym = x_name;
    }
    keys({keysym});
  }
  void play_at_once(std::string_view script) override {
    std::string text;
    for (std::size_t i = 0; i < script.size(); ++i) {
      if (script.substr(i, 7) == "{ENTER}") {
        text += '\r';
        i += 6;
      } else {
        text += script[i] == '\n' ? '\r' : script[i];
      }
    }
    EXPECT_EQ(tool({"xdotool", "type", "--delay", "1", text}).status, 0);
  }
  pid_t front_end_pid() override { return game_->pid(); }
  void expect_ended(int status) override { EXPECT_EQ(game_->wait(), status) << game_->output(); }
  // Its windows show square pixels.
  [[nodiscard]] int picture_height() const override { return k_height; }
  void expect_same_screen_kept() override {
    const ToolRun search = tool({"xdotool", "search", "--name", "^Kysymora$"});
    EXPECT_EQ(std::strtoul(search.output.c_str(), nullptr, 10), first_window_);
    EXPECT_EQ(std::count(search.output.begin(), search.output.end(), '\n'), 1) << search.output;
  }
  // The banner's picture, with the blinking text shown, takes turns with another one while
  // the program waits for a key.
  void expect_blinking(const GameDir& headless, const std::string& shot) override {
    const fs::path png = headless.shots() / (shot + ".png");
    expect_screen(png);
    const auto shown = read_png_file(png);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(eventually([&] {
      const auto got = photograph();
      return got && got->rgb.size() == shown->rgb.size() && *got != *shown;
    }));
    expect_screen(png);
  }
  // Between blinks the window shows the screen exactly as the shot has it: the cursor is no
  // part of it. In the other half of the blink, the underline in the cell's two scan lines
  // near its foot, in the cell's colour, and nothing else.
  void expect_cursor(const GameDir& headless, const std::string& shot_name) override {
    const fs::path png = headless.shots() / (shot_name + ".png");
    expect_screen(png);
    const auto shot = headless.shot(shot_name);
    const auto want = read_png_file(png);
    ASSERT_TRUE(shot && want);
    const int x0 = (shot->cursor_col - 1) * k_cell_w;
    const int y0 = (shot->cursor_row - 1) * k_cell_h;
    std::vector<std::pair<int, int>> underline;
    for (int y = y0 + 11; y <= y0 + 12; ++y) {
      for (int x = x0; x < x0 + k_cell_w; ++x) underline.emplace_back(x, y);
    }
    const std::uint32_t colour =
        k_ega_rgb[static_cast<std::size_t>(shot->fg_at(shot->cursor_row, shot->cursor_col) & 15)];
    std::optional<Picture> got;
    EXPECT_TRUE(eventually([&] {
      got = photograph();
      return got && differences(*got, *want) == underline &&
             got->rgb[static_cast<std::size_t>((y0 + 11) * got->width + x0)] == colour;
    })) << "the cursor never showed at "
        << shot->cursor_row << "," << shot->cursor_col;
    expect_screen(png);
  }

  // What the window tests of their own use besides.

  ToolRun tool(const std::vector<std::string>& argv) const { return run_tool(argv, env_, scratch_.path()); }

  // The window of this name once it is on the screen: a window is named before it is
  // mapped, and one not yet mapped cannot be given the focus. 0 when there is none.
  unsigned long shown_window(const std::string& name) const {
    const ToolRun r = tool({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"});
    return r.status == 0 ? std::strtoul(r.output.c_str(), nullptr, 10) : 0;
  }

  // Starts the game and waits for its window.
  void start(const std::vector<std::string>& argv, const EnvChanges& env = {}) {
    EnvChanges changes = base_env();
    changes.insert(changes.end(), env.begin(), env.end());
    game_ = std::make_unique<Process>(argv, environment_with(changes), scratch_.path() / "game-output.txt");
    ASSERT_TRUE(game_->started());
    ASSERT_TRUE(eventually([&] {
      window_ = shown_window("Kysymora");
      return window_ != 0;
    })) << "no window came: "
        << game_->output();
    first_window_ = window_;
    // xwd sees only what is on the screen.
    ASSERT_EQ(tool({"xdotool", "windowmove", "--sync", std::to_string(window_), "0", "0"}).status, 0);
    focus(window_);
  }

  void focus(unsigned long window) const {
    EXPECT_EQ(tool({"xdotool", "windowfocus", "--sync", std::to_string(window)}).status, 0);
  }
  void keys(std::initializer_list<std::string> names) const {
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "30"};
    argv.insert(argv.end(), names.begin(), names.end());
    EXPECT_EQ(tool(argv).status, 0);
  }
  void type(const std::string& utf8) const { EXPECT_EQ(tool({"xdotool", "type", "--delay", "30", utf8}).status, 0); }

  // The window's size as WxH.
  std::string geometry() const {
    const ToolRun r = tool({"xdotool", "getwindowgeometry", std::to_string(window_)});
    const std::size_t at = r.output.find("Geometry: ");
    if (at == std::string::npos) return r.output;
    return r.output.substr(at + 10, r.output.find('\n', at) - at - 10);
  }

  std::optional<Picture> photograph() const {
    const fs::path file = scratch_.path() / "window.xwd";
    if (tool({"xwd", "-silent", "-id", std::to_string(window_), "-out", file.string()}).status != 0)
      return std::nullopt;
    return read_xwd_file(file);
  }

  // Waits until the window shows exactly the headless shot.
  void expect_screen(const fs::path& shot_png) {
    const auto want = read_png_file(shot_png);
    ASSERT_TRUE(want) << "no shot " << shot_png;
    std::optional<Picture> got;
    const bool same = eventually([&] {
      got = photograph();
      return got && *got == *want;
    });
    if (same) return;
    std::size_t differ = 0;
    if (got && got->rgb.size() == want->rgb.size()) {
      for (std::size_t i = 0; i < got->rgb.size(); ++i) differ += got->rgb[i] != want->rgb[i] ? 1 : 0;
    }
    ADD_FAILURE() << "the window never showed " << shot_png.filename() << ": "
                  << (got ? std::to_string(got->width) + "x" + std::to_string(got->height) + ", " +
                                std::to_string(differ) + " pixels differ"
                          : std::string("no picture"));
  }

  std::string screen_ = "1280x1024x24";
  std::unique_ptr<Process> xvfb_;
  std::string display_;
  std::vector<std::string> env_;
  std::unique_ptr<Process> game_;
  unsigned long window_ = 0;
  unsigned long first_window_ = 0;

 private:
  EnvChanges base_env() const { return {{"DISPLAY", display_}, {"WAYLAND_DISPLAY", ""}, {"SDL_AUDIODRIVER", "dummy"}}; }
};

}  // namespace ky::test
