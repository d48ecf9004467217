// A pupil's page's messages to the class server, whatever they hold. A message is read or
// refused by name, never a crash; an accepted answer written again reads back the same; an
// accepted name holds no character that a terminal, a board or a spreadsheet would obey.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "classroom/class_protocol.hpp"

namespace {

using namespace ky::classroom;

// No C0 or C1 control, no bidi control, no byte-order mark: each would have been a code.
bool plain_text(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x20 || b == 0x7F) return false;
    if (b == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) return false;
    for (const char* bad : {"\u061C", "\u200E", "\u200F", "\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u2066",
                            "\u2067", "\u2068", "\u2069", "\uFEFF"}) {
      if (s.substr(i).starts_with(bad)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = read_pupil_message(text);
  const auto* message = std::get_if<PupilMessage>(&read);
  if (message == nullptr) return 0;
  if (const auto* join = std::get_if<Join>(message)) {
    if (join->name.empty() || !plain_text(join->name)) std::abort();
    return 0;
  }
  const Answer& a = std::get<Answer>(*message);
  const auto again = read_pupil_message(answer_request(a));
  const auto* message_again = std::get_if<PupilMessage>(&again);
  if (message_again == nullptr) std::abort();
  const Answer& b = std::get<Answer>(*message_again);
  if (a.id != b.id || a.topic != b.topic || a.number != b.number || a.player != b.player || a.question != b.question ||
      a.given != b.given || a.right != b.right || a.ms != b.ms) {
    std::abort();
  }
  return 0;
}
