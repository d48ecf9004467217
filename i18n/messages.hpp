// The system's own messages in the player's language: what the launcher, the pack checker, the
// front end and kyplay say around the game. The game's screens never come through here; they
// are the old programs' texts, the same under every locale.
//
// English is the source text, marked where it is written with tr() or tr_n() (a number that
// chooses the form: "%d question", "%d questions"); the build extracts the marked texts with
// xgettext into a template and compiles the catalogues of po/ (po/fi.po) with msgfmt. At run
// time glibc's gettext picks the catalogue by LANGUAGE, LC_ALL, LC_MESSAGES and LANG, as every
// program does; C and locales without a catalogue give English. A message that holds values is
// a printf format, filled by filled(), so that a translation may put them in its own order
// (%2$s before %1$s).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace ky {

// The message in the language of the messages locale, or as written when none applies.
const char* tr(const char* english);
// The form for n of a message that counts something: `one` for n == 1 in English.
const char* tr_n(const char* one, const char* many, unsigned long n);
// Marks a text for the catalogue where it stands in a table, to be translated where it is used.
#define KY_N_(english) english

// Takes LC_MESSAGES and the characters of LC_CTYPE for the messages from the environment
// and finds the catalogues: in the first of the directories `locale_dirs` names
// (relative to this program's own directory, parted by ':') that exists, else in the system's.
// A program that never calls it speaks English.
void set_up_messages(std::string_view locale_dirs);

namespace messages_detail {
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline const char* value(const std::string& s) { return s.c_str(); }
inline const char* value(std::string_view s) = delete;  // not terminated: pass a std::string
inline const char* value(const char* s) { return s; }
template <class T>
  requires std::is_arithmetic_v<T>
T value(T n) {
  return n;
}
}  // namespace messages_detail

// A translated printf format filled with its values; std::string values are taken as %s.
template <class... Values>
std::string filled(const char* format, const Values&... values) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  return messages_detail::printed(format, messages_detail::value(values)...);
#pragma GCC diagnostic pop
}

}  // namespace ky
