// The window, end to end, under a virtual X server: the game started through the launcher,
// keys typed with xdotool, the window photographed with xwd and compared pixel for pixel
// with the headless device's shot of the same screen (square pixels, scale 1).
#include <dlfcn.h>
#include <png.h>
#include <poll.h>

#include "shared/icon.hpp"
#include "tests/front_end_fixture.hpp"

namespace ky::test {
namespace {

// An RGB picture, 0xRRGGBB per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  friend bool operator==(const Picture&, const Picture&) = default;
};

std::optional<Picture> read_png_file(const fs::path& file) {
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

// An xwd file of a true-colour window, as Xvfb's depth 24 gives: 4 bytes a pixel (xwd
// sometimes calls them 24 bits), or 3.
std::optional<Picture> read_xwd_file(const fs::path& file) {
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

// Asks a window to close as its title bar's close button does (WM_DELETE_WINDOW). There is
// no window manager under Xvfb to do it, so the message is sent with Xlib itself.
bool ask_to_close(const std::string& display, unsigned long window) {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) return false;
  using OpenDisplay = void* (*)(const char*);
  using InternAtom = unsigned long (*)(void*, const char*, int);
  using SendEvent = int (*)(void*, unsigned long, int, long, void*);
  using Flush = int (*)(void*);
  auto open_display = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
  auto intern_atom = reinterpret_cast<InternAtom>(::dlsym(x11, "XInternAtom"));
  auto send_event = reinterpret_cast<SendEvent>(::dlsym(x11, "XSendEvent"));
  auto flush = reinterpret_cast<Flush>(::dlsym(x11, "XFlush"));
  auto close_display = reinterpret_cast<Flush>(::dlsym(x11, "XCloseDisplay"));
  if (!open_display || !intern_atom || !send_event || !flush || !close_display) return false;
  void* dpy = open_display(display.c_str());
  if (dpy == nullptr) return false;
  // Xlib's XClientMessageEvent inside its XEvent union.
  struct ClientMessage {
    int type;
    unsigned long serial;
    int send_event;
    void* display;
    unsigned long window;
    unsigned long message_type;
    int format;
    long data[5];
  };
  union {
    ClientMessage message;
    long pad[24];
  } ev{};
  constexpr int k_client_message = 33;
  ev.message.type = k_client_message;
  ev.message.window = window;
  ev.message.message_type = intern_atom(dpy, "WM_PROTOCOLS", 0);
  ev.message.format = 32;
  ev.message.data[0] = static_cast<long>(intern_atom(dpy, "WM_DELETE_WINDOW", 0));
  const bool sent = send_event(dpy, window, 0, 0, &ev) != 0;
  flush(dpy);
  close_display(dpy);
  return sent;
}

// The window's icon as the X server holds it (_NET_WM_ICON: width, height, then one ARGB value
// a pixel), read with Xlib itself; empty when there is none.
std::vector<unsigned long> window_icon(const std::string& display, unsigned long window) {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) return {};
  using OpenDisplay = void* (*)(const char*);
  using InternAtom = unsigned long (*)(void*, const char*, int);
  using GetWindowProperty = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long,
                                    unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  auto open_display = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
  auto intern_atom = reinterpret_cast<InternAtom>(::dlsym(x11, "XInternAtom"));
  auto get_property = reinterpret_cast<GetWindowProperty>(::dlsym(x11, "XGetWindowProperty"));
  auto x_free = reinterpret_cast<Free>(::dlsym(x11, "XFree"));
  auto close_display = reinterpret_cast<Free>(::dlsym(x11, "XCloseDisplay"));
  if (!open_display || !intern_atom || !get_property || !x_free || !close_display) return {};
  void* dpy = open_display(display.c_str());
  if (dpy == nullptr) return {};
  unsigned long type = 0, count = 0, after = 0;
  int format = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> icon;
  constexpr unsigned long k_any_type = 0;
  if (get_property(dpy, window, intern_atom(dpy, "_NET_WM_ICON", 0), 0, 1 << 20, 0, k_any_type, &type, &format, &count,
                   &after, &data) == 0 &&
      data != nullptr) {
    // Xlib hands 32-bit items as longs.
    if (format == 32) icon.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    x_free(data);
  }
  close_display(dpy);
  return icon;
}

// A virtual X server of its own, with the Finnish keyboard layout, and the tools that
// type into it and photograph it.
// The headless keys to Maantieto's first question, with shots of the screens on the way.
const std::string k_to_first_question = "{SHOT menu}1{SHOT count}1{SHOT question}";

class Window : public testing::Test {
 protected:
  void SetUp() override {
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
    env_ = environment_with({{"DISPLAY", display_}, {"WAYLAND_DISPLAY", ""}, {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(tool({"setxkbmap", "fi"}).status, 0);
  }

  void TearDown() override {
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

  ToolRun tool(const std::vector<std::string>& argv) const { return run_tool(argv, env_, scratch_.path()); }

  // The window of this name once it is on the screen: a window is named before it is
  // mapped, and one not yet mapped cannot be given the focus. 0 when there is none.
  unsigned long shown_window(const std::string& name) const {
    const ToolRun r = tool({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"});
    return r.status == 0 ? std::strtoul(r.output.c_str(), nullptr, 10) : 0;
  }

  // Starts the game in the window, pixel for pixel, and waits for its window.
  void start(const std::vector<std::string>& argv) {
    game_ = std::make_unique<Process>(argv, env_, scratch_.path() / "game-output.txt");
    ASSERT_TRUE(game_->started());
    ASSERT_TRUE(eventually([&] {
      window_ = shown_window("Kysymora");
      return window_ != 0;
    })) << "no window came: "
        << game_->output();
    // xwd sees only what is on the screen.
    ASSERT_EQ(tool({"xdotool", "windowmove", "--sync", std::to_string(window_), "0", "0"}).status, 0);
    focus(window_);
  }
  void start_game(GameDir& game) { start(launcher_args(game, {"--window", "--no-aspect", "--scale", "1"})); }
  // Starts the game and walks to Maantieto's first question as the headless run of a
  // script beginning with k_to_first_question did, waiting for each screen: a choice
  // prompt discards whatever was typed ahead.
  void start_at_first_question(GameDir& game, const GameDir& headless) {
    start_game(game);
    expect_screen(headless.shots() / "menu.png");
    keys({"1"});
    expect_screen(headless.shots() / "count.png");
    keys({"1"});
    expect_screen(headless.shots() / "question.png");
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
  TempDir scratch_;
  std::unique_ptr<Process> xvfb_;
  std::string display_;
  std::vector<std::string> env_;
  std::unique_ptr<Process> game_;
  unsigned long window_ = 0;
};

TEST_F(Window, ShowsEachScreenAsTheHeadlessDeviceDrawsIt) {
  GameDir headless;
  headless.play("{SHOT menu}6{SHOT info}0{SHOT menu2}0");
  GameDir game;
  start_game(game);
  expect_screen(headless.shots() / "menu.png");
  keys({"6"});
  expect_screen(headless.shots() / "info.png");
  keys({"0"});
  expect_screen(headless.shots() / "menu2.png");
  keys({"0"});
  EXPECT_EQ(game_->wait(), 0) << game_->output();
}

// The desktop knows the window by its class, "kysymora" as kysymora.desktop's StartupWMClass
// says, and shows the icon that the logo's drawing makes.
TEST_F(Window, SaysWhoItIsToTheDesktop) {
  GameDir headless;
  headless.play("{SHOT menu}0");
  GameDir game;
  start_game(game);
  const ToolRun by_class = tool({"xdotool", "search", "--classname", "^kysymora$"});
  EXPECT_NE(by_class.output.find(std::to_string(window_)), std::string::npos) << by_class.output;
  const std::vector<unsigned long> icon = window_icon(display_, window_);
  ASSERT_GE(icon.size(), 2U);
  const auto size = static_cast<int>(icon[0]);
  EXPECT_EQ(icon[1], icon[0]);
  ASSERT_EQ(icon.size(), 2 + static_cast<std::size_t>(size * size));
  const std::vector<std::uint8_t> rgba = icon_rgba(size);
  int differing = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(size * size); ++i) {
    const unsigned long argb = (static_cast<unsigned long>(rgba[i * 4 + 3]) << 24) | (rgba[i * 4] << 16) |
                               (rgba[i * 4 + 1] << 8) | rgba[i * 4 + 2];
    differing += (icon[2 + i] & 0xFFFFFFFFUL) != argb ? 1 : 0;
  }
  EXPECT_EQ(differing, 0);
  // The window is named and given its icon before the menu waits for a key, and the menu
  // discards what was typed ahead.
  expect_screen(headless.shots() / "menu.png");
  keys({"0"});
  EXPECT_EQ(game_->wait(), 0) << game_->output();
}

// The installed game opens its window from bin/ as it does from the build.
TEST_F(Window, TheInstalledGameOpensItsWindow) {
  const fs::path prefix = scratch_.path() / "prefix";
  const ToolRun install = tool({KY_CMAKE_COMMAND, "--install", build_dir().string(), "--prefix", prefix.string()});
  ASSERT_EQ(install.status, 0) << install.output;
  GameDir headless;
  headless.play("{SHOT menu}0");
  const fs::path game_dir = scratch_.path() / "new game";
  start({(prefix / "bin/kysymora").string(), "--window", "--no-aspect", "--scale", "1", "--date", "12-24-1996",
         "--dir", game_dir.string()});
  expect_screen(headless.shots() / "menu.png");
  keys({"0"});
  EXPECT_EQ(game_->wait(), 0) << game_->output();
  EXPECT_EQ(fs::read_symlink(game_dir / "kysf30.exe"), prefix / "lib/kysymora/kysf30.exe");
}

TEST_F(Window, FinnishLettersComeFromTheLayoutAndFromDeadKeys) {
  GameDir headless;
  headless.play(k_to_first_question + "äöåÄÖÅäÖü{SHOT typed}");
  GameDir game;
  start_at_first_question(game, headless);
  type("äöåÄÖÅ");
  keys({"dead_diaeresis", "a", "dead_diaeresis", "O", "dead_diaeresis", "u", "x", "BackSpace"});
  expect_screen(headless.shots() / "typed.png");
}

TEST_F(Window, StaysTheSameWindowWhileTheProgramsReplaceEachOther) {
  GameDir headless;
  headless.play("{SHOT menu}1{SHOT count}2{SHOT duel}0\n{SHOT scores}1{SHOT menu2}0");
  ASSERT_EQ(headless.events(), (std::vector<std::string>{"start kysf30", "exec vastaus.dat", "start vastaus",
                                                         "exec kysf30.exe", "start kysf30", "exit 0"}));
  GameDir game;
  start_game(game);
  expect_screen(headless.shots() / "menu.png");
  const unsigned long first_window = window_;
  const std::vector<pid_t> program = children_of(game_->pid());
  ASSERT_EQ(program.size(), 1U);
  keys({"1"});
  expect_screen(headless.shots() / "count.png");
  // Typed in one go: the keys after "2" reach the two-player program that replaces the
  // main program.
  EXPECT_EQ(tool({"xdotool", "type", "--delay", "1", "20\r"}).status, 0);
  expect_screen(headless.shots() / "scores.png");
  keys({"1"});
  expect_screen(headless.shots() / "menu2.png");
  const ToolRun search = tool({"xdotool", "search", "--name", "^Kysymora$"});
  EXPECT_EQ(std::strtoul(search.output.c_str(), nullptr, 10), first_window);
  EXPECT_EQ(std::count(search.output.begin(), search.output.end(), '\n'), 1) << search.output;
  // The programs followed each other in the same process.
  EXPECT_EQ(children_of(game_->pid()), program);
  keys({"0"});
  EXPECT_EQ(game_->wait(), 0) << game_->output();
}

TEST_F(Window, KeysReachTheGameOnlyWhileItHasTheFocus) {
  GameDir headless;
  headless.play(k_to_first_question + "y{SHOT typed}");
  GameDir game;
  start_at_first_question(game, headless);
  // Another window, beside the game's.
  Process other({"xeyes", "-geometry", "100x100+900+600"}, env_, scratch_.path() / "xeyes.txt");
  if (!other.started()) GTEST_SKIP() << "xeyes (x11-apps) is not installed";
  unsigned long other_window = 0;
  ASSERT_TRUE(eventually([&] {
    other_window = shown_window("xeyes");
    return other_window != 0;
  }));
  focus(other_window);
  keys({"x"});
  focus(window_);
  keys({"y"});
  expect_screen(headless.shots() / "typed.png");
}

TEST_F(Window, BlinkingTextBlinks) {
  GameDir headless;
  headless.play(k_to_first_question + "x\n{SHOT banner}");
  GameDir game;
  start_at_first_question(game, headless);
  type("x\r");
  // The wrong answer's banner blinks: the shot's picture, with the blinking text shown,
  // takes turns with another one while the program waits for a key.
  expect_screen(headless.shots() / "banner.png");
  const auto shown = read_png_file(headless.shots() / "banner.png");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(eventually([&] {
    const auto got = photograph();
    return got && got->rgb.size() == shown->rgb.size() && *got != *shown;
  }));
  expect_screen(headless.shots() / "banner.png");
}

// The pixels of the window that differ from the picture, as (x, y).
std::vector<std::pair<int, int>> differences(const Picture& got, const Picture& want) {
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

TEST_F(Window, ACursorBlinksWhereTheAnswerIsTyped) {
  GameDir headless;
  headless.play(k_to_first_question + "ab{SHOT typed}");
  GameDir game;
  start_at_first_question(game, headless);
  type("ab");
  // Between blinks the window shows the screen exactly as the shot has it: the cursor is no
  // part of it.
  expect_screen(headless.shots() / "typed.png");
  const auto shot = headless.shot("typed");
  const auto want = read_png_file(headless.shots() / "typed.png");
  ASSERT_TRUE(shot && want);
  // In the other half of the blink, the underline in the cell's two scan lines near its foot,
  // in the cell's colour, and nothing else.
  const int x0 = (shot->cursor_col - 1) * k_cell_w;
  const int y0 = (shot->cursor_row - 1) * k_cell_h;
  std::vector<std::pair<int, int>> underline;
  for (int y = y0 + 11; y <= y0 + 12; ++y) {
    for (int x = x0; x < x0 + k_cell_w; ++x) underline.emplace_back(x, y);
  }
  const std::uint32_t colour = k_ega_rgb[static_cast<std::size_t>(shot->fg_at(shot->cursor_row, shot->cursor_col) & 15)];
  std::optional<Picture> got;
  EXPECT_TRUE(eventually([&] {
    got = photograph();
    return got && differences(*got, *want) == underline &&
           got->rgb[static_cast<std::size_t>((y0 + 11) * got->width + x0)] == colour;
  })) << "the cursor never showed at " << shot->cursor_row << "," << shot->cursor_col;
  expect_screen(headless.shots() / "typed.png");
}

// XFixes' picture of the pointer where it is now: true when every pixel is transparent.
std::optional<bool> pointer_hidden(const std::string& display) {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  void* xfixes = ::dlopen("libXfixes.so.3", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr || xfixes == nullptr) return std::nullopt;
  struct CursorImage {
    short x, y;
    unsigned short width, height;
    unsigned short xhot, yhot;
    unsigned long cursor_serial;
    unsigned long* pixels;
  };
  using OpenDisplay = void* (*)(const char*);
  using CloseDisplay = int (*)(void*);
  using Free = int (*)(void*);
  using GetCursorImage = CursorImage* (*)(void*);
  auto open_display = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
  auto close_display = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
  auto x_free = reinterpret_cast<Free>(::dlsym(x11, "XFree"));
  auto get_image = reinterpret_cast<GetCursorImage>(::dlsym(xfixes, "XFixesGetCursorImage"));
  if (!open_display || !close_display || !x_free || !get_image) return std::nullopt;
  void* dpy = open_display(display.c_str());
  if (dpy == nullptr) return std::nullopt;
  std::optional<bool> hidden;
  if (CursorImage* image = get_image(dpy)) {
    hidden = true;
    for (std::size_t i = 0; i < std::size_t{image->width} * image->height; ++i) {
      if ((image->pixels[i] >> 24) != 0) hidden = false;
    }
    x_free(image);
  }
  close_display(dpy);
  return hidden;
}

TEST_F(Window, ThePointerHidesWhileItRestsOverTheWindow) {
  GameDir headless;
  headless.play("{SHOT menu}0");
  GameDir game;
  start_game(game);
  expect_screen(headless.shots() / "menu.png");
  ASSERT_EQ(tool({"xdotool", "mousemove", "--sync", "300", "200"}).status, 0);
  ASSERT_TRUE(pointer_hidden(display_).has_value()) << "no XFixes";
  EXPECT_TRUE(eventually([&] { return pointer_hidden(display_) == true; }));
  // Moved, it shows again; outside the window it is the desktop's own.
  ASSERT_EQ(tool({"xdotool", "mousemove", "--sync", "310", "210"}).status, 0);
  EXPECT_TRUE(eventually([&] { return pointer_hidden(display_) == false; }));
  ASSERT_EQ(tool({"xdotool", "mousemove", "--sync", "1000", "900"}).status, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  EXPECT_EQ(pointer_hidden(display_), false);
}

TEST_F(Window, F12SavesTheScreenIntoTheGameDirectory) {
  GameDir headless;
  headless.play("{SHOT menu}");
  GameDir game;
  start_game(game);
  expect_screen(headless.shots() / "menu.png");
  keys({"F12"});
  fs::path saved;
  ASSERT_TRUE(eventually([&] {
    for (const auto& e : fs::directory_iterator(game.dir())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("kysymora-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".png")
        saved = e.path();
    }
    return !saved.empty();
  }));
  // Written whole before it shows: give the writer its moment.
  ASSERT_TRUE(eventually([&] { return read_png_file(saved).has_value(); }));
  EXPECT_EQ(read_png_file(saved), read_png_file(headless.shots() / "menu.png"));
}

// A picture that cannot be saved is told where the player looks, the window's title, and once
// in the log however often F12 is pressed. Even root cannot write into a removed directory.
TEST_F(Window, F12ThatCannotSaveSaysSoInTheTitleAndOnceInTheLog) {
  GameDir headless;
  headless.play("{SHOT menu}");
  GameDir game;
  start_game(game);
  expect_screen(headless.shots() / "menu.png");
  fs::remove_all(game.dir());
  keys({"F12"});
  keys({"F12"});
  const std::string wanted = "F12 could not save the screen in the game directory: No such file or directory";
  std::string title;
  EXPECT_TRUE(eventually([&] {
    title = tool({"xdotool", "getwindowname", std::to_string(window_)}).output;
    return title == "Kysymora - " + wanted + "\n";
  })) << title;
  ASSERT_TRUE(ask_to_close(display_, window_));
  EXPECT_EQ(game_->wait(), 0);
  const std::string output = game_->output();
  const std::size_t first = output.find(wanted);
  EXPECT_NE(first, std::string::npos) << output;
  EXPECT_EQ(output.find(wanted, first + 1), std::string::npos) << output;
}

TEST_F(Window, ClosingTheWindowSwitchesTheGameOff) {
  GameDir headless;
  headless.play("{SHOT menu}");
  GameDir game;
  start_game(game);
  expect_screen(headless.shots() / "menu.png");
  const std::vector<pid_t> program = children_of(game_->pid());
  ASSERT_EQ(program.size(), 1U);
  ASSERT_TRUE(ask_to_close(display_, window_));
  EXPECT_EQ(game_->wait(), 0) << game_->output();
  EXPECT_FALSE(alive(program[0]));
}

TEST_F(Window, AProgramStartedOnItsOwnOpensTheWindow) {
  GameDir game;
  // As from the game directory's command line: the launcher takes over with its defaults,
  // the 4:3 window among them.
  start({"/bin/sh", "-c", "cd '" + game.dir().string() + "' && exec ./kysf30.exe"});
  // As large as a whole multiple fits on the 1280x1024 screen.
  EXPECT_EQ(geometry(), "1280x960");
  ASSERT_TRUE(eventually([&] {
    const auto got = photograph();
    // The main menu's blue background has come.
    return got && got->rgb.size() == 1280U * 960U && (got->rgb[1280U * 940U] & 0xFFFF00) == 0 &&
           (got->rgb[1280U * 940U] & 0xFF) > 0x80;
  }));
  keys({"0"});
  EXPECT_EQ(game_->wait(), 0) << game_->output();
}

// A 1920x1080 desktop with a 26-pixel panel at its foot, as the window manager tells it to
// the windows (there is none under Xvfb to do it).
class WideDesktop : public Window {
 protected:
  void SetUp() override {
    screen_ = "1920x1080x24";
    Window::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!find_tool("xprop")) GTEST_SKIP() << "not installed: xprop";
    ASSERT_EQ(tool({"xprop", "-root", "-format", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", "0,0,1920,1054"}).status,
              0);
  }

  // The window's picture: the headless shot's pixels, each x by y window pixels, centred in
  // a window of this size.
  static Picture scaled(const Picture& shot, int window_w, int window_h, int x, int y) {
    Picture p{window_w, window_h, std::vector<std::uint32_t>(static_cast<std::size_t>(window_w * window_h), 0)};
    const int left = (window_w - shot.width * x) / 2;
    const int top = (window_h - shot.height * y) / 2;
    for (int py = 0; py < shot.height * y; ++py) {
      for (int px = 0; px < shot.width * x; ++px) {
        p.rgb[static_cast<std::size_t>((top + py) * window_w + left + px)] =
            shot.rgb[static_cast<std::size_t>((py / y) * shot.width + px / x)];
      }
    }
    return p;
  }
};

TEST_F(WideDesktop, TheWindowOpensAtTheLargestWholeMultipleThatFits) {
  GameDir game;
  start(launcher_args(game, {"--window"}));
  EXPECT_EQ(geometry(), "1280x960");
}

TEST_F(WideDesktop, AScaleTooLargeIsKeptToWhatFitsWithANotice) {
  GameDir game;
  start(launcher_args(game, {"--window", "--scale", "3"}));
  EXPECT_EQ(geometry(), "1280x960");
  // Said before the window opened.
  const std::string said = game_->output();
  EXPECT_NE(said.find("--scale 3 does not fit"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(WideDesktop, IntegerScaleGivesWholeSourcePixelsClosestToFourByThree) {
  GameDir headless;
  headless.play("{SHOT menu}0");
  const auto menu = read_png_file(headless.shots() / "menu.png");
  ASSERT_TRUE(menu);
  GameDir game;
  start(launcher_args(game, {"--window", "--integer-scale"}));
  const struct {
    int w, h;  // the window
    int x, y;  // screen pixels a source pixel
  } cases[] = {{1280, 1050, 2, 3}, {1280, 960, 2, 2}, {1919, 1049, 2, 2}};
  for (const auto& c : cases) {
    const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
    SCOPED_TRACE(size);
    ASSERT_EQ(tool({"xdotool", "windowsize", "--sync", std::to_string(window_), std::to_string(c.w), std::to_string(c.h)})
                  .status,
              0);
    const Picture want = scaled(*menu, c.w, c.h, c.x, c.y);
    std::optional<Picture> got;
    EXPECT_TRUE(eventually([&] {
      got = photograph();
      return got && *got == want;
    })) << (got ? std::to_string(differences(*got, want).size()) + " pixels differ" : "no picture");
  }
  keys({"0"});
  EXPECT_EQ(game_->wait(), 0) << game_->output();
}

TEST_F(WideDesktop, SharpBilinearKeepsWholeMultiplesCrispAndSoftensOnlyTheSeams) {
  GameDir headless;
  headless.play("{SHOT menu}0");
  const auto menu = read_png_file(headless.shots() / "menu.png");
  ASSERT_TRUE(menu);
  GameDir game;
  start(launcher_args(game, {"--window"}));
  ASSERT_EQ(geometry(), "1280x960");
  // 640 columns to 1280 are a whole multiple: every column pair is the source column.
  // 350 rows to 960 are not: a window row is a source row, except at the seams between two,
  // where it is a mix of the two and of nothing else.
  int exact_rows = 0;
  std::string why;
  ASSERT_TRUE(eventually([&] {
    const auto got = photograph();
    if (!got || got->width != 1280 || got->height != 960) return false;
    exact_rows = 0;
    why.clear();
    for (int y = 0; y < 960 && why.empty(); ++y) {
      // The rows of the 1280x1050 step around this window row, and their source rows.
      const double step_row = (y + 0.5) * 1050 / 960 - 0.5;
      const int above = std::clamp(static_cast<int>(step_row), 0, 1049) / 3;
      const int below = std::clamp(static_cast<int>(step_row) + 1, 0, 1049) / 3;
      bool exact = true;
      for (int x = 0; x < 1280 && why.empty(); ++x) {
        const std::uint32_t p = got->rgb[static_cast<std::size_t>(y * 1280 + x)];
        const std::uint32_t a = menu->rgb[static_cast<std::size_t>(above * 640 + x / 2)];
        const std::uint32_t b = menu->rgb[static_cast<std::size_t>(below * 640 + x / 2)];
        exact = exact && p == a;
        for (const int shift : {16, 8, 0}) {
          const int c = static_cast<int>((p >> shift) & 0xFF);
          const int ca = static_cast<int>((a >> shift) & 0xFF);
          const int cb = static_cast<int>((b >> shift) & 0xFF);
          if (c < std::min(ca, cb) - 1 || c > std::max(ca, cb) + 1)
            why = "pixel " + std::to_string(x) + "," + std::to_string(y) + " is no mix of the source rows around it";
        }
        if (x % 2 == 1 && p != got->rgb[static_cast<std::size_t>(y * 1280 + x - 1)])
          why = "columns " + std::to_string(x - 1) + " and " + std::to_string(x) + " differ in row " + std::to_string(y);
      }
      exact_rows += exact ? 1 : 0;
    }
    return why.empty();
  })) << why;
  // Three step rows to a source row, 960 window rows to 1050 step rows: most rows are whole.
  EXPECT_GT(exact_rows, 960 / 2) << exact_rows;
  keys({"0"});
  EXPECT_EQ(game_->wait(), 0) << game_->output();
}

// Without a display the launcher says so at once, before anything starts.
TEST(WindowWithoutDisplay, TheLauncherRefusesWithOneLine) {
  const struct {
    std::vector<std::string> options;
    const char* says;
  } cases[] = {
      {{"--window"}, "DISPLAY"},
      {{}, "no display for a window and no terminal"},
      {{"--terminal"}, "--terminal needs a terminal"},
      {{"--window", "--terminal"}, "choose one of"},
      {{"--window", "--scale", "0"}, "--scale"},
      {{"--window", "--keys", "k.txt"}, "--keys and --shots belong to a --headless run"},
  };
  for (const auto& c : cases) {
    TempDir scratch;
    GameDir game;
    std::vector<std::string> argv = {launcher_path().string()};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {"--dir", game.dir().string()});
    const ToolRun r = run_tool(
        argv, environment_with({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}), scratch.path());
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

}  // namespace
}  // namespace ky::test
