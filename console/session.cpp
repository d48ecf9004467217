// The session's fields as text: the one parser and check of each kind, and the reader and
// writer of the whole session that console/session.def's rows give.
#include "console/session.hpp"

#include <charconv>
#include <limits>

#include "console/dos_date.hpp"
#include "console/platform.hpp"
#include "console/text.hpp"
#include "i18n/messages.hpp"

namespace ky {

namespace {

constexpr int k_largest_number = std::numeric_limits<int>::max();

// Decimal digits and nothing else, of at most `most`.
template <class Number>
std::optional<Number> whole(std::string_view text, Number most) {
  Number n = 0;
  // std::from_chars takes a minus sign for signed types, so "-5" has to be refused here; blanks
  // and a plus sign go the same way, and so does an empty text.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || n > most) return std::nullopt;
  return n;
}

std::string whole_number_wanted(std::string_view name, std::string_view text) {
  return filled(tr("%s wants a whole number from %d to %d, not %s"), std::string(name), 0, k_largest_number,
                std::string(text));
}

// Reads one field through its Kind. Empty text never reaches Kind::parse: unset and empty both
// mean none().
template <class Kind>
void read_field(typename Kind::type& field, const char* name, std::string (*variable)(const char*)) {
  const std::string text = variable(name);
  if (text.empty()) {
    field = Kind::none();
    return;
  }
  std::optional<typename Kind::type> value = Kind::parse(text);
  // fail() ends the program, so the move below can count on a value being there.
  if (!value) fail(Kind::malformed(name, text));
  field = std::move(*value);
}

// The reverse of read_field: none() becomes the empty text, which read_field turns back into
// none(). A count of 0 is therefore written as nothing, while descriptor 0 is written as "0",
// because its none() is -1. The write functions below may rely on not being given none().
template <class Kind>
std::string written(const typename Kind::type& value) {
  return value == Kind::none() ? std::string() : Kind::write(value);
}

}  // namespace

namespace session_kind {

// Only there so that read_field compiles for text and lines: their parse functions give a value
// for every text, so the message is not asked for.
std::string unchecked::malformed(std::string_view, std::string_view) { return {}; }

std::optional<DeviceKind> device::parse(std::string_view text) { return parse_device(text); }
std::string device::write(DeviceKind value) { return std::string(device_name(value)); }
std::string device::malformed(std::string_view name, std::string_view text) {
  std::string names;
  // The list comes from k_device_names, so a new device appears in the message by itself. The
  // nameless none is left out, which gives "headless, remote, page".
  for (const auto& [kind, device] : k_device_names) {
    if (kind != DeviceKind::none) names += (names.empty() ? "" : ", ") + std::string(device);
  }
  return filled(tr("%s wants one of the devices %s, not %s"), std::string(name), names, std::string(text));
}

std::optional<std::string> text::parse(std::string_view text) { return std::string(text); }
std::string text::write(const std::string& value) { return value; }

std::optional<std::vector<std::string>> lines::parse(std::string_view text) {
  std::vector<std::string> out;
  for (const std::string_view line : split_lines(text)) {
    if (!line.empty()) out.emplace_back(line);
  }
  return out;
}
// Ends each text with a line feed, the last one too; split_lines starts no further line after it,
// so no extra item comes back.
std::string lines::write(const std::vector<std::string>& value) {
  std::string out;
  for (const std::string& line : value) out += line + "\n";
  return out;
}

std::optional<std::string> date::parse(std::string_view text) {
  if (!valid_dos_date(text)) return std::nullopt;
  return std::string(text);
}
std::string date::write(const std::string& value) { return value; }
std::string date::malformed(std::string_view name, std::string_view text) {
  return filled(tr("%s wants a day from 1980 to 2099 as MM-DD-YYYY, for example 12-24-1996, not %s"),
                std::string(name), std::string(text));
}

std::optional<std::optional<std::uint64_t>> seed::parse(std::string_view text) {
  // The length is limited instead of the value: 19 nines still fit in 64 bits, whose largest
  // number, 18446744073709551615, has 20 digits. Leading zeros count towards the 19.
  if (text.size() > 19) return std::nullopt;
  const std::optional<std::uint64_t> n = whole(text, std::numeric_limits<std::uint64_t>::max());
  // This check can't be folded into the return below: an empty n would be wrapped as a present
  // value holding no seed, and read_field would take a malformed text for an unset one.
  if (!n) return std::nullopt;
  return n;
}
// Dereferences without a check, because written() hands over no empty seed.
std::string seed::write(const std::optional<std::uint64_t>& value) { return std::to_string(*value); }
std::string seed::malformed(std::string_view name, std::string_view text) {
  return filled(tr("%s wants a whole number from 0 to 9999999999999999999, not %s"), std::string(name),
                std::string(text));
}

// The field is a std::size_t but the limit is the largest int, the same range that
// whole_number_wanted names in its message.
std::optional<std::size_t> count::parse(std::string_view text) {
  return whole<std::size_t>(text, k_largest_number);
}
std::string count::write(std::size_t value) { return std::to_string(value); }
std::string count::malformed(std::string_view name, std::string_view text) { return whole_number_wanted(name, text); }

std::optional<int> number::parse(std::string_view text) { return whole(text, k_largest_number); }
std::string number::write(int value) { return std::to_string(value); }
std::string number::malformed(std::string_view name, std::string_view text) { return whole_number_wanted(name, text); }

std::optional<int> descriptor::parse(std::string_view text) { return number::parse(text); }
std::string descriptor::write(int value) { return std::to_string(value); }
std::string descriptor::malformed(std::string_view name, std::string_view text) {
  return whole_number_wanted(name, text);
}

// One bad line refuses the whole list, while empty lines are skipped: "3", an empty line and "5"
// give 3 and 5, but "3" and "x" give nothing.
std::optional<std::vector<int>> numbers::parse(std::string_view text) {
  std::vector<int> out;
  for (const std::string_view line : split_lines(text)) {
    if (line.empty()) continue;
    const std::optional<int> n = number::parse(line);
    if (!n) return std::nullopt;
    out.push_back(*n);
  }
  return out;
}
std::string numbers::write(const std::vector<int>& value) {
  std::string out;
  for (const int n : value) out += std::to_string(n) + "\n";
  return out;
}
std::string numbers::malformed(std::string_view name, std::string_view text) {
  return filled(tr("%s wants whole numbers from %d to %d, one a line, not %s"), std::string(name), 0,
                k_largest_number, std::string(text));
}

std::optional<std::string> hex::parse(std::string_view text) {
  constexpr std::string_view k_digits = "0123456789abcdefABCDEF";
  // The position in k_digits is the digit's value for 0-9 and a-f. A-F stand at 16 to 21, so 6 is
  // taken off: 'B' is found at 17 and gives 11.
  const auto digit = [&](char c) {
    const std::size_t at = k_digits.find(c);
    return at < 16 ? at : at - 6;  // npos stays out of range
  };
  // An odd length is refused first, so the loop may read text[i + 1] without a further check.
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const std::size_t high = digit(text[i]);
    const std::size_t low = digit(text[i + 1]);
    if (high > 15 || low > 15) return std::nullopt;
    // The first digit of a pair is the upper half of the byte: "4b" gives 4 * 16 + 11 = 75, the
    // letter K.
    out += static_cast<char>(high << 4 | low);
  }
  return out;
}
// Writes lower-case digits, upper half first, as parse reads them. The cast to unsigned char makes
// a byte above 127 count as 128 to 255 where char is signed.
std::string hex::write(const std::string& value) {
  static constexpr char k_digits[] = "0123456789abcdef";
  std::string out;
  for (const char c : value) {
    out += k_digits[(static_cast<unsigned char>(c) >> 4) & 15];
    out += k_digits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}
std::string hex::malformed(std::string_view name, std::string_view text) {
  return filled(tr("%s wants pairs of hexadecimal digits, not %s"), std::string(name), std::string(text));
}

std::optional<bool> flag::parse(std::string_view text) {
  // "0" is malformed too, not a way to say off; a switch is off when its variable is empty or
  // unset.
  if (text != "1") return std::nullopt;
  return true;
}
// The value can be ignored, since written() turns false into the empty text before it gets here.
std::string flag::write(bool) { return "1"; }
std::string flag::malformed(std::string_view name, std::string_view text) {
  return filled(tr("%s wants 1 or nothing, not %s"), std::string(name), std::string(text));
}

}  // namespace session_kind

// Each row of console/session.def expands to one read_field call, on the session itself or on its
// front_end, in the order of the rows. The first malformed variable ends the program, so later
// ones are not looked at. A new row is read here and written by session_variables without a change
// to either.
Session read_session(std::string (*variable)(const char* name)) {
  Session s;
#define KY_SESSION(field, name, kind) read_field<session_kind::kind>(s.field, name, variable);
#define KY_FRONT_END_OPTION(field, name, kind) read_field<session_kind::kind>(s.front_end.field, name, variable);
#include "console/session.def"
#undef KY_SESSION
#undef KY_FRONT_END_OPTION
  return s;
}

// Lists fields that are none as well, with empty text, so that whoever sets the variables can also
// clear those left over from an earlier session.
std::vector<std::pair<const char*, std::string>> session_variables(const Session& s) {
  return {
#define KY_SESSION(field, name, kind) {name, written<session_kind::kind>(s.field)},
#define KY_FRONT_END_OPTION(field, name, kind) {name, written<session_kind::kind>(s.front_end.field)},
#include "console/session.def"
#undef KY_SESSION
#undef KY_FRONT_END_OPTION
  };
}

}  // namespace ky
