#include "frontend/terminal_keys.hpp"

#include <cstdlib>

#include "console/cp437.hpp"
#include "console/keys.hpp"

namespace ky {

namespace {

constexpr char k_esc = 27;
constexpr std::size_t k_longest_sequence = 16;

// The final letter of ESC [ letter and ESC O letter, and the scan code it stands for. The
// cursor keys send either form; F1-F4 are ESC O P-S in xterm and tmux.
struct LetterKey {
  char letter;
  unsigned char scan;
};
constexpr LetterKey k_letter_keys[] = {
    {'A', keys::k_up},     {'B', keys::k_down},   {'C', keys::k_right},     {'D', keys::k_left},
    {'H', keys::k_home},   {'F', keys::k_end},    {'P', keys::k_f1},        {'Q', keys::k_f1 + 1},
    {'R', keys::k_f1 + 2}, {'S', keys::k_f1 + 3}, {'Z', keys::k_shift_tab},
};

// ESC [ number ~ of xterm, rxvt and the Linux console.
struct NumberKey {
  int number;
  unsigned char scan;
};
constexpr NumberKey k_number_keys[] = {
    {1, keys::k_home},    {2, keys::k_ins},     {3, keys::k_del},     {4, keys::k_end},     {5, keys::k_pgup},
    {6, keys::k_pgdn},    {7, keys::k_home},    {8, keys::k_end},     {11, keys::k_f1},     {12, keys::k_f1 + 1},
    {13, keys::k_f1 + 2}, {14, keys::k_f1 + 3}, {15, keys::k_f1 + 4}, {17, keys::k_f1 + 5}, {18, keys::k_f1 + 6},
    {19, keys::k_f1 + 7}, {20, keys::k_f1 + 8}, {21, keys::k_f1 + 9}, {23, keys::k_f11},    {24, keys::k_f12},
};

std::optional<Key> letter_key(char letter) {
  for (const LetterKey& k : k_letter_keys) {
    if (k.letter == letter) return Key::extended(k.scan);
  }
  return std::nullopt;
}

// CSI: ESC [ parameters final. The first parameter picks among the "~" keys; modifiers
// (";5" for Ctrl and the like) are passed over.
std::optional<Key> csi_key(std::string_view params, char final) {
  if (final != '~') return letter_key(final);
  const int number = std::atoi(std::string(params).c_str());
  for (const NumberKey& k : k_number_keys) {
    if (k.number == number) return Key::extended(k.scan);
  }
  return std::nullopt;
}

// SS3: ESC O letter; ESC O M is the keypad's Enter.
std::optional<Key> ss3_key(char letter) { return letter == 'M' ? Key::of(keys::k_enter) : letter_key(letter); }

std::size_t utf8_length(unsigned char b) {
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

bool TerminalKeys::take_one(std::vector<Key>& keys) {
  const auto b = static_cast<unsigned char>(buf_[0]);
  auto emit = [&](std::optional<Key> key, std::size_t used) {
    if (key) keys.push_back(*key);
    buf_.erase(0, used);
    read_start_ = read_start_ > used ? read_start_ - used : 0;
    return true;
  };
  if (b == k_esc) {
    if (buf_.size() < 2) return false;
    if (buf_[1] == 'O') {
      if (buf_.size() < 3) return false;
      return emit(ss3_key(buf_[2]), 3);
    }
    // Alt+Enter comes as Esc and Enter in one read; it toggles the window's full screen and
    // does nothing here. An Esc whose Enter came in a later read (the Enter the first byte of
    // the latest read) was typed as two keys. Held back behind the rest of a character, the
    // two may be older than the latest read and still came together.
    if ((buf_[1] == '\r' || buf_[1] == '\n') && read_start_ != 1) return emit(std::nullopt, 2);
    if (buf_[1] != '[') return emit(Key::of(keys::k_esc), 1);  // Esc, or Alt and a key
    // The Linux console's F1-F5: ESC [ [ A to E.
    if (buf_.size() >= 3 && buf_[2] == '[') {
      if (buf_.size() < 4) return false;
      const char c = buf_[3];
      if (c < 'A' || c > 'E') return emit(std::nullopt, 4);
      return emit(Key::extended(static_cast<unsigned char>(keys::k_f1 + (c - 'A'))), 4);
    }
    for (std::size_t i = 2; i < buf_.size(); ++i) {
      const auto c = static_cast<unsigned char>(buf_[i]);
      if (c >= 0x40 && c <= 0x7E)
        return emit(csi_key(std::string_view(buf_).substr(2, i - 2), static_cast<char>(c)), i + 1);
      if (c < 0x20 || c > 0x3F || i >= k_longest_sequence) {
        // Not a sequence after all: the bytes so far are dropped.
        return emit(std::nullopt, i);
      }
    }
    return false;
  }
  if (b >= 0x80) {
    // A character ends where its bytes stop continuing it: a broken one is let go at once,
    // never waited for across what comes after it (an Esc and Enter, say).
    const std::size_t n = utf8_length(b);
    std::size_t have = 1;
    while (have < n && have < buf_.size() && (static_cast<unsigned char>(buf_[have]) & 0xC0) == 0x80) ++have;
    if (have < n && have == buf_.size()) return false;
    std::size_t i = 0;
    const char32_t c = next_utf8(std::string_view(buf_).substr(0, have), i);
    const auto cp = cp437_from_unicode(c);
    if (!cp || *cp < 0x80) return emit(std::nullopt, i);
    return emit(Key::of(static_cast<char>(*cp)), i);
  }
  if (b == 0x7F) return emit(Key::of(keys::k_backspace), 1);
  if (b == '\n') return emit(Key::of(keys::k_enter), 1);
  if (b == 0) return emit(std::nullopt, 1);  // Ctrl+Space and the like
  return emit(Key::of(static_cast<char>(b)), 1);
}

void TerminalKeys::feed(std::string_view bytes, std::vector<Key>& keys) {
  read_start_ = buf_.size();
  buf_.append(bytes);
  while (!buf_.empty() && take_one(keys)) {
  }
}

void TerminalKeys::flush(std::vector<Key>& keys) {
  while (!buf_.empty()) {
    if (take_one(keys)) continue;
    if (buf_[0] == k_esc) {
      keys.push_back(Key::of(keys::k_esc));
      buf_.erase(0, 1);
      read_start_ = 0;
    } else {
      buf_.erase(0, 1);  // the rest of a character that never came
      read_start_ = read_start_ > 1 ? read_start_ - 1 : 0;
    }
  }
}

}  // namespace ky
