#include "i18n/messages.hpp"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef KY_GETTEXT
#include <langinfo.h>
#include <libintl.h>

#include <clocale>
#else
#include <emscripten.h>

#include <climits>
#include <map>
#include <string>
#include <utility>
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
    const char* codeset = ::nl_langinfo(CODESET);
    ::bind_textdomain_codeset(k_domain, codeset);
    // The C library's own texts (strerror's "Permission denied") fill our messages too; without
    // their codeset they would come converted to the C locale's ASCII, ä and ö as "?".
    ::bind_textdomain_codeset("libc", codeset);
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

// In the page the reader's language is the browser's, and the translations are the page's
// catalogue, looked up by the page (frontend/web/page/messages.js).
EM_JS(int, ky_page_text, (const char* one, const char* many, int n, int counted, char* out, int size), {
  const messages = window.kysymoraMessages;
  const english = UTF8ToString(one);
  let text = english;
  if (messages) text = counted ? messages.trN(english, UTF8ToString(many), n) : messages.tr(english);
  const needed = lengthBytesUTF8(text) + 1;
  if (needed <= size) stringToUTF8(text, out, size);
  return needed;
});

namespace {

// Each message as the page gave it, kept for the program's life as a catalogue's would be,
// by the English text's place and the number.
const char* page_text(const char* one, const char* many, unsigned long n, bool counted) {
  static std::map<std::pair<const char*, unsigned long>, std::string> texts;
  const auto key = std::make_pair(one, counted ? n : ULONG_MAX);
  if (const auto found = texts.find(key); found != texts.end()) return found->second.c_str();
  const int count = static_cast<int>(n > INT_MAX ? INT_MAX : n);
  std::string text(256, '\0');
  int needed = ky_page_text(one, many, count, counted, text.data(), static_cast<int>(text.size()));
  if (needed > static_cast<int>(text.size())) {
    text.assign(static_cast<std::size_t>(needed), '\0');
    needed = ky_page_text(one, many, count, counted, text.data(), needed);
  }
  text.resize(static_cast<std::size_t>(needed > 0 ? needed - 1 : 0));
  return texts.emplace(key, std::move(text)).first->second.c_str();
}

}  // namespace

const char* tr(const char* english) { return page_text(english, english, 0, false); }
const char* tr_n(const char* one, const char* many, unsigned long n) { return page_text(one, many, n, true); }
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
