// What only the window has, end to end, under a virtual X server (tests/window_driver.hpp);
// what every front end does is tested in tests/front_ends_e2e_test.cpp.
#include <dlfcn.h>

#include "console/render.hpp"
#include "frontend/icon.hpp"
#include "tests/window_driver.hpp"

namespace ky::test {
namespace {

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

class Window : public testing::Test, protected WindowDriver {
 protected:
  void SetUp() override { set_up(); }
  void TearDown() override { tear_down(); }
};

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

TEST_F(Window, FinnishLettersComeFromTheLayoutAndFromDeadKeys) {
  GameDir headless;
  headless.play(k_to_first_question + "äöåÄÖÅäÖü{SHOT typed}");
  GameDir game;
  start_at_first_question(game, headless);
  type("äöåÄÖÅ");
  keys({"dead_diaeresis", "a", "dead_diaeresis", "O", "dead_diaeresis", "u", "x", "BackSpace"});
  expect_screen(headless.shots() / "typed.png");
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

// --steady: the cursor shows without a break, the banner's blink ends within five seconds in
// its shown look, and then the window sleeps while it waits for the key. "Holds" looks at the
// window over three half-periods of the blink, in which a blinking one would change twice.
TEST_F(Window, SteadyHoldsTheCursorAndTheBannerAndThenSleeps) {
  GameDir headless;
  headless.play(k_to_first_question + "ab{SHOT typed}{BS}{BS}x\n{SHOT banner}");
  const auto holds = [&](const Picture& want) {
    const auto start = std::chrono::steady_clock::now();
    do {
      const auto got = photograph();
      if (!got || *got != want) return false;
    } while (std::chrono::steady_clock::now() - start < 3 * std::chrono::milliseconds(k_blink_half_period_ms));
    return true;
  };
  // The shot with the cursor's underline in the cell's two scan lines near its foot.
  const auto with_cursor = [&](const std::string& name) {
    auto picture = read_png_file(headless.shots() / (name + ".png"));
    const auto shot = headless.shot(name);
    if (!picture || !shot) return Picture{};
    const std::uint32_t colour =
        k_ega_rgb[static_cast<std::size_t>(shot->fg_at(shot->cursor_row, shot->cursor_col) & 15)];
    for (int y = (shot->cursor_row - 1) * k_cell_h + 11; y <= (shot->cursor_row - 1) * k_cell_h + 12; ++y) {
      for (int x = (shot->cursor_col - 1) * k_cell_w; x < shot->cursor_col * k_cell_w; ++x)
        picture->rgb[static_cast<std::size_t>(y * picture->width + x)] = colour;
    }
    return *picture;
  };
  GameDir game;
  start_game(game, {}, {"--steady"});
  expect_screen(headless.shots() / "menu.png");
  play("1");
  expect_screen(headless.shots() / "count.png");
  play("1");
  EXPECT_TRUE(eventually([&] { return holds(with_cursor("question")); })) << "the cursor blinks";
  play("ab");
  EXPECT_TRUE(eventually([&] { return holds(with_cursor("typed")); })) << "the cursor blinks";
  play("{BS}{BS}x\n");
  const auto banner = read_png_file(headless.shots() / "banner.png");
  ASSERT_TRUE(banner);
  EXPECT_TRUE(eventually([&] { return holds(*banner); })) << "the banner blinks on";
  const long sleeps = sleeps_of(front_end_pid());
  EXPECT_TRUE(holds(*banner));
  EXPECT_EQ(sleeps_of(front_end_pid()), sleeps) << "woken while it waits for a key";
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

// F12 in a window of the old monitor's shape saves the picture in that shape, whatever the
// window's size, and the title and a note in the window name the file for a moment: the note
// in the last row of text, which the menu leaves blank, the game's rows above it untouched.
TEST_F(Window, F12SavesTheFourByThreePictureAndTheTitleAndANoteNameIt) {
  GameDir headless;
  headless.play("{SHOT menu}0");
  const auto menu = read_png_file(headless.shots() / "menu.png");
  ASSERT_TRUE(menu);
  GameDir game;
  start(launcher_args(game, {"--window", "--scale", "1"}));
  // The main menu's blue background has come at the foot of the 640x480 window.
  ASSERT_TRUE(eventually([&] {
    const auto got = photograph();
    return got && got->width == 640 && got->height == 480 && got->rgb[640U * 475U] == menu->rgb[640U * 346U];
  }));
  const auto before = photograph();
  ASSERT_TRUE(before);
  keys({"F12"});
  const auto note_shown = [&](const Picture& got) {
    return std::count(got.rgb.begin() + 640 * 461, got.rgb.end(), 0xFFFFFFU) > 100;
  };
  std::optional<Picture> with_note;
  ASSERT_TRUE(eventually([&] {
    with_note = photograph();
    return with_note && with_note->rgb.size() == before->rgb.size() && note_shown(*with_note);
  }));
  EXPECT_TRUE(std::equal(before->rgb.begin(), before->rgb.begin() + 640 * 456, with_note->rgb.begin()));
  std::string title;
  ASSERT_TRUE(eventually([&] {
    title = tool({"xdotool", "getwindowname", std::to_string(window_)}).output;
    return title.starts_with("Kysymora - saved kysymora-");
  })) << title;
  const std::string name = title.substr(std::string("Kysymora - saved ").size(), title.find('\n') - 17);
  ASSERT_TRUE(eventually([&] { return read_png_file(game.file(name)).has_value(); })) << name;
  const auto picture = read_png_file(game.file(name));
  EXPECT_EQ(picture->width, 640);
  EXPECT_EQ(picture->height, 480);
  expect_sharp_bilinear_of(*picture, *menu);
  // And then the title is the game's again, and the window shows the game alone.
  EXPECT_TRUE(eventually([&] {
    return tool({"xdotool", "getwindowname", std::to_string(window_)}).output == "Kysymora\n";
  }));
  EXPECT_TRUE(eventually([&] {
    const auto got = photograph();
    return got && *got == *before;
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
