// The question pack reader: any text gives a pack or a list of faults, each with its place,
// never both; a good pack keeps every limit of the screens, also in the ten a game draws from
// a pool, every answer it accepts is right when the player types it, and written out again as
// a pack it reads back to the same banks, and in the checked form the page's two-player
// programs take to the same two-player game. A topic made from the input, written as a pack and
// read, is the same topic. Any text read as a checked form gives a pack or nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "fuzz/fuzz_device.hpp"
#include "pack/pack.hpp"
#include "quiz/answer.hpp"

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

// Keys typed one at a time as the program waits for them, as a player types: none is waiting
// when a choice prompt discards what was typed ahead.
class Typist final : public ky::Device {
 public:
  explicit Typist(std::string keys) : keys_(std::move(keys)) {}
  void present(const ky::VideoMemory&) override {}
  std::optional<ky::Key> poll_key(const ky::VideoMemory&) override { return std::nullopt; }
  ky::Key wait_key(const ky::VideoMemory&) override {
    if (at_ >= keys_.size()) throw ky::fuzz::Stop{};
    return ky::Key::of(keys_[at_++]);
  }
  void play(const ky::Note&) override {}
  void before_exit(const ky::VideoMemory&, int) override { throw ky::fuzz::Stop{true}; }

 private:
  std::string keys_;
  std::size_t at_ = 0;
};

// As the player meets it: each accepted answer typed at the question's prompt, and the right
// letter pressed, is judged right.
void expect_right_when_typed(const ky::TopicBank& bank) {
  for (const ky::Question& q : bank.questions) {
    std::vector<std::string> typed;
    if (q.kind == ky::QuestionKind::typed) {
      for (const std::string_view a : q.accepted) typed.push_back(std::string(a) + "\r");
    } else {
      typed.emplace_back(1, q.right_option);
    }
    for (const std::string& keys : typed) {
      Typist device(keys);
      ky::Console con(device, "fuzz");
      ky::Verdict verdict = ky::Verdict::wrong;
      try {
        verdict = ky::read_answer(con, q);
      } catch (const ky::fuzz::Stop&) {
      }
      expect(verdict == ky::Verdict::right, "an accepted answer typed is right");
    }
  }
}

// A topic made from the input's bytes: plain words, but for answers that may hold what a
// player cannot type as it stands (a comma, a quote, the glyph of a control code, "0"); a
// topic without those is a good pack.
class MadeTopic {
 public:
  explicit MadeTopic(std::string_view bytes) : bytes_(bytes) {
    bank.kind = next() % 2 == 0 ? ky::QuestionKind::typed : ky::QuestionKind::choice;
    bank.name = word(1, 19);
    const std::string_view title = word(1, 40);
    bank.title = keep(std::string(20, ' ') + std::string(title));
    bank.underline = keep(std::string(19, ' ') + std::string(title.size() + 2, '\xC4'));
    for (ky::Question& q : bank.questions) {
      q.kind = bank.kind;
      for (int n = 1 + next() % 3; n > 0; --n) q.lines.push_back(word(1, 64));
      if (q.kind == ky::QuestionKind::choice) {
        for (std::string_view& option : q.options) option = word(1, 62);
        q.right_option = static_cast<char>('a' + next() % 3);
        continue;
      }
      if (next() % 2 == 0) q.hint = word(1, 64);
      // Distinct words, each of its case forms, as the reader makes them.
      for (int n = 1 + next() % 3; n > 0; --n) q.accepted.push_back(answer(n));
      q.shown_answer = q.accepted.front();
    }
  }
  ky::TopicBank bank;
  bool untypable = false;  // an answer holds something a player cannot type as it stands

 private:
  std::string_view answer(int n) {
    static constexpr std::string_view k_hard[] = {",", "\"", " ", "\x0D", "\x08", "\x1B", "\x01"};
    std::string a(word(1, 20));
    const unsigned b = next();
    if (b % 5 == 0) {
      const std::string_view hard = k_hard[(b / 5) % std::size(k_hard)];
      a.insert((b / 40) % (a.size() + 1), hard);
      untypable = true;
    } else if (b % 17 == 1) {
      untypable = true;
      return keep("0");
    }
    return keep(a + std::to_string(n));
  }

  unsigned next() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 7u * ++filler_; }
  std::string_view keep(std::string s) { return texts_.emplace_back(std::move(s)); }
  // Lower-case letters and blanks inside, no blank at either end.
  std::string_view word(std::size_t shortest, std::size_t longest) {
    const std::size_t n = shortest + next() % (longest - shortest + 1);
    std::string w;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned b = next();
      w += (i > 0 && i + 1 < n && b % 7 == 0) ? ' ' : static_cast<char>('a' + b % 26);
    }
    return keep(std::move(w));
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
  unsigned filler_ = 0;
  std::deque<std::string> texts_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    const MadeTopic made(text);
    const ky::PackReading back = ky::read_pack(ky::export_pack(1, made.bank, made.bank));
    expect(back.pack != nullptr || made.untypable, "a topic of plain words written as a pack is a good pack");
    if (back.pack) {
      expect_right_when_typed(back.pack->single);
      // The reader adds each answer's other case forms; the made ones are among them.
      for (std::size_t n = 0; n < made.bank.questions.size(); ++n) {
        const ky::Question& q = made.bank.questions[n];
        const ky::Question& read = back.pack->single.questions[n];
        expect(q.lines == read.lines && q.hint == read.hint && q.options == read.options &&
                   q.right_option == read.right_option && q.shown_answer == read.shown_answer,
               "a topic written as a pack reads back the same");
        for (const std::string_view a : q.accepted) {
          expect(std::find(read.accepted.begin(), read.accepted.end(), a) != read.accepted.end(),
                 "a topic's answers written as a pack are accepted");
        }
      }
    }
  }
  (void)ky::read_checked_form(text);
  const ky::PackReading r = ky::read_pack(text);
  expect(r.pack == nullptr || r.faults.empty(), "a pack or faults, never both");
  expect(r.pack != nullptr || !r.faults.empty(), "no pack without a fault");
  for (const ky::PackFault& f : r.faults) {
    expect(!f.message.empty() && f.line >= 1 && f.column >= 1, "every fault has its place");
  }
  for (const ky::PackFault& w : r.warnings) {
    expect(!w.message.empty() && w.line >= 1 && w.column >= 1, "every warning has its place");
  }
  if (!r.pack) return 0;
  expect(r.pack->menu_key >= 1 && r.pack->menu_key <= static_cast<int>(ky::k_topic_count), "a menu key of a topic");
  expect_within_screens(r.pack->single);
  expect_within_screens(r.pack->duel);
  expect_right_when_typed(r.pack->single);
  const ky::PackReading again = ky::read_pack(ky::export_pack(r.pack->menu_key, r.pack->single, r.pack->duel));
  expect(again.pack != nullptr, "a good pack written out reads back");
  expect(again.pack->menu_key == r.pack->menu_key, "same menu key");
  expect_same(again.pack->single, r.pack->single);
  expect_same(again.pack->duel, r.pack->duel);
  const std::string form = ky::checked_form(*r.pack);
  const std::unique_ptr<ky::Pack> checked = ky::read_checked_form(form);
  expect(checked != nullptr && checked->menu_key == r.pack->menu_key, "a checked form reads back");
  expect_same(checked->duel, r.pack->duel);
  expect(checked->duel_pool.size() == r.pack->duel_pool.size(), "the whole pool in the checked form");
  expect(ky::checked_form(*checked) == form, "a checked form's checked form is itself");
  // The ten a game draws from a pool keep the screens as well.
  ky::QuestionDraw draw(size);
  ky::draw_questions(*r.pack, draw);
  expect_within_screens(r.pack->single);
  expect_within_screens(r.pack->duel);
  return 0;
}
