// The keys of the keyboard queue, shared by the console, the key scripts and the front ends
// that make keys.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ky {

// A key as the keyboard queue of the old machine held it: the code page 437 byte of a
// character (Enter, Backspace, Tab and Esc among them), or for a function or cursor key byte 0
// and the key's scan code. No key at all is an empty std::optional<Key>.
struct Key {
  unsigned char byte = 0;  // the character; 0 for a function or cursor key
  unsigned char scan = 0;  // the scan code of a function or cursor key; 0 for a character

  static constexpr Key of(char byte) { return {static_cast<unsigned char>(byte), 0}; }
  static constexpr Key extended(unsigned char scan) { return {0, scan}; }
  [[nodiscard]] constexpr bool is_extended() const { return byte == 0; }
  friend constexpr bool operator==(Key, Key) = default;

  // Where keys travel as bytes (a packet of the front end's socket, the keys a program leaves
  // waiting for the next one), a key is its byte, or 0 and the scan code.
  [[nodiscard]] std::string bytes() const {
    return is_extended() ? std::string{'\0', static_cast<char>(scan)} : std::string(1, static_cast<char>(byte));
  }
  // The key that begins at bytes[i] of keys written one after another, moving i past it;
  // nothing for a 0 that ends the bytes, which begins no key.
  static std::optional<Key> next(std::string_view bytes, std::size_t& i) {
    const auto b = static_cast<unsigned char>(bytes[i++]);
    if (b != 0) return Key{b, 0};
    if (i >= bytes.size()) return std::nullopt;
    return extended(static_cast<unsigned char>(bytes[i++]));
  }
  // The key that is exactly these bytes, or nothing.
  static std::optional<Key> from_bytes(std::string_view bytes) {
    std::size_t i = 0;
    const std::optional<Key> key = bytes.empty() ? std::nullopt : next(bytes, i);
    if (i != bytes.size()) return std::nullopt;
    return key;
  }
};

// The bytes of the one-byte keys that are no characters, and the scan codes of the function and
// cursor keys.
namespace keys {
inline constexpr char k_backspace = 8;
inline constexpr char k_tab = 9;
inline constexpr char k_enter = 13;
inline constexpr char k_esc = 27;
inline constexpr unsigned char k_shift_tab = 15;
inline constexpr unsigned char k_f1 = 59;  // F1-F10 are 59-68
inline constexpr unsigned char k_f11 = 133;
inline constexpr unsigned char k_f12 = 134;
inline constexpr unsigned char k_home = 71;
inline constexpr unsigned char k_up = 72;
inline constexpr unsigned char k_pgup = 73;
inline constexpr unsigned char k_left = 75;
inline constexpr unsigned char k_right = 77;
inline constexpr unsigned char k_end = 79;
inline constexpr unsigned char k_down = 80;
inline constexpr unsigned char k_pgdn = 81;
inline constexpr unsigned char k_ins = 82;
inline constexpr unsigned char k_del = 83;
}  // namespace keys

}  // namespace ky
