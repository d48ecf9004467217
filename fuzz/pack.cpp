// The question pack reader: any text gives a pack or a list of faults, each with its place,
// never both; a good pack keeps every limit of the screens, also in the ten a game draws from
// a pool, every answer it accepts is right when the player types it and the same answer
// without its last letter, or with one more, is wrong, and written out again as a pack it
// reads back to the same banks, and in the checked form the page's two-player programs take
// to the same two-player game. Every question of a pool is drawn over enough games, a seed's
// games differ from each other and repeat. A topic made from the input, written as a pack and
// read, is the same topic; pasted as a word processor gives it (no-break spaces, decomposed
// letters) it reads as the same text; a character outside the game's set put into it is one
// fault at its exact line and column, and so is a run of more than 30 combining marks, long
// enough at times to take minutes where it were composed. Any text read as a checked form
// gives a pack or nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "fuzz/fuzz_device.hpp"
#include "pack/clean_text.hpp"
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

void expect_same(const ky::TopicBank& a, const ky::TopicBank& b, const char* what = "the same topic") {
  expect(a.name == b.name && a.kind == b.kind && a.title == b.title && a.underline == b.underline, what);
  for (std::size_t n = 0; n < a.questions.size(); ++n) {
    const ky::Question& x = a.questions[n];
    const ky::Question& y = b.questions[n];
    expect(x.lines == y.lines && x.hint == y.hint && x.options == y.options && x.right_option == y.right_option &&
               x.shown_answer == y.shown_answer && sorted(x.accepted) == sorted(y.accepted),
           what);
  }
}

// Keys typed one at a time as the program waits for them, as a player types: none is waiting
// when a choice prompt discards what was typed ahead.
class Typist final : public ky::Device {
 public:
  void type(std::string keys) {
    keys_ = std::move(keys);
    at_ = 0;
  }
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

// One console for all the answers typed at a bank's questions, as a console is dear to make in
// the fuzz build; a new one where keys ran out in the middle of a line.
class Judge {
 public:
  // The verdict on keys typed at the question's prompt, or nothing where they do not end it.
  std::optional<ky::Verdict> verdict_of(const ky::Question& q, std::string keys) {
    typist_.type(std::move(keys));
    if (!con_) con_ = std::make_unique<ky::Console>(typist_, "fuzz");
    try {
      return ky::read_answer(*con_, q);
    } catch (const ky::fuzz::Stop&) {
      con_.reset();
      return std::nullopt;
    }
  }

 private:
  Typist typist_;
  std::unique_ptr<ky::Console> con_;
};

bool accepts(const ky::Question& q, std::string_view typed) {
  // The line input drops the blanks around what was typed.
  const std::size_t start = typed.find_first_not_of(' ');
  typed = start == std::string_view::npos ? std::string_view()
                                          : typed.substr(start, typed.find_last_not_of(' ') - start + 1);
  return std::find(q.accepted.begin(), q.accepted.end(), typed) != q.accepted.end();
}

// As the player meets it: each accepted answer typed at the question's prompt, and the right
// letter pressed, is judged right; the answer without its last letter, or with a letter more,
// and the other letters are judged wrong, unless they are accepted too.
void expect_judged_as_typed(const ky::TopicBank& bank) {
  Judge judge;
  for (const ky::Question& q : bank.questions) {
    if (q.kind == ky::QuestionKind::choice) {
      for (const char letter : {'a', 'b', 'c'}) {
        const std::optional<ky::Verdict> verdict = judge.verdict_of(q, std::string(1, letter));
        expect(verdict == (letter == q.right_option ? ky::Verdict::right : ky::Verdict::wrong),
               "the right letter is right and the others wrong");
      }
      continue;
    }
    for (const std::string_view a : q.accepted) {
      expect(judge.verdict_of(q, std::string(a) + "\r") == ky::Verdict::right, "an accepted answer typed is right");
      for (const std::string& other : {std::string(a.substr(0, a.size() - 1)), std::string(a) + "x"}) {
        if (accepts(q, other) || other.find_first_not_of(' ') == std::string::npos || other == "0") continue;
        expect(judge.verdict_of(q, other + "\r") == ky::Verdict::wrong, "an answer a letter short or long is wrong");
      }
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

  // The input's next byte, or a filler when it is used up.
  unsigned next() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 7u * ++filler_; }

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

  std::string_view keep(std::string s) { return texts_.emplace_back(std::move(s)); }
  // Lower-case letters and blanks inside, no blank at either end.
  std::string_view word(std::size_t shortest, std::size_t longest) {
    const std::size_t n = shortest + next() % (longest - shortest + 1);
    std::string w;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned b = next();
      // The letters of code page 437 that a word processor may write decomposed: ä, ö, å.
      static constexpr char k_letters[] = "abcdefghijklmnopqrstuvwxyz\x84\x94\x86";
      w += (i > 0 && i + 1 < n && b % 7 == 0) ? ' ' : k_letters[b % 29];
    }
    return keep(std::move(w));
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
  unsigned filler_ = 0;
  std::deque<std::string> texts_;
};

// The pack's text as a word processor gives it: blanks as no-break spaces and the letters ä,
// ö and å as a letter and its combining mark, where the input's bytes choose.
std::string pasted(std::string_view text, MadeTopic& made) {
  static constexpr std::string_view k_blanks[] = {" ", "\u00A0", "\u202F"};
  static constexpr std::pair<std::string_view, std::string_view> k_decomposed[] = {
      {"ä", "a\u0308"}, {"ö", "o\u0308"}, {"å", "a\u030A"}, {"Ä", "A\u0308"}, {"Ö", "O\u0308"}, {"Å", "A\u030A"}};
  std::string out;
  // From blank to blank and letter to letter (the six all start with the byte 0xC3), the rest
  // copied whole: the fuzz build traces every comparison of a loop over each byte.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = std::min(text.size(), text.find_first_of(" \xC3", i));
    out += text.substr(i, next - i);
    i = next;
    if (i == text.size()) break;
    if (text[i] == ' ') {
      out += k_blanks[made.next() % 3];
      ++i;
      continue;
    }
    const auto letter = std::find_if(std::begin(k_decomposed), std::end(k_decomposed),
                                     [&](const auto& d) { return text.substr(i).starts_with(d.first); });
    if (letter != std::end(k_decomposed) && made.next() % 2 == 0) {
      out += letter->second;
      i += letter->first.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The line and column of a byte of the text, as an editor counts them: in characters from 1.
std::pair<int, int> place_of(std::string_view text, std::size_t byte) {
  int line = 1;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end < byte; end = text.find('\n', start)) {
    ++line;
    start = end + 1;
  }
  int column = 1;
  for (std::size_t i = start; i < byte; ++i) column += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
  return {line, column};
}

// A good pack's text with a character that the game's set lacks put into the first text of one
// of its lists, before a letter and never between a letter and its mark: that character is the
// one fault, at its own line and column.
void expect_exact_column(const std::string& text, MadeTopic& made) {
  std::vector<std::size_t> places;
  for (std::size_t list = text.find("[\""); list != std::string::npos; list = text.find("[\"", list + 1)) {
    for (std::size_t i = list + 2; i < text.size() && text[i] != '"'; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if ((byte & 0xC0) != 0x80 && byte != 0xCC) places.push_back(i);
    }
  }
  if (places.empty()) return;
  const std::size_t at = places[(made.next() * 256 + made.next()) % places.size()];
  const std::string spoilt = text.substr(0, at) + "€" + text.substr(at);
  const ky::PackReading r = ky::read_pack(spoilt);
  const auto [line, column] = place_of(spoilt, at);
  expect(r.faults.size() == 1 && r.faults[0].message.find("\"€\"") != std::string::npos,
         "a character outside the game's set is one fault");
  expect(r.faults[0].line == line && r.faults[0].column == column, "a fault's column is exact");
}

// The unit `times` times over, in a few steps: the fuzz build traces every step of a loop.
std::string repeated(std::string_view unit, std::size_t times) {
  std::string out(unit);
  while (out.size() < unit.size() * times) out += out;
  out.resize(unit.size() * times);
  return out;
}

// A comment that ends the text with a run of combining marks, each higher one before each
// lower one, so that composing must reorder them all: up to 30 the text is cleaned and reads as
// it did, more are one fault at the first mark. Now and then the run is up to 65,536 long:
// composed, that would take seconds, far beyond the fuzzer's timeout.
void expect_marks_bounded(const std::string& text, MadeTopic& made) {
  const unsigned a = made.next();
  const std::size_t count = made.next() % 64 == 0 ? 256u * (a + 1) : a % 64;
  const std::string marked = text + "# A" + repeated("\u0301", count / 2) + repeated("\u0316", count - count / 2);
  ky::CleanText clean;
  const std::optional<ky::PackFault> fault = ky::clean_pack_text(marked + "\n", clean);
  if (count <= 30) {
    expect(!fault && clean.text.starts_with(text), "30 combining marks in a row are allowed");
    return;
  }
  const auto [line, column] = place_of(marked, text.size() + 3);
  expect(fault && fault->line == line && fault->column == column &&
             fault->message.find(std::to_string(count)) != std::string::npos,
         "more than 30 combining marks in a row are one fault at the first");
}

// Over enough games every question of a pool is drawn, never twice in a game and in both
// wordings alike; each game of a seed's draws differs from the one before, and the same seed
// gives the same games.
void expect_pool_drawn(ky::Pack& pack, std::uint64_t seed) {
  const std::size_t n = pack.pool.size();
  if (n <= ky::k_questions) return;
  std::vector<const char*> ids;  // the questions by where their first line is kept
  for (const ky::Question& q : pack.pool) ids.push_back(q.lines.front().data());
  const auto game = [&](ky::QuestionDraw& draw) {
    ky::draw_questions(pack, draw);
    std::vector<std::size_t> drawn;
    for (std::size_t i = 0; i < ky::k_questions; ++i) {
      const auto at = std::find(ids.begin(), ids.end(), pack.single.questions[i].lines.front().data());
      expect(at != ids.end(), "a drawn question is one of the pool");
      drawn.push_back(static_cast<std::size_t>(at - ids.begin()));
      expect(pack.duel.questions[i].lines == pack.duel_pool[drawn.back()].lines,
             "the same question in the two-player wording");
    }
    return drawn;
  };
  ky::QuestionDraw draw(seed);
  ky::QuestionDraw again(seed);
  std::set<std::size_t> seen;
  std::vector<std::size_t> last;
  // A question misses a game with the chance 1 - 10/n: all of 5n games, about e^-50.
  for (std::size_t g = 0; g < 5 * n && seen.size() < n; ++g) {
    const std::vector<std::size_t> drawn = game(draw);
    expect(game(again) == drawn, "a seed's games repeat");
    expect(std::set<std::size_t>(drawn.begin(), drawn.end()).size() == drawn.size(), "no question twice in a game");
    expect(drawn != last, "each game draws anew");
    seen.insert(drawn.begin(), drawn.end());
    last = drawn;
  }
  expect(seen.size() == n, "every question of a pool is drawn over enough games");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    MadeTopic made(text);
    const std::string written = ky::export_pack(1, made.bank, made.bank);
    const ky::PackReading back = ky::read_pack(written);
    expect(back.pack != nullptr || made.untypable, "a topic of plain words written as a pack is a good pack");
    if (back.pack) {
      expect_judged_as_typed(back.pack->single);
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
      const std::string text = pasted(written, made);
      const ky::PackReading as_pasted = ky::read_pack(text);
      expect(as_pasted.pack != nullptr, "a good pack pasted is good");
      expect_same(as_pasted.pack->single, back.pack->single, "a pack pasted reads as the same text");
      expect_exact_column(text, made);
      expect_marks_bounded(written, made);
      // A pool of the same questions written again and again, of 20 to 40.
      if (const unsigned copies = made.next() % 4; copies != 0) {
        std::string pool = written;
        for (unsigned n = 0; n < copies; ++n) pool += written.substr(written.find("\n[[questions]]"));
        const ky::PackReading drawn = ky::read_pack(pool);
        expect(drawn.pack != nullptr, "a pool of good questions is a good pack");
        expect_pool_drawn(*drawn.pack, made.next());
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
  expect_judged_as_typed(r.pack->single);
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
  expect_pool_drawn(*r.pack, size);
  return 0;
}
