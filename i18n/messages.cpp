#include "i18n/messages.hpp"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef KY_GETTEXT
#include <langinfo.h>
#include <libintl.h>

#include <clocale>
#endif

namespace ky {

namespace {
// The catalogue's name: share/locale/LANGUAGE/LC_MESSAGES/kysymora.mo.
[[maybe_unused]] constexpr const char* k_domain = "kysymora";
}  // namespace

#ifdef KY_GETTEXT

const char* tr(const char* english) { return ::dgettext(k_domain, english); }

const char* tr_n(const char* one, const char* many, unsigned long n) { return ::dngettext(k_domain, one, many, n); }

void set_up_messages(std::string_view locale_dirs) {
  std::setlocale(LC_MESSAGES, "");
  // The messages come in the characters of the environment's locale, while the program's own
  // LC_CTYPE stays C: the window's X input and the terminal's drawing keep what they had.
  // (newlocale would spare the round trip, but in a static program it finds no locale.)
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    ::bind_textdomain_codeset(k_domain, ::nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, "C");
  }
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) return;
  while (!locale_dirs.empty()) {
    const std::size_t end = locale_dirs.find(':');
    const std::filesystem::path dir = (here / locale_dirs.substr(0, end)).lexically_normal();
    if (std::filesystem::is_directory(dir, ec)) {
      ::bindtextdomain(k_domain, dir.c_str());
      return;
    }
    locale_dirs.remove_prefix(end == std::string_view::npos ? locale_dirs.size() : end + 1);
  }
}

#else

// Without gettext (the page) the messages stay English.
const char* tr(const char* english) { return english; }
const char* tr_n(const char* one, const char* many, unsigned long n) { return n == 1 ? one : many; }
void set_up_messages(std::string_view) {}

#endif

namespace messages_detail {

std::string printed(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

}  // namespace messages_detail

}  // namespace ky
