// The question pack reader: any text gives a pack or a list of faults, each with its place,
// never both; a good pack keeps every limit of the screens, and written out again as a pack
// it reads back to the same banks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_device.hpp"
#include "pack/pack.hpp"

namespace {

using ky::fuzz::expect;

void expect_fits(std::string_view text, int first_col, const char* what) {
  expect(first_col + static_cast<int>(text.size()) - 1 <= 78, what);
  for (const char ch : text) expect(static_cast<unsigned char>(ch) >= 0x20, "no control character");
}

void expect_within_screens(const ky::TopicBank& bank) {
  expect_fits(bank.title, 1, "title");
  expect(bank.underline.size() == bank.title.size() + 1, "underline one column wider on each side");
  for (const ky::Question& q : bank.questions) {
    expect(!q.lines.empty() && q.lines.size() + (q.hint ? 1 : 0) <= 11, "rows of the question screen");
    for (const std::string_view line : q.lines) expect_fits(line, 15, "question line");
    if (q.hint) expect_fits(*q.hint, 15, "hint");
    if (q.kind == ky::QuestionKind::choice) {
      for (const std::string_view option : q.options) expect_fits(option, 17, "option");
      expect(q.right_option >= 'a' && q.right_option <= 'c', "right letter a-c");
      continue;
    }
    expect(!q.accepted.empty(), "an accepted answer");
    for (const std::string_view a : q.accepted) expect(!a.empty() && a != "0", "a typable answer");
    expect_fits(q.shown_answer, 37, "shown answer");
  }
}

std::vector<std::string_view> sorted(std::vector<std::string_view> v) {
  std::sort(v.begin(), v.end());
  return v;
}

void expect_same(const ky::TopicBank& a, const ky::TopicBank& b) {
  expect(a.name == b.name && a.kind == b.kind && a.title == b.title && a.underline == b.underline, "same topic");
  for (std::size_t n = 0; n < a.questions.size(); ++n) {
    const ky::Question& x = a.questions[n];
    const ky::Question& y = b.questions[n];
    expect(x.lines == y.lines && x.hint == y.hint && x.options == y.options && x.right_option == y.right_option &&
               x.shown_answer == y.shown_answer && sorted(x.accepted) == sorted(y.accepted),
           "same question");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ky::PackReading r = ky::read_pack(std::string_view(reinterpret_cast<const char*>(data), size));
  expect(r.pack == nullptr || r.faults.empty(), "a pack or faults, never both");
  expect(r.pack != nullptr || !r.faults.empty(), "no pack without a fault");
  for (const ky::PackFault& f : r.faults) {
    expect(!f.message.empty() && f.line >= 1 && f.column >= 1, "every fault has its place");
  }
  if (!r.pack) return 0;
  expect(r.pack->menu_key >= 1 && r.pack->menu_key <= static_cast<int>(ky::k_topic_count), "a menu key of a topic");
  expect_within_screens(r.pack->single);
  expect_within_screens(r.pack->two_player);
  const ky::PackReading again = ky::read_pack(ky::export_pack(r.pack->menu_key, r.pack->single, r.pack->two_player));
  expect(again.pack != nullptr, "a good pack written out reads back");
  expect(again.pack->menu_key == r.pack->menu_key, "same menu key");
  expect_same(again.pack->single, r.pack->single);
  expect_same(again.pack->two_player, r.pack->two_player);
  return 0;
}
