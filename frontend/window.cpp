// The window front end (SDL2, software renderer). A reader thread drains the program's link,
// which hands the sound to the speaker at once; a complete screen wakes the event loop, so
// the window idles in SDL_WaitEvent.
//
// The picture is scaled the way frontend/window_layout.hpp decides: sharp bilinear by
// default (nearest neighbour to a whole multiple at or above the picture's size, then
// linear down to it), or whole source pixels of N by M screen pixels with --integer-scale.
#include <SDL.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "console/cp437.hpp"
#include "console/font.hpp"
#include "console/keys.hpp"
#include "console/render.hpp"
#include "frontend/front_end.hpp"
#include "frontend/icon.hpp"
#include "frontend/speaker.hpp"
#include "frontend/steady.hpp"
#include "frontend/window_layout.hpp"
#include "frontend/x11_frame.hpp"
#include "i18n/messages.hpp"

namespace ky {

namespace {

constexpr std::chrono::milliseconds k_blink_half_period{k_blink_half_period_ms};
constexpr const char* k_title = "Kysymora";
// The title and the note in the window name the picture F12 saved for this long.
constexpr std::chrono::seconds k_saved_title{2};
// A picture that could not be saved is told for longer: the player has something to do.
constexpr std::chrono::seconds k_failed_note{6};
// The pointer is hidden once it has rested this long over the window.
constexpr std::chrono::milliseconds k_pointer_rest{1500};
// How soon keys that found the program's socket full are offered again.
constexpr std::chrono::milliseconds k_key_retry{5};
// The window's frame where the window manager does not tell it: a title bar, and side
// borders thin enough to leave out.
constexpr Frame k_frame_guess{0, 0, 32, 0};

// The keys that bring no text, and their console keys.
struct SpecialKey {
  SDL_Keycode sym;
  Key key;
};
constexpr SpecialKey k_special_keys[] = {
    {SDLK_RETURN, Key::of(keys::k_enter)},
    {SDLK_KP_ENTER, Key::of(keys::k_enter)},
    {SDLK_BACKSPACE, Key::of(keys::k_backspace)},
    {SDLK_ESCAPE, Key::of(keys::k_esc)},
    {SDLK_TAB, Key::of(keys::k_tab)},
    {SDLK_F11, Key::extended(keys::k_f11)},
    {SDLK_UP, Key::extended(keys::k_up)},
    {SDLK_DOWN, Key::extended(keys::k_down)},
    {SDLK_LEFT, Key::extended(keys::k_left)},
    {SDLK_RIGHT, Key::extended(keys::k_right)},
    {SDLK_HOME, Key::extended(keys::k_home)},
    {SDLK_END, Key::extended(keys::k_end)},
    {SDLK_PAGEUP, Key::extended(keys::k_pgup)},
    {SDLK_PAGEDOWN, Key::extended(keys::k_pgdn)},
    {SDLK_INSERT, Key::extended(keys::k_ins)},
    {SDLK_DELETE, Key::extended(keys::k_del)},
};
// The keypad without Num Lock is the cursor block; with it, its digits come as text.
constexpr SpecialKey k_keypad_keys[] = {
    {SDLK_KP_8, Key::extended(keys::k_up)},   {SDLK_KP_2, Key::extended(keys::k_down)},
    {SDLK_KP_4, Key::extended(keys::k_left)}, {SDLK_KP_6, Key::extended(keys::k_right)},
    {SDLK_KP_7, Key::extended(keys::k_home)}, {SDLK_KP_1, Key::extended(keys::k_end)},
    {SDLK_KP_9, Key::extended(keys::k_pgup)}, {SDLK_KP_3, Key::extended(keys::k_pgdn)},
    {SDLK_KP_0, Key::extended(keys::k_ins)},  {SDLK_KP_PERIOD, Key::extended(keys::k_del)},
};

// The console key of a key that brings no text, or nothing (for keys whose text comes as text
// input, and keys the console does not know).
std::optional<Key> special_key(const SDL_Keysym& k) {
  if (k.sym == SDLK_TAB && (k.mod & KMOD_SHIFT) != 0) return Key::extended(keys::k_shift_tab);
  if (k.sym >= SDLK_F1 && k.sym <= SDLK_F10) return Key::extended(static_cast<unsigned char>(keys::k_f1 + (k.sym - SDLK_F1)));
  auto find = [&](const auto& table) -> std::optional<Key> {
    for (const SpecialKey& s : table) {
      if (s.sym == k.sym) return s.key;
    }
    return std::nullopt;
  };
  const std::optional<Key> key = find(k_special_keys);
  if (!key && (k.mod & KMOD_NUM) == 0) return find(k_keypad_keys);
  return key;
}

// Opens SDL's video on a real display. Without a display SDL would quietly take its
// offscreen driver and play on without a window.
std::string init_video() {
  if (const char* forced = std::getenv("SDL_VIDEODRIVER"); forced != nullptr && *forced != '\0') {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return {};
    return filled(tr("cannot open a window (SDL_VIDEODRIVER=%s): %s"), forced, SDL_GetError());
  }
  std::vector<const char*> drivers;
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  if (set("DISPLAY")) drivers.push_back("x11");
  if (set("WAYLAND_DISPLAY")) drivers.push_back("wayland");
  if (drivers.empty())
    return tr("no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); play with --terminal");
  std::string why;
  for (const char* driver : drivers) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return {};
    why += std::string(why.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
  }
  return filled(tr("cannot open a window: %s"), why);
}

// Which of the blinking things show: in the blink's shown half both, and steady, each once it
// no longer blinks.
struct Blink {
  bool text = true;
  bool cursor = true;
};

class WindowFrontEnd final : public FrontEnd, ProgramSink {
 public:
  WindowFrontEnd() = default;
  ~WindowFrontEnd() override {
    if (step_ != nullptr) SDL_DestroyTexture(step_);
    if (note_ != nullptr) SDL_DestroyTexture(note_);
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  std::string open(const FrontEndOptions& options) {
    install_end_handlers(nullptr);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint("SDL_APP_NAME", "Kysymora");
    if (std::string error = init_video(); !error.empty()) return error;
    video_ = true;

    integer_scale_ = options.integer_scale;
    aspect_ = !options.no_aspect;
    blink_ = SteadyBlink(options.steady);
    const Size picture = picture_size(aspect_);
    SDL_Rect bounds{};
    const bool known = SDL_GetDisplayUsableBounds(0, &bounds) == 0;
    // Hidden until its size and place are chosen, with the frame it will get counted in.
    window_ = SDL_CreateWindow(k_title, known ? bounds.x : SDL_WINDOWPOS_CENTERED,
                               known ? bounds.y : SDL_WINDOWPOS_CENTERED, picture.w, picture.h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return filled(tr("cannot open a window: %s"), SDL_GetError());
    set_icon();
    SDL_SetWindowMinimumSize(window_, picture.w / 2, picture.h / 2);
    if (known) place_window(options, {bounds.x, bounds.y, bounds.w, bounds.h}, picture);
    else if (options.scale > 0) SDL_SetWindowSize(window_, picture.w * options.scale, picture.h * options.scale);
    if (options.fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(window_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) return filled(tr("cannot draw in the window: %s"), SDL_GetError());
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, k_width, k_height);
    if (texture_ == nullptr) return filled(tr("cannot draw in the window: %s"), SDL_GetError());
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    frame_event_ = SDL_RegisterEvents(2);
    if (frame_event_ == static_cast<Uint32>(-1)) return filled(tr("cannot use SDL events: %s"), SDL_GetError());
    end_event_ = frame_event_ + 1;
    SDL_StartTextInput();
    indices_.resize(static_cast<std::size_t>(k_width * k_height));
    draw();
    return {};
  }

  RunEnd run(ProgramLink& program, Speaker& speaker) override {
    std::thread reader([&] {
      while (program.drain(*this, speaker, true)) {
      }
      push(end_event_);
    });
    const RunEnd end = loop(program);
    if (end != RunEnd::program_ended) program.kill();
    reader.join();
    return end;
  }

 private:
  // The first size (the default, or --scale kept to what fits) and place, for the frame the
  // window manager tells, or a guess where it does not.
  void place_window(const FrontEndOptions& options, Rect usable, Size picture) {
    const Frame frame = x11_frame_extents(window_).value_or(k_frame_guess);
    const Size free_area{usable.w, usable.h};
    Size size = first_window_size(free_area, frame.size(), picture);
    if (options.scale > 0) {
      const int scale = fitted_scale(options.scale, free_area, frame.size(), picture);
      if (scale != options.scale) {
        std::fprintf(stderr, tr("kysymora: --scale %d does not fit the screen (%dx%d); using --scale %d\n"), options.scale,
                     usable.w, usable.h, scale);
      }
      size = {picture.w * scale, picture.h * scale};
    }
    const Rect place = window_place(usable, frame, size);
    // SDL moves the frame by the borders it knows, which may still be none before the window
    // is shown: the difference is made up here.
    SDL_PumpEvents();
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
    SDL_SetWindowSize(window_, size.w, size.h);
    SDL_SetWindowPosition(window_, place.x - frame.left + left, place.y - frame.top + top);
  }

  void set_icon() {
    constexpr int k_icon_size = 64;
    std::vector<std::uint8_t> icon = icon_rgba(k_icon_size);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), k_icon_size, k_icon_size, 32,
                                                              k_icon_size * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;  // no icon is no reason to stop
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }

  // On the reader thread. The window's player hears the speaker itself: the bell is left out.
  void show(const VideoMemory& screen) override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      arrived_ = screen;
    }
    if (!frame_pending_.exchange(true)) push(frame_event_);
  }

  static void push(Uint32 type) {
    SDL_Event ev{};
    ev.type = type;
    SDL_PushEvent(&ev);
  }

  RunEnd loop(ProgramLink& program) {
    using Clock = std::chrono::steady_clock;
    const auto epoch = Clock::now();
    // The pointer is hidden once it rests: from the start, and after every move.
    auto pointer_deadline = epoch + k_pointer_rest;
    bool pointer_shown = true;
    while (true) {
      const auto now = Clock::now();
      auto wake = Clock::time_point::max();
      const bool text_blinks = blinking_ && blink_.text_blinks(now);
      if (text_blinks || (shown_.cursor_shown && blink_.cursor_blinks()))
        wake = epoch + ((now - epoch) / k_blink_half_period + 1) * k_blink_half_period;
      if (const auto blink_ends = blink_.ends(now); blink_ends && blinking_) wake = std::min(wake, *blink_ends);
      if (pointer_shown) wake = std::min(wake, pointer_deadline);
      if (title_until_) wake = std::min(wake, *title_until_);
      if (note_until_) wake = std::min(wake, *note_until_);
      // Keys that found the socket full are offered again soon: the program is busy.
      program.flush_keys();
      if (program.keys_waiting()) wake = std::min(wake, now + k_key_retry);
      int timeout_ms = -1;
      if (wake != Clock::time_point::max()) {
        timeout_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count()) + 1;
        timeout_ms = std::max(timeout_ms, 0);
      }
      SDL_Event ev;
      bool got = timeout_ms < 0 ? SDL_WaitEvent(&ev) != 0 : SDL_WaitEventTimeout(&ev, timeout_ms) != 0;
      bool redraw = false;
      while (got) {
        if (ev.type == end_event_) return RunEnd::program_ended;
        if (ev.type == SDL_QUIT) return RunEnd::closed;
        if (ev.type == frame_event_) {
          frame_pending_ = false;
          {
            const std::lock_guard<std::mutex> lock(mutex_);
            shown_ = arrived_;
          }
          blinking_ = has_blinking_text(shown_);
          blink_.screen(blinking_, Clock::now());
          redraw = true;
        } else if (ev.type == SDL_WINDOWEVENT) {
          redraw = true;
        } else if (ev.type == SDL_MOUSEMOTION) {
          if (!pointer_shown) SDL_ShowCursor(SDL_ENABLE);
          pointer_shown = true;
          pointer_deadline = Clock::now() + k_pointer_rest;
        } else if (ev.type == SDL_KEYDOWN) {
          key_down(ev.key, program);
        } else if (ev.type == SDL_TEXTINPUT) {
          text_input(ev.text.text, program);
        }
        got = SDL_PollEvent(&ev) != 0;
      }
      const auto after = Clock::now();
      if (title_until_ && after >= *title_until_) {
        SDL_SetWindowTitle(window_, k_title);
        title_until_.reset();
      }
      if (note_until_ && after >= *note_until_) {
        drop_note();
        redraw = true;
      }
      if (pointer_shown && after >= pointer_deadline) {
        SDL_ShowCursor(SDL_DISABLE);
        pointer_shown = false;
      }
      const bool visible = ((after - epoch) / k_blink_half_period) % 2 == 0;
      const Blink blink{!blink_.text_blinks(after) || visible, !blink_.cursor_blinks() || visible};
      if ((blinking_ && blink.text != last_blink_.text) || (shown_.cursor_shown && blink.cursor != last_blink_.cursor))
        redraw = true;
      if (redraw) draw(blink);
    }
  }

  void key_down(const SDL_KeyboardEvent& e, ProgramLink& program) {
    const SDL_Keysym& k = e.keysym;
    if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT) != 0) {
      if (e.repeat == 0) {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      return;
    }
    if (k.sym == SDLK_F12) {
      if (e.repeat == 0) save_picture(program);
      return;
    }
    if (const std::optional<Key> key = special_key(k)) program.send_key(*key);
  }

  static void text_input(std::string_view utf8, ProgramLink& program) {
    for (std::size_t i = 0; i < utf8.size();) {
      const auto b = cp437_from_unicode(next_utf8(utf8, i));
      if (b && *b >= 0x20 && *b != 0x7F) program.send_key(Key::of(static_cast<char>(*b)));
    }
  }

  // F12. A saved picture is named for a moment where the player looks: in the window, beside
  // the rows the game writes in (a full screen has no title bar to see), and in the title; a
  // failure is told there for longer, in the title until a picture is saved, and once in the
  // log.
  void save_picture(ProgramLink& program) {
    const SavedPicture saved = program.save_picture(shown_, aspect_);
    const auto now = std::chrono::steady_clock::now();
    if (!saved.error.empty()) {
      SDL_SetWindowTitle(window_, (std::string(k_title) + " - " + saved.error).c_str());
      title_until_.reset();
      show_note(saved.error, now + k_failed_note);
      return;
    }
    SDL_SetWindowTitle(window_, filled(tr("Kysymora - saved %s"), saved.file).c_str());
    title_until_ = now + k_saved_title;
    show_note(filled(tr("saved %s"), saved.file), now + k_saved_title);
  }

  // The note drawn in the font of the game, white on black, into a texture of its own.
  void show_note(std::string_view utf8, std::chrono::steady_clock::time_point until) {
    drop_note();
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) text += static_cast<char>(cp437_from_unicode(next_utf8(utf8, i)).value_or('?'));
    text = " " + text + " ";
    note_size_ = {8 * static_cast<int>(text.size()), 14};
    note_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, note_size_.w, note_size_.h);
    if (note_ == nullptr) return;
    std::vector<Uint32> pixels(static_cast<std::size_t>(note_size_.w * note_size_.h), 0xFF000000U);
    for (std::size_t c = 0; c < text.size(); ++c) {
      const auto& glyph = k_font_8x14[static_cast<unsigned char>(text[c])];
      for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 8; ++x) {
          if (((glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1) != 0) {
            pixels[static_cast<std::size_t>(y * note_size_.w) + c * 8 + static_cast<std::size_t>(x)] = 0xFFFFFFFFU;
          }
        }
      }
    }
    SDL_UpdateTexture(note_, nullptr, pixels.data(), note_size_.w * static_cast<int>(sizeof(Uint32)));
    note_until_ = until;
    draw(last_blink_);
  }

  void drop_note() {
    if (note_ != nullptr) SDL_DestroyTexture(note_);
    note_ = nullptr;
    note_until_.reset();
  }

  void draw_note(Size window, Rect picture) {
    if (note_ == nullptr) return;
    const Rect place = note_place(window, picture, note_size_);
    // Cut on the right where the window is narrower than the note at its scale.
    const SDL_Rect src{0, 0, std::min(note_size_.w, place.w * note_size_.h / std::max(1, place.h)), note_size_.h};
    const SDL_Rect dest{place.x, place.y, place.w, place.h};
    SDL_RenderCopy(renderer_, note_, &src, &dest);
  }

  void draw(Blink blink = {}) {
    last_blink_ = blink;
    render_indices(shown_, indices_.data(), blink.text);
    if (blink.cursor) draw_cursor(shown_, indices_.data());
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      for (int y = 0; y < k_height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<char*>(pixels) + y * pitch);
        const std::uint8_t* src = indices_.data() + static_cast<std::size_t>(y * k_width);
        for (int x = 0; x < k_width; ++x) row[x] = 0xFF000000U | k_ega_rgb[src[x] & 15];
      }
      SDL_UnlockTexture(texture_);
    }
    Size window;
    if (SDL_GetRendererOutputSize(renderer_, &window.w, &window.h) != 0) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const Size pixel_scale = integer_scale_ ? whole_pixel_scale(window, aspect_) : Size{};
    if (pixel_scale.w > 0) {
      const Rect r = whole_scale_picture(window, pixel_scale);
      const SDL_Rect dest{r.x, r.y, r.w, r.h};
      SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
      draw_note(window, r);
    } else {
      const Rect r = fit_picture(window, picture_size(aspect_));
      const SDL_Rect dest{r.x, r.y, r.w, r.h};
      const Size step = sharp_step({r.w, r.h});
      if (step == Size{r.w, r.h} || !step_texture(step)) {
        SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
      } else {
        SDL_SetRenderTarget(renderer_, step_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, step_, nullptr, &dest);
      }
      draw_note(window, r);
    }
    SDL_RenderPresent(renderer_);
  }

  // The texture of sharp bilinear scaling's first step, made anew when its size changes.
  bool step_texture(Size size) {
    if (step_ != nullptr && step_size_ == size) return true;
    if (step_ != nullptr) SDL_DestroyTexture(step_);
    step_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.w, size.h);
    if (step_ == nullptr) return false;
    SDL_SetTextureScaleMode(step_, SDL_ScaleModeLinear);
    step_size_ = size;
    return true;
  }

  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* step_ = nullptr;
  Size step_size_;
  bool integer_scale_ = false;
  bool aspect_ = true;
  Uint32 frame_event_ = 0;
  Uint32 end_event_ = 0;
  std::vector<std::uint8_t> indices_;

  std::mutex mutex_;
  VideoMemory arrived_;  // the last screen from the reader thread, under mutex_
  std::atomic<bool> frame_pending_{false};
  VideoMemory shown_;  // the event loop's copy
  bool blinking_ = false;
  std::optional<std::chrono::steady_clock::time_point> title_until_;  // when the title names a picture
  SDL_Texture* note_ = nullptr;  // F12's note, while it shows
  Size note_size_;
  std::optional<std::chrono::steady_clock::time_point> note_until_;
  Blink last_blink_;
  SteadyBlink blink_;
};

}  // namespace

OpenedFrontEnd open_window(const FrontEndOptions& options) {
  auto front = std::make_unique<WindowFrontEnd>();
  std::string error = front->open(options);
  if (!error.empty()) return {nullptr, std::move(error)};
  return {std::move(front), {}};
}

}  // namespace ky
