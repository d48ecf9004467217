/*
 * Splits, cuts and scans texts, and turns numbers into text and back. The functions keep no state;
 * scan_item alone hands a position back to its caller, and line_item builds on it to judge whether
 * a typed line held exactly one item. Bytes are compared with plain ASCII characters, so no locale
 * decides what counts as a letter, a digit or a blank here.
 */
#include "console/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ky {

// The lines are views into text, which must outlive them. Empty lines in the middle are kept and a
// '\r' stays in its line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    // Without a further line feed, find gives npos, the largest std::size_t, and std::min turns
    // that into the end of the text.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string format_number(float value) {
  std::string out = value < 0 ? "-" : " ";
  if (value == 0) return " 0 ";
  // Seven significant digits, as a single-precision value holds them.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(value)));
  // buf is "d.dddddde±XX".
  std::string digits;
  digits += buf[0];
  // Skips the point at buf[1]; the six decimals fill buf[2] to buf[7], the 'e' is buf[8], and the
  // signed exponent starts at buf[9].
  digits.append(buf + 2, 6);
  int exponent = std::atoi(buf + 9);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int sig = static_cast<int>(digits.size());
  // Fixed-point when the number fits in seven digits written out without an exponent.
  const bool fixed = exponent >= 0 ? exponent < 7 : (-exponent - 1) + sig <= 7;
  // 1234.5 has digits "12345" and exponent 3, so the point goes after four digits: " 1234.5 ".
  // 0.05 has one digit and one zero after the point: " .05 ", with no 0 before it. 10000000 has
  // exponent 7 and gives " 1E+07 ".
  if (fixed) {
    if (exponent >= 0) {
      if (sig <= exponent + 1) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - sig), '0');
      } else {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(exponent + 1));
      }
    } else {
      out += '.';
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    }
  } else {
    out += digits[0];
    if (sig > 1) {
      out += '.';
      out += digits.substr(1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
  }
  out += ' ';
  return out;
}

// Collects a sign, digits and one point before calling std::strtod, which by itself would also
// read exponents, hexadecimal and "inf". So "1E5" gives 1 and "12.5.3" gives 12.5; a lone sign
// gives 0.
double val(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

std::string right(std::string_view text, std::size_t n) {
  // The comparison comes first because text.size() - n would wrap round for a larger n.
  return std::string(n >= text.size() ? text : text.substr(text.size() - n));
}

std::string mid(std::string_view text, std::size_t pos, std::size_t n) {
  // substr throws for a start past the end, so such positions give an empty text here; an n that
  // is too large is simply cut off at the end.
  if (pos == 0 || pos > text.size()) return {};
  return std::string(text.substr(pos - 1, n));
}

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_item(char c) { return c == ',' || c == '\r' || c == '\n'; }
}  // namespace

// An unquoted item leaves pos on the comma, so a caller reading several items must step over it,
// or the next scan gives an empty item at the same place.
ScannedItem scan_item(std::string_view text, std::size_t& pos) {
  ScannedItem item;
  while (pos < text.size() && is_blank(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '"') {
    item.quoted = true;
    const std::size_t close = text.find('"', pos + 1);
    const std::size_t end = close == std::string_view::npos ? text.size() : close;
    item.text = std::string(text.substr(pos + 1, end - pos - 1));
    pos = close == std::string_view::npos ? text.size() : close + 1;
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    return item;
  }
  const std::size_t start = pos;
  while (pos < text.size() && !ends_item(text[pos])) ++pos;
  // Trims with an index of its own, so that pos stays on the terminator: "  ab  ,c" gives "ab"
  // with pos 6.
  std::size_t end = pos;
  while (end > start && is_blank(text[end - 1])) --end;
  item.text = std::string(text.substr(start, end - start));
  return item;
}

LineItem line_item(std::string_view line) {
  // A typed line has no line end of its own; line feeds in it count as blanks at its start.
  std::size_t pos = 0;
  while (pos < line.size() && (is_blank(line[pos]) || line[pos] == '\n')) ++pos;
  ScannedItem item = scan_item(line, pos);
  // Whatever scan_item left over refuses the line: "a,b" is refused and so is a quoted text with a
  // word behind it, while "a b" is one item.
  LineItem out{std::move(item.text), pos < line.size()};
  return out;
}

}  // namespace ky
