// Writes the page's constants (page_constants.js) from the C++ that the window and the programs
// use, so that the page never keeps a copy of them by hand: its key table, the blink, the
// speaker's sound and the melody's slack. The desktop build runs it for the web build.
#include <cstdio>
#include <string>
#include <string_view>

#include "console/keys.hpp"
#include "console/melody_clock.hpp"
#include "console/render.hpp"
#include "frontend/speaker.hpp"
#include "platform/web/page_keys.hpp"

namespace {

// The keys that bring no text, by the browser's name for them (KeyboardEvent.key).
using ky::Key;

struct PageKey {
  std::string_view name;
  Key key;
};

constexpr PageKey k_page_keys[] = {
    {"Enter", Key::of(ky::keys::k_enter)},
    {"Backspace", Key::of(ky::keys::k_backspace)},
    {"Escape", Key::of(ky::keys::k_esc)},
    {"Tab", Key::of(ky::keys::k_tab)},
    {"F1", Key::extended(ky::keys::k_f1)},
    {"F2", Key::extended(ky::keys::k_f1 + 1)},
    {"F3", Key::extended(ky::keys::k_f1 + 2)},
    {"F4", Key::extended(ky::keys::k_f1 + 3)},
    {"F5", Key::extended(ky::keys::k_f1 + 4)},
    {"F6", Key::extended(ky::keys::k_f1 + 5)},
    {"F7", Key::extended(ky::keys::k_f1 + 6)},
    {"F8", Key::extended(ky::keys::k_f1 + 7)},
    {"F9", Key::extended(ky::keys::k_f1 + 8)},
    {"F10", Key::extended(ky::keys::k_f1 + 9)},
    {"F11", Key::extended(ky::keys::k_f11)},
    {"ArrowUp", Key::extended(ky::keys::k_up)},
    {"ArrowDown", Key::extended(ky::keys::k_down)},
    {"ArrowLeft", Key::extended(ky::keys::k_left)},
    {"ArrowRight", Key::extended(ky::keys::k_right)},
    {"Home", Key::extended(ky::keys::k_home)},
    {"End", Key::extended(ky::keys::k_end)},
    {"PageUp", Key::extended(ky::keys::k_pgup)},
    {"PageDown", Key::extended(ky::keys::k_pgdn)},
    {"Insert", Key::extended(ky::keys::k_ins)},
    {"Delete", Key::extended(ky::keys::k_del)},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ky_page_constants OUT.js\n");
    return 2;
  }
  std::string js =
      "// Written by the build from the C++ (tools/page_constants.cpp); not to be edited.\n"
      "window.kysymoraConstants = {\n";
  // Six digits are plenty for these, and give 0.3 for the float 0.3F.
  auto number = [&](std::string_view name, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", value);
    js += "  " + std::string(name) + ": " + buf + ",\n";
  };
  auto integer = [&](std::string_view name, int value) {
    js += "  " + std::string(name) + ": " + std::to_string(value) + ",\n";
  };
  integer("blinkHalfPeriodMs", ky::k_blink_half_period_ms);
  number("speakerLevel", ky::SpeakerSound::k_level);
  number("speakerCutoffHz", ky::SpeakerSound::k_cutoff_hz);
  number("speakerRampMs", ky::SpeakerSound::k_ramp_ms);
  number("melodySlackMs", ky::MelodyClock::k_slack_ms);
  integer("extendedKey", ky::page_keys::k_extended_key);
  integer("typedKey", ky::page_keys::k_typed_key);
  integer("shiftTab", ky::page_keys::code_of(Key::extended(ky::keys::k_shift_tab)));
  js += "  keys: {\n";
  for (const PageKey& k : k_page_keys) {
    js += "    " + std::string(k.name) + ": " + std::to_string(ky::page_keys::code_of(k.key)) + ",\n";
  }
  js += "  },\n};\n";
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(js.data(), 1, js.size(), out) == js.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
