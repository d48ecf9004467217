/*
 * Splits the bytes a terminal sends into the key strings the programs use. feed adds bytes to buf_
 * and takes keys off its front until take_one needs more, so a sequence cut in two between reads
 * is completed by the next feed. flush settles what is still waiting once the caller expects
 * nothing further: an unfinished sequence becomes the Esc key and the characters after it.
 */
#include "console/terminal_keys.hpp"

#include <cstdlib>

#include "console/console.hpp"
#include "console/cp437.hpp"

namespace ky {

namespace {

constexpr char k_esc = 27;
constexpr std::size_t k_longest_sequence = 16;

std::string ext(unsigned char scan) { return keys::extended(scan); }

// CSI: ESC [ parameters final. The first parameter picks among the "~" keys; modifiers
// (";5" for Ctrl and the like) are passed over.
std::string csi_key(std::string_view params, char final) {
  // atoi stops at the ';', so "5;5" gives 5, and empty parameters give 0. The copy is there for
  // the closing zero byte, which a string_view does not promise.
  const int p1 = std::atoi(std::string(params).c_str());
  switch (final) {
    case 'A': return ext(keys::k_up);
    case 'B': return ext(keys::k_down);
    case 'C': return ext(keys::k_right);
    case 'D': return ext(keys::k_left);
    case 'H': return ext(keys::k_home);
    case 'F': return ext(keys::k_end);
    case 'P': return ext(keys::k_f1);
    case 'Q': return ext(keys::k_f1 + 1);
    case 'R': return ext(keys::k_f1 + 2);
    case 'S': return ext(keys::k_f1 + 3);
    case 'Z': return ext(15);  // Shift+Tab
    case '~': break;
    default: return {};
  }
  switch (p1) {
    case 1:
    case 7: return ext(keys::k_home);
    case 2: return ext(keys::k_ins);
    case 3: return ext(keys::k_del);
    case 4:
    case 8: return ext(keys::k_end);
    case 5: return ext(keys::k_pgup);
    case 6: return ext(keys::k_pgdn);
    case 11:
    case 12:
    case 13:
    case 14:
    // 11 to 15 are F1 to F5. The numbering skips 16, so F6 to F10 start again from 17 below: 21
    // gives k_f1 + 9, which is F10.
    case 15: return ext(static_cast<unsigned char>(keys::k_f1 + p1 - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return ext(static_cast<unsigned char>(keys::k_f1 + 5 + p1 - 17));
    case 23: return ext(keys::k_f11);
    case 24: return ext(keys::k_f12);
    default: return {};
  }
}

// SS3: ESC O letter (application cursor keys, F1-F4 of xterm and tmux).
std::string ss3_key(char c) {
  switch (c) {
    case 'A': return ext(keys::k_up);
    case 'B': return ext(keys::k_down);
    case 'C': return ext(keys::k_right);
    case 'D': return ext(keys::k_left);
    case 'H': return ext(keys::k_home);
    case 'F': return ext(keys::k_end);
    case 'P': return ext(keys::k_f1);
    case 'Q': return ext(keys::k_f1 + 1);
    case 'R': return ext(keys::k_f1 + 2);
    case 'S': return ext(keys::k_f1 + 3);
    case 'M': return std::string(1, keys::k_enter);
    default: return {};
  }
}

// The length a character's first byte announces. A stray continuation byte counts as 1, so it is
// not kept waiting for more.
std::size_t utf8_length(unsigned char b) {
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

// Works on the front of buf_, which must not be empty. False means that more bytes are needed and
// nothing was changed; true means that the front was dealt with, though a sequence without a key
// of its own adds nothing to keys.
bool TerminalKeys::take_one(std::vector<std::string>& keys) {
  const auto b = static_cast<unsigned char>(buf_[0]);
  auto emit = [&](std::string key, std::size_t used) {
    if (!key.empty()) keys.push_back(std::move(key));
    buf_.erase(0, used);
    return true;
  };
  if (b == k_esc) {
    // A lone Esc may be the key or the start of a sequence; only flush decides for the key.
    if (buf_.size() < 2) return false;
    if (buf_[1] == 'O') {
      if (buf_.size() < 3) return false;
      return emit(ss3_key(buf_[2]), 3);
    }
    // Only the Esc is used up, so Alt+x arrives as Esc and then, on the next turn, x.
    if (buf_[1] != '[') return emit(std::string(1, keys::k_esc), 1);  // Esc, or Alt and a key
    // The Linux console's F1-F5: ESC [ [ A to E.
    if (buf_.size() >= 3 && buf_[2] == '[') {
      if (buf_.size() < 4) return false;
      const char c = buf_[3];
      return emit(c >= 'A' && c <= 'E' ? ext(static_cast<unsigned char>(keys::k_f1 + (c - 'A'))) : std::string(), 4);
    }
    for (std::size_t i = 2; i < buf_.size(); ++i) {
      const auto c = static_cast<unsigned char>(buf_[i]);
      // For ESC [ 5 ~ the final is at i = 3: the parameters are "5" and four bytes are used.
      if (c >= 0x40 && c <= 0x7E) return emit(csi_key(std::string_view(buf_).substr(2, i - 2), static_cast<char>(c)), i + 1);
      // The byte at i itself is kept and read afresh, so an Esc that breaks off one sequence can
      // begin the next.
      if (c < 0x20 || c > 0x3F || i >= k_longest_sequence) {
        // Not a sequence after all: the bytes so far are dropped.
        return emit({}, i);
      }
    }
    return false;
  }
  if (b >= 0x80) {
    const std::size_t n = utf8_length(b);
    if (buf_.size() < n) return false;
    std::size_t i = 0;
    const char32_t c = next_utf8(std::string_view(buf_).substr(0, n), i);
    const auto cp = cp437_from_unicode(c);
    // A character that code page 437 lacks, or has only below 0x80, gives no key, but its bytes
    // are still removed.
    return emit(cp && *cp >= 0x80 ? std::string(1, static_cast<char>(*cp)) : std::string(), i);
  }
  if (b == 0x7F) return emit(std::string(1, keys::k_backspace), 1);
  if (b == '\n') return emit(std::string(1, keys::k_enter), 1);
  // A single 0 must not pass as a key, since 0 is the first byte of an extended key, before its
  // scan code.
  if (b == 0) return emit({}, 1);  // Ctrl+Space and the like
  return emit(std::string(1, static_cast<char>(b)), 1);
}

void TerminalKeys::feed(std::string_view bytes, std::vector<std::string>& keys) {
  buf_.append(bytes);
  while (!buf_.empty() && take_one(keys)) {
  }
}

void TerminalKeys::flush(std::vector<std::string>& keys) {
  while (!buf_.empty()) {
    if (take_one(keys)) continue;
    // Only the Esc goes; the rest is taken as plain characters on the next turns, so a leftover
    // ESC [ gives Esc and then '['.
    if (buf_[0] == k_esc) {
      keys.emplace_back(1, keys::k_esc);
      buf_.erase(0, 1);
    } else {
      buf_.erase(0, 1);  // the rest of a character that never came
    }
  }
}

}  // namespace ky
