/*
 * Turns a pupil's JSON message into a checked Join or Answer, or a Refusal that says why not, and
 * builds the JSON texts of the class channel. Reading goes from the size limit through the parse
 * to the kind in "t", then field by field through small helpers that give nothing for a missing,
 * mistyped or out-of-range value. The builders end in one dump helper, and both answer builders
 * share one field list. The secret comparison and the message allowance stand apart from the JSON;
 * only the allowance keeps state between calls.
 */
#include "classroom/class_protocol.hpp"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utf8proc.h>

namespace ky::classroom {

namespace {

using nlohmann::json;

// True for the C0 and C1 controls, DEL, the marks that change text direction and the byte order
// mark: characters that are invisible or could reorder the text around them.
bool shown_as_code(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// A text field of at most `limit` bytes, or nothing.
std::optional<std::string> text_field(const json& j, const char* name, std::size_t limit, bool may_be_empty = false) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  std::string s = it->get<std::string>();
  if (s.size() > limit || (s.empty() && !may_be_empty)) return std::nullopt;
  return s;
}

// A number written 3.0 is a float to the parser and gives nothing. An integer above the signed
// 64-bit range turns negative in the conversion, so a `low` of 0 or 1 refuses it too.
std::optional<std::int64_t> whole_field(const json& j, const char* name, std::int64_t low, std::int64_t high) {
  const auto it = j.find(name);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  const auto n = it->get<std::int64_t>();
  if (n < low || n > high) return std::nullopt;
  return n;
}

// A token or id: letters, digits, '-' and '_', so that it can never carry markup or controls.
bool plain_token(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// With `replace`, bytes that are not UTF-8 go out as U+FFFD; the default handler would throw
// instead.
std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

// Trims spaces and tabs at the ends, then copies the name code point by code point, writing those
// that shown_as_code picks as text: a BEL becomes "U+0007". A name that is empty or only blanks
// gives nothing.
std::optional<std::string> shown_name(std::string_view utf8) {
  std::size_t begin = utf8.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return std::nullopt;
  utf8 = utf8.substr(begin, utf8.find_last_not_of(" \t") - begin + 1);
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    utf8proc_int32_t code_point = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data() + i),
                                                     static_cast<utf8proc_ssize_t>(utf8.size() - i), &code_point);
    if (length <= 0) return std::nullopt;  // not UTF-8 (the channel's JSON reader refuses it first)
    i += static_cast<std::size_t>(length);
    const auto c = static_cast<char32_t>(code_point);
    // The limit counts code points of the trimmed input, so a control counts as one though it adds
    // six characters, and the result can be longer than the limit.
    if (++count > k_max_name_chars) return std::nullopt;
    if (shown_as_code(c)) {
      char code[12];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      out += code;
    } else {
      out.append(utf8.substr(start, i - start));
    }
  }
  return out;
}

std::variant<PupilMessage, Refusal> read_pupil_message(std::string_view text) {
  if (text.size() > k_max_message) return Refusal::too_large;
  // The false turns exceptions off: bad JSON comes back as a discarded value, tested on the next
  // line.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Refusal::not_json;
  const auto kind = text_field(j, "t", 16);
  if (!kind) return Refusal::unknown;
  if (*kind == "join") {
    // An empty code or name passes here: the code is only carried on, not compared, and an empty
    // name is refused below as Refusal::name rather than bad_field.
    const auto code = text_field(j, "code", 16, true);
    // A UTF-8 code point takes at most four bytes, so this byte limit refuses no name for its
    // letters; blanks at the ends do count towards it.
    const auto name = text_field(j, "name", k_max_name_chars * 4, true);
    const auto pupil = text_field(j, "pupil", k_max_token);
    if (!code || !name || !pupil || !plain_token(*pupil)) return Refusal::bad_field;
    const auto shown = shown_name(*name);
    if (!shown) return Refusal::name;
    return PupilMessage{Join{*code, *shown, *pupil}};
  }
  if (*kind == "answer") {
    Answer a;
    const auto id = text_field(j, "id", k_max_token);
    const auto topic = text_field(j, "topic", k_max_topic);
    const auto question = text_field(j, "question", k_max_question);
    const auto given = text_field(j, "given", k_max_given, true);
    const auto number = whole_field(j, "number", 1, k_max_number);
    const auto player = whole_field(j, "player", 0, 2);
    const auto ms = whole_field(j, "ms", 0, k_max_ms);
    const auto right = j.find("right");
    if (!id || !plain_token(*id) || !topic || !question || !given || !number || !player || !ms || right == j.end() ||
        !right->is_boolean()) {
      return Refusal::bad_field;
    }
    a.id = *id;
    a.topic = *topic;
    a.question = *question;
    a.given = *given;
    a.number = static_cast<int>(*number);
    a.player = static_cast<int>(*player);
    a.ms = *ms;
    a.right = right->get<bool>();
    return PupilMessage{a};
  }
  return Refusal::unknown;
}

namespace {
// Uses the names that read_pupil_message looks up, so a field renamed here must be renamed there.
// The callers add "t" and the ids.
json answer_fields(const Answer& a) {
  return {{"topic", a.topic}, {"number", a.number}, {"player", a.player}, {"question", a.question},
          {"given", a.given}, {"right", a.right},   {"ms", a.ms}};
}
}  // namespace

std::string joined_message(std::string_view code, std::string_view name) {
  return dumped({{"t", "joined"}, {"code", code}, {"name", name}});
}
std::string stored_message(std::string_view id) { return dumped({{"t", "stored"}, {"id", id}}); }
std::string not_stored_message(std::string_view id, std::string_view why) {
  return dumped({{"t", "not_stored"}, {"id", id}, {"why", why}});
}
std::string refused_message(Refusal why) { return dumped({{"t", "refused"}, {"why", refusal_name(why)}}); }
std::string pupil_message(std::int64_t pupil, std::string_view name) {
  return dumped({{"t", "pupil"}, {"pupil", pupil}, {"name", name}});
}
std::string answer_message(std::int64_t pupil, const Answer& a) {
  json j = answer_fields(a);
  j["t"] = "answer";
  j["pupil"] = pupil;
  j["id"] = a.id;
  return dumped(j);
}
std::string store_message(bool ok, std::string_view why) {
  return dumped({{"t", "store"}, {"ok", ok}, {"why", why}});
}
std::string join_message(const Join& j) {
  return dumped({{"t", "join"}, {"code", j.code}, {"name", j.name}, {"pupil", j.pupil}});
}
std::string answer_request(const Answer& a) {
  json j = answer_fields(a);
  j["t"] = "answer";
  j["id"] = a.id;
  return dumped(j);
}

bool same_secret(std::string_view a, std::string_view b) {
  // Every byte of the longer is looked at whatever the lengths, so that neither the place of the
  // first difference nor the length shows in the time.
  const std::size_t n = std::max(a.size(), b.size());
  // Differing lengths must count by themselves: the shorter text is padded with zero bytes below,
  // so "a" and "a" followed by a NUL would otherwise compare equal.
  unsigned diff = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned>(x ^ y);
  }
  return diff == 0;
}

// A token bucket: each message taken costs one token, and time gives them back at
// k_messages_per_second, up to k_burst_messages. A negative last_ms_ marks the first call, which
// has no elapsed time to count.
bool MessageAllowance::take(std::int64_t now_ms) {
  if (last_ms_ >= 0) {
    tokens_ = std::min<double>(k_burst_messages, tokens_ + static_cast<double>(now_ms - last_ms_) * k_messages_per_second / 1000.0);
  }
  // Moved on even when the message is then refused, since the time up to now is already in
  // tokens_; fractions stay there and add up over later calls.
  last_ms_ = now_ms;
  if (tokens_ < 1.0) return false;
  tokens_ -= 1.0;
  return true;
}

}  // namespace ky::classroom
