// Text helpers of the console: upper-casing, numbers, parts of texts and the item rules
// shared by the line input and the text-file reader. All texts are code page 437 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

// The lines of a text, without their line ends ('\n'); a line end at the very end starts no
// further line, and an empty text has none.
std::vector<std::string_view> split_lines(std::string_view text);

// Changes a-z only; ä, ö and å stay as they are.
std::string upper(std::string_view text);

// A number as the console prints it: a blank or "-", up to 7 significant digits, no
// decimal point for whole numbers, one trailing blank: 5 gives " 5 ".
std::string format_number(float value);

// The value of the decimal number at the start of a text (0 when there is none).
double val(std::string_view text);

std::string right(std::string_view text, std::size_t n);
// n characters from position pos, counted from 1.
std::string mid(std::string_view text, std::size_t pos, std::size_t n);

// One item scanned from text at pos: blanks at its start skipped; a leading double quote
// takes the text up to the next double quote (or the end); otherwise the text up to the
// next comma or line end, trailing blanks removed. pos is left on what follows the item:
// after a closing quote and the blanks behind it, else on the comma, line end or end.
struct ScannedItem {
  std::string text;
  bool quoted = false;
};
ScannedItem scan_item(std::string_view text, std::size_t& pos);

// The one item of a typed line, or refused when a comma or anything else follows it.
struct LineItem {
  std::string item;
  bool refused = false;
};
LineItem line_item(std::string_view line);

}  // namespace ky
