// The page's device: the screen on the page's canvas, the keys the page collects, the speaker
// through Web Audio. The page (page/kysymora.js) outlives the programs that replace each other
// in it, as the front-end process does on the desktop; this side only hands it frames, tones
// and events, and asks it for keys. What the screen says goes to the page's live region as
// the plain front end writes it (game/plain_text.hpp), at every key wait.
//
// Waiting is a suspension of the whole program (ASYNCIFY) on a promise of the page: a program
// that waits for a key costs nothing until the key comes, and a melody's time passes on
// timers.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/device.hpp"
#include "console/melody_clock.hpp"
#include "console/presented_screen.hpp"
#include "console/render.hpp"
#include "game/plain_text.hpp"
#include "platform/web/page_keys.hpp"
#include "platform/web/web_page.hpp"

namespace ky {

// The page's side of the device. Keys come as one number (platform/web/page_keys.hpp); -1 when
// none waits.
EM_JS(int, ky_page_poll_key, (), { return Module.kyPage.pollKey(); });
// reading_line: whether the wait is for a key of a line being read, which Tab types into.
EM_ASYNC_JS(int, ky_page_wait_key, (int reading_line), { return await Module.kyPage.waitKey(reading_line !== 0); });
// blinking_text: whether text blinks in the hidden look's screen, else only the cursor does.
EM_JS(void, ky_page_present, (const std::uint8_t* shown, const std::uint8_t* hidden, int blinking_text), {
  const size = 640 * 350 * 4;
  Module.kyPage.present(HEAPU8.slice(shown, shown + size), hidden ? HEAPU8.slice(hidden, hidden + size) : null,
                        blinking_text !== 0);
});
EM_JS(void, ky_page_tone, (int freq_hz, double sound_ms, double silence_ms),
      { Module.kyPage.tone(freq_hz, sound_ms, silence_ms); });
EM_ASYNC_JS(void, ky_page_sleep, (double ms), { await new Promise(resolve => setTimeout(resolve, ms)); });
EM_JS(void, ky_page_say, (const char* utf8), { Module.kyPage.say(UTF8ToString(utf8)); });
// What has been typed into the line being read, for the page's field.
EM_JS(void, ky_page_typed, (const char* utf8), { if (Module.kyPage.typed) Module.kyPage.typed(UTF8ToString(utf8)); });
EM_JS(void, ky_page_event, (const char* line), { Module.kyPage.event(UTF8ToString(line)); });
EM_JS(void, ky_page_ended, (int status), { Module.kyPage.ended(status); });

namespace {

constexpr std::size_t k_pixel_count = static_cast<std::size_t>(k_width) * k_height;

class WebDevice final : public Device {
 public:
  WebDevice() : indices_(k_pixel_count), shown_(k_pixel_count * 4), hidden_(k_pixel_count * 4) {}

  void present(const VideoMemory& vm) override {
    if (!presented_.is_new(vm)) return;
    for (const std::string& line : plain_.update(vm)) said_.push_back(utf8_from_cp437(line));
    // A screen with blinking text or the line input's cursor goes to the page in both of its
    // looks, as the display adapter shows them by turns: the blinking text and the cursor in
    // one, neither in the other. The page switches between them on its own clock.
    const bool blinking_text = has_blinking_text(vm);
    const bool two_looks = vm.cursor_shown || blinking_text;
    to_rgba(vm, true, shown_);
    if (two_looks) to_rgba(vm, false, hidden_);
    ky_page_present(shown_.data(), two_looks ? hidden_.data() : nullptr, blinking_text ? 1 : 0);
  }

  std::optional<Key> poll_key(const VideoMemory&) override {
    while (true) {
      const int code = ky_page_poll_key();
      if (code < 0) return std::nullopt;
      if (const auto key = page_keys::key_of(code)) return key;
    }
  }

  Key wait_key(const VideoMemory& vm) override {
    present(vm);
    say(plain_.wait(vm));
    ky_page_typed(utf8_from_cp437(plain_.typed(vm)).c_str());
    while (true) {
      if (const auto key = page_keys::key_of(ky_page_wait_key(vm.cursor_shown ? 1 : 0))) return *key;
    }
  }

  // The page sounds the tone at once (when the player has let it make sound); its time
  // passes here, so that "play" returns when the last note has sounded.
  void play(const Note& note) override {
    ky_page_tone(note.freq_hz, note.sound_ms, note.silence_ms);
    const double left = melody_.add_note(emscripten_get_now(), note.length_ms()) - emscripten_get_now();
    if (left > 0) ky_page_sleep(left);
  }

  void event(std::string_view line) override { ky_page_event(std::string(line).c_str()); }

  void before_exit(const VideoMemory& vm, int status) override {
    present(vm);
    say({});
    ky_page_ended(status);
  }

 private:
  // The lines of the screens since the last key wait, and the prompt, as one text: one
  // line a row.
  void say(const std::string& prompt) {
    if (!prompt.empty()) said_.push_back(utf8_from_cp437(prompt));
    if (said_.empty()) return;
    std::string text;
    for (const std::string& line : said_) text += (text.empty() ? "" : "\n") + line;
    said_.clear();
    ky_page_say(text.c_str());
  }

  void to_rgba(const VideoMemory& vm, bool blink_visible, std::vector<std::uint8_t>& out) {
    render_indices(vm, indices_.data(), blink_visible);
    if (blink_visible) draw_cursor(vm, indices_.data());
    for (std::size_t i = 0; i < k_pixel_count; ++i) {
      const std::uint32_t rgb = k_ega_rgb[indices_[i] & 15];
      out[i * 4] = static_cast<std::uint8_t>(rgb >> 16);
      out[i * 4 + 1] = static_cast<std::uint8_t>(rgb >> 8);
      out[i * 4 + 2] = static_cast<std::uint8_t>(rgb);
      out[i * 4 + 3] = 0xFF;
    }
  }

  std::vector<std::uint8_t> indices_;
  std::vector<std::uint8_t> shown_;
  std::vector<std::uint8_t> hidden_;
  PresentedScreen presented_;
  MelodyClock melody_;
  PlainText plain_;
  std::vector<std::string> said_;
};

}  // namespace

std::unique_ptr<Device> open_page_device() { return std::make_unique<WebDevice>(); }

}  // namespace ky
