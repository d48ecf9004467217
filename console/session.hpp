// How the launcher set up this run: which device, the key script and shots of a headless
// run, the date to use. It travels from program to program (console/platform.hpp),
// so that the whole chain of programs that replace each other shares it; the game never
// reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ky {

// The device the programs of a session open (console/device.cpp).
enum class DeviceKind {
  none,      // no session: a program started by hand
  headless,  // no screen and no sound: keys from a script, screens into shots
  remote,    // the front end's window or terminal, at the other end of a socket
  page,      // the web page
};

// The names of the devices where the session travels as text; none has the empty name.
inline constexpr std::pair<DeviceKind, std::string_view> k_device_names[] = {
    {DeviceKind::none, ""},
    {DeviceKind::headless, "headless"},
    {DeviceKind::remote, "remote"},
    {DeviceKind::page, "page"},
};

constexpr std::string_view device_name(DeviceKind kind) {
  for (const auto& [k, name] : k_device_names) {
    if (k == kind) return name;
  }
  return {};
}

// The device of that name, or nothing when no device has it.
constexpr std::optional<DeviceKind> parse_device(std::string_view name) {
  for (const auto& [kind, n] : k_device_names) {
    if (n == name) return kind;
  }
  return std::nullopt;
}

// The kinds of the session's fields (console/session.def), each with one parser and one check.
// A kind gives the type of its fields (`type`) and their value where the variable is unset or
// empty (`none()`); it parses any other text, which gives nothing where the text is malformed,
// writes any value but none(), and words the refusal of a malformed text given the variable's
// (or an option's) name and the text (`malformed`).
namespace session_kind {

// Every text is good.
struct unchecked {
  static std::string malformed(std::string_view name, std::string_view text);
};

struct device {
  using type = DeviceKind;
  static type none() { return DeviceKind::none; }
  static std::optional<type> parse(std::string_view text);
  static std::string write(type value);
  static std::string malformed(std::string_view name, std::string_view text);
};

struct text : unchecked {
  using type = std::string;
  static type none() { return {}; }
  static std::optional<type> parse(std::string_view text);
  static std::string write(const type& value);
};

// Texts one a line; an empty line is none.
struct lines : unchecked {
  using type = std::vector<std::string>;
  static type none() { return {}; }
  static std::optional<type> parse(std::string_view text);
  static std::string write(const type& value);
};

// A day a DOS clock can hold, as "mm-dd-yyyy" (console/dos_date.hpp).
struct date {
  using type = std::string;
  static type none() { return {}; }
  static std::optional<type> parse(std::string_view text);
  static std::string write(const type& value);
  static std::string malformed(std::string_view name, std::string_view text);
};

// Up to 19 decimal digits, as --seed takes them.
struct seed {
  using type = std::optional<std::uint64_t>;
  static type none() { return std::nullopt; }
  static std::optional<type> parse(std::string_view text);
  static std::string write(const type& value);
  static std::string malformed(std::string_view name, std::string_view text);
};

// A whole number from 0 to the largest int: a count, a number, a descriptor (none: -1), and
// numbers one a line.
struct count {
  using type = std::size_t;
  static type none() { return 0; }
  static std::optional<type> parse(std::string_view text);
  static std::string write(type value);
  static std::string malformed(std::string_view name, std::string_view text);
};

struct number {
  using type = int;
  static type none() { return 0; }
  static std::optional<type> parse(std::string_view text);
  static std::string write(type value);
  static std::string malformed(std::string_view name, std::string_view text);
};

struct descriptor {
  using type = int;
  static type none() { return -1; }
  static std::optional<type> parse(std::string_view text);
  static std::string write(type value);
  static std::string malformed(std::string_view name, std::string_view text);
};

struct numbers {
  using type = std::vector<int>;
  static type none() { return {}; }
  static std::optional<type> parse(std::string_view text);
  static std::string write(const type& value);
  static std::string malformed(std::string_view name, std::string_view text);
};

// Bytes, as pairs of hexadecimal digits in the variable.
struct hex {
  using type = std::string;
  static type none() { return {}; }
  static std::optional<type> parse(std::string_view text);
  static std::string write(const type& value);
  static std::string malformed(std::string_view name, std::string_view text);
};

// A switch: "1" when it is on.
struct flag {
  using type = bool;
  static type none() { return false; }
  static std::optional<type> parse(std::string_view text);
  static std::string write(type value);
  static std::string malformed(std::string_view name, std::string_view text);
};

}  // namespace session_kind

// The fields are the rows of console/session.def, where each is described.
struct FrontEndOptions {
#define KY_SESSION(field, name, kind)
#define KY_FRONT_END_OPTION(field, name, kind) session_kind::kind::type field = session_kind::kind::none();
#include "console/session.def"
#undef KY_SESSION
#undef KY_FRONT_END_OPTION
  bool operator==(const FrontEndOptions&) const = default;
};

struct Session {
#define KY_SESSION(field, name, kind) session_kind::kind::type field = session_kind::kind::none();
#define KY_FRONT_END_OPTION(field, name, kind)
#include "console/session.def"
#undef KY_SESSION
#undef KY_FRONT_END_OPTION
  FrontEndOptions front_end;
  bool operator==(const Session&) const = default;
};

// On the desktop the session travels in these environment variables: the platform file
// reads and writes them, the launcher and the front end set them for the programs they start.
namespace session_env {
#define KY_SESSION(field, name, kind) inline constexpr const char* k_##field = name;
#define KY_FRONT_END_OPTION(field, name, kind) inline constexpr const char* k_front_end_##field = name;
#include "console/session.def"
#undef KY_SESSION
#undef KY_FRONT_END_OPTION
}  // namespace session_env

// The session from its variables: `variable` gives the text of the variable of that name,
// empty where it is unset. A malformed variable ends the program (fail(), console/platform.hpp)
// with a message that names it: a program started by hand with a session of its own.
Session read_session(std::string (*variable)(const char* name));

// Every variable of the session with its text, empty where the field is none.
std::vector<std::pair<const char*, std::string>> session_variables(const Session& s);

// Writes the session into this process's environment, for the programs it starts (desktop
// only; empty fields are removed).
void export_session(const Session& s);

}  // namespace ky
