// The key codes of the keyboard queue, shared by the console, the key scripts and the front
// ends that make keys.
#pragma once

#include <string>

namespace ky {

// Function and cursor keys arrive as two bytes: 0 and the scan code.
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
inline std::string extended(unsigned char scan) { return std::string{'\0', static_cast<char>(scan)}; }
}  // namespace keys

}  // namespace ky
