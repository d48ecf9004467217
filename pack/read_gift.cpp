// The GIFT reader: Moodle's text format of questions, as a teacher's question bank is exported
// from Moodle. A short answer {=Aasiassa =aasiassa} is a typed question with those accepted
// answers; one right option of three, {=Kuusi ~Koivu ~Tammi}, a choice question. The kinds of
// question the game cannot play are refused, each with its reason, where they stand.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "console/cp437.hpp"
#include "i18n/messages.hpp"
#include "console/message_text.hpp"
#include "pack/clean_text.hpp"
#include "pack/formats.hpp"

namespace ky {

namespace {

using detail::PlacedText;

// The characters that a backslash makes plain text. unescaped() also takes a doubled backslash and
// `\n`; before any other character the backslash stays in the text.
constexpr std::string_view k_escaped = "~=#{}:";

struct Answer {
  char mark = 0;  // '=' or '~'
  // The number between percent signs, empty when none is written. A weight of 100 makes an answer
  // right even after "~".
  std::optional<int> weight;
  PlacedText text;
  bool feedback = false;
};

// read() cuts the text into blocks at blank lines and category lines, and flush() hands each block
// to read_question(), which adds either one question or one fault. Lines "// kysymora:" are taken
// on the way and wait in `pending_` or `pack_fields`. The public fields are the result, complete
// once read() returns. The text and its places are held by reference, so both must outlive the
// reader unchanged.
class GiftReader {
 public:
  GiftReader(const std::string& text, const std::vector<SourcePlace>& places) : s_(text), places_(places) {}

  std::vector<PackFault> faults;
  std::vector<PackFault> warnings;
  std::vector<WrittenValue> questions;
  std::vector<WrittenField> pack_fields;  // from the lines "// kysymora:" of the pack's fields
  PlacedText category;
  PlacedText own_name;  // "// kysymora: name = ...", over $CATEGORY wherever it stands
  // The number, from 1, of the first question of each kind among those accepted, with 0 for none.
  // read_gift() hands both to mixed_kinds().
  std::size_t first_typed = 0;
  std::size_t first_choice = 0;

  void read() {
    // npos means that no block is open. A block opens at its first line that is neither blank,
    // comment nor category.
    std::size_t block_start = std::string::npos;
    for (std::size_t start = 0; start <= s_.size();) {
      std::size_t end = s_.find('\n', start);
      if (end == std::string::npos) end = s_.size();
      const std::string_view line = std::string_view(s_).substr(start, end - start);
      const std::size_t first = line.find_first_not_of(" \t\r");
      const std::string_view body = first == std::string_view::npos ? std::string_view() : line.substr(first);
      // This test must come before the one for "//", which would take the line as a plain comment.
      // The 12 below is the length of this prefix, as 10 is that of "$CATEGORY:".
      if (body.starts_with("// kysymora:")) {
        read_directive(start + first + 12, end);
      } else if (body.starts_with("//")) {
        // A comment line ends nothing: a question may go on below it.
      } else if (body.starts_with("$CATEGORY:")) {
        // The category line ends a block as a blank line does, so the question above it is read
        // first.
        flush(block_start, start);
        block_start = std::string::npos;
        read_category(start + first + 10, end);
      } else if (body.empty()) {
        flush(block_start, start);
        block_start = std::string::npos;
      } else if (block_start == std::string::npos) {
        block_start = start;
      }
      // Recorded after read_directive() has run: unescaped() skips recorded comments, so a
      // directive inside a block would otherwise read its own value as empty. Comments above a
      // block need no record, since the block starts below them. The range leaves out the line
      // break, which still parts the words on either side.
      if (body.starts_with("//") && block_start != std::string::npos) comments_.emplace_back(start, end);
      start = end + 1;
    }
    // The last question may end with the file instead of a blank line.
    flush(block_start, s_.size());
  }

 private:
  const std::string& s_;
  const std::vector<SourcePlace>& places_;
  std::vector<std::pair<std::size_t, std::size_t>> comments_;  // in the block being read
  std::vector<WrittenField> pending_;  // the next question's fields from "// kysymora:" lines

  SourcePlace at(std::size_t i) const { return places_[std::min(i, places_.size() - 1)]; }

  void fault(std::size_t i, std::string message) { faults.push_back({at(i).line, at(i).column, std::move(message)}); }

  bool in_comment(std::size_t i) const {
    for (const auto& [from, to] : comments_) {
      if (i >= from && i < to) return true;
    }
    return false;
  }

  // "// kysymora: FIELD = VALUE": a field that GIFT has no place for, as the GIFT writer writes
  // it. A field of the pack's stands for the pack; a question's for the question below it.
  void read_directive(std::size_t from, std::size_t to) {
    const std::size_t equals = s_.find('=', from);
    // The search runs on past the line, so an "=" found in a later line counts as missing here.
    if (equals == std::string::npos || equals >= to) {
      fault(from, tr("a line \"// kysymora:\" says FIELD = VALUE"));
      return;
    }
    std::string name(s_.substr(from, equals - from));
    // For a name of blanks only, the search gives npos and this clears the string; in the next
    // line npos + 1 wraps to 0, which is valid on an empty string.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    // With no value on the last line of the file the search gives npos, and the minimum makes it
    // an empty range at the line's end.
    const std::size_t value_from = std::min(s_.find_first_not_of(' ', equals + 1), to);
    const PlacedText text = detail::trimmed(unescaped(value_from, to));
    const SourcePlace place = at(value_from);
    static constexpr std::string_view k_numbers[] = {"menu_key", "title_centre", "title_column"};
    static constexpr std::string_view k_texts[] = {"name", "title", "hint", "shown_answer", "two_player.hint",
                                                   "two_player.shown_answer"};
    WrittenValue value;
    if (std::find(std::begin(k_numbers), std::end(k_numbers), name) != std::end(k_numbers)) {
      char* end = nullptr;
      const long n = std::strtol(text.text.c_str(), &end, 10);
      // strtol stops at the first character that is no digit, so `end` must have reached the end
      // of the text: "12" passes, "12x" is refused. Empty text is tested by itself, because there
      // `end` is at the terminator too.
      if (text.text.empty() || *end != '\0') {
        fault(value_from, filled(tr("%s must be a whole number"), in_quotes(name)));
        return;
      }
      value = detail::number_value(n, place);
    } else if (name == "exact_case") {
      value.kind = WrittenValue::Kind::boolean;
      value.at = place;
      // Just the word "true" turns the field on; other text reads as false.
      value.truth = text.text == "true";
    } else if (name == "two_player.lines") {
      std::vector<WrittenValue> lines;
      for (const PlacedText& line : detail::screen_lines(text)) lines.push_back(detail::text_value(line, place));
      value = detail::list_value(std::move(lines), place);
    } else if (std::find(std::begin(k_texts), std::end(k_texts), name) != std::end(k_texts)) {
      value = detail::text_value(text, place);
    } else {
      fault(from, filled(tr("there is no field %s"), in_quotes(name)));
      return;
    }
    // The name is kept apart from `pack_fields` because read_gift() passes it to
    // add_topic_fields() in place of the category.
    if (name == "name") {
      own_name = text;
    } else if (name == "menu_key" || name == "title" || name == "title_centre" || name == "title_column") {
      pack_fields.push_back({name, at(from), std::move(value)});
    } else {
      // Waits for flush(). A directive may stand above its question or among its lines, since the
      // question is read only when its block ends.
      pending_.push_back({name, at(from), std::move(value)});
    }
  }

  void read_category(std::size_t from, std::size_t to) {
    std::string_view name = std::string_view(s_).substr(from, to - from);
    // Moodle's categories are paths, "$course$/top/Maanosat": the last part names the pack.
    const std::size_t slash = name.rfind('/');
    // `slash` counts from the start of `name`, so `from` is added to get back to a position in the
    // text.
    const std::size_t begin = slash == std::string_view::npos ? from : from + slash + 1;
    PlacedText text;
    for (std::size_t i = begin; i < to;) text.add_char(s_, i, places_);
    // A later category line replaces an earlier one, and read_gift() looks at it after the whole
    // text is read, so the last one names the pack.
    category = detail::trimmed(text);
  }

  // The text from `i` to `to` with GIFT's escapes resolved and line breaks as blanks; `\n` is
  // a line break of its own.
  PlacedText unescaped(std::size_t i, std::size_t to) const {
    PlacedText out;
    while (i < to) {
      if (in_comment(i)) {
        // Goes to the line break and not past it, so the break becomes a blank below and the words
        // around the comment stay apart.
        i = s_.find('\n', i);
        if (i == std::string::npos) break;
        continue;
      }
      // A backslash that is the last character of the range has nothing to escape and is copied as
      // it is.
      if (s_[i] == '\\' && i + 1 < to) {
        const char next = s_[i + 1];
        if (k_escaped.find(next) != std::string_view::npos || next == '\\') {
          // The pair becomes one character with the backslash's place: `\{` gives "{" where the
          // backslash stands.
          out.add(std::string(1, next), at(i));
          i += 2;
          continue;
        }
        if (next == 'n') {
          out.add("\n", at(i));
          i += 2;
          continue;
        }
      }
      // The file's own line breaks only wrap the text, so they become blanks.
      if (s_[i] == '\n' || s_[i] == '\r' || s_[i] == '\t') {
        out.add(" ", at(i));
        ++i;
        continue;
      }
      out.add_char(s_, i, places_);
    }
    return out;
  }

  // The first of `chars` at or after `i` that stands unescaped and outside comments.
  std::size_t find_unescaped(std::size_t i, std::size_t to, std::string_view chars) const {
    for (; i < to; ++i) {
      if (s_[i] == '\\') {
        // With the loop's own step this passes both the backslash and the character after it, so
        // `\}` does not close the answers.
        ++i;
        continue;
      }
      if (chars.find(s_[i]) != std::string_view::npos && !in_comment(i)) return i;
    }
    return std::string::npos;
  }

  void flush(std::size_t from, std::size_t to) {
    // With no block open the waiting fields must survive: a blank line between a "// kysymora:"
    // line and its question comes through here, and clearing would lose them.
    if (from == std::string::npos) return;
    read_question(from, to);
    comments_.clear();
    // Cleared for a refused question as well, so its hint does not pass to the next one.
    pending_.clear();
  }

  static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  std::size_t skip_blanks(std::size_t i, std::size_t to) const {
    while (i < to && (is_blank(s_[i]) || in_comment(i))) ++i;
    return i;
  }

  void read_question(std::size_t from, std::size_t to) {
    // Accepted and refused questions together give the number, so each return with a fault must
    // raise `faults_questions_` once. After two accepted and one refused, this is question 4.
    const std::size_t n = questions.size() + faults_questions_ + 1;
    const std::string where = filled(tr("question %zu: "), n);
    std::size_t i = skip_blanks(from, to);
    if (std::string_view(s_).substr(i, to - i).starts_with("::")) {
      // The name between the two "::" is only skipped. The search is not bound by the block, so an
      // end found beyond `to` counts as not closed.
      const std::size_t close = s_.find("::", i + 2);
      if (close == std::string::npos || close >= to) {
        fault(i, where + tr("the question's name \"::\" is not closed by \"::\""));
        ++faults_questions_;
        return;
      }
      i = skip_blanks(close + 2, to);
    }
    // Stays empty when no marker stands here; as_plain() then leaves the text as it is.
    std::string_view format;
    for (const std::string_view marker : {"[plain]", "[moodle]", "[markdown]", "[html]"}) {
      if (std::string_view(s_).substr(i, to - i).starts_with(marker)) {
        format = marker;
        i += marker.size();
        break;
      }
    }
    const std::size_t open = find_unescaped(i, to, "{");
    if (open == std::string::npos) {
      fault(i, where + tr("a text without answers in braces {…}, which Moodle shows as a description: the game "
                          "only asks questions"));
      ++faults_questions_;
      return;
    }
    const std::size_t close = find_unescaped(open + 1, to, "}");
    if (close == std::string::npos) {
      fault(open, where + tr("the answers' \"{\" is not closed by \"}\" before the blank line that ends the question"));
      ++faults_questions_;
      return;
    }
    PlacedText text = unescaped(i, open);
    const PlacedText after = detail::trimmed(unescaped(close + 1, to));
    if (!after.text.empty()) {
      // Moodle's missing word: the answers stand where the word is missing.
      text = detail::trimmed(text);
      // "Suomen {=Helsinki} on kaupunki" becomes "Suomen _____ on kaupunki". The gap takes the
      // place of the brace.
      text.add(" _____ ", at(open));
      text.text += after.text;
      text.at.insert(text.at.end(), after.at.begin(), after.at.end());
    }
    // After "[plain]" the text stands as written, blanks before it too.
    text = format == "[plain]" ? trimmed_end(text) : as_plain(detail::trimmed(text), format);

    const std::size_t body = skip_blanks(open + 1, close);
    const std::string_view inside = std::string_view(s_).substr(body, close - body);
    std::string_view bare = inside;
    while (!bare.empty() && is_blank(bare.back())) bare.remove_suffix(1);
    // Feedback is cut off before the comparison, so {TRUE#Oikein} is still known as a true/false
    // question.
    const std::string_view truth = bare.substr(0, bare.find('#'));
    // Must come first: the tests below look at the first character, and an empty view has none.
    if (bare.empty()) {
      return refuse(open, where + tr("an essay question ({}): the game cannot judge a free answer"));
    }
    if (bare.front() == '#') {
      return refuse(open, where + tr("a numeric question ({#…}): the game compares answers as written; write the "
                                     "number as a short answer, {=7}"));
    }
    if (truth == "T" || truth == "F" || truth == "TRUE" || truth == "FALSE") {
      return refuse(open, where + tr("a true/false question: the game asks for a typed answer or one of three "
                                     "options; write it as a choice of three or a short answer"));
    }
    // The loop below depends on this: it takes the character at `a` for the mark without a test.
    // Later rounds start at a mark or at the closing brace, because they begin where
    // find_unescaped() stopped.
    if (bare.front() != '=' && bare.front() != '~') {
      return refuse(body, where + tr("an answer starts with \"=\" (right) or \"~\" (wrong)"));
    }
    std::vector<Answer> answers;
    bool feedback = false;
    // In {=Kuusi ~Koivu#Ei ~Tammi} the first answer ends at "~". The second ends at "#", its
    // feedback "Ei" is passed over up to the next "~", and the third runs to the brace.
    for (std::size_t a = body; a < close;) {
      Answer answer;
      answer.mark = s_[a];
      std::size_t text_from = a + 1;
      if (s_[text_from] == '%') {
        const std::size_t end = s_.find('%', text_from + 1);
        if (end != std::string::npos && end < close) {
          // atoi stops at the second percent sign, and at a decimal point: %-50% gives -50,
          // %33.333% gives 33. Without a second sign before the brace, the "%" is part of the
          // answer's text.
          answer.weight = std::atoi(s_.c_str() + text_from + 1);
          text_from = end + 1;
        }
      }
      const std::size_t next = find_unescaped(text_from, close, "=~#");
      std::size_t text_to = next == std::string::npos ? close : next;
      std::size_t after_answer = text_to;
      if (next != std::string::npos && s_[next] == '#') {
        feedback = true;
        const std::size_t following = find_unescaped(next + 1, close, "=~");
        after_answer = following == std::string::npos ? close : following;
      }
      answer.text = as_plain(detail::trimmed(unescaped(text_from, text_to)), format);
      answers.push_back(std::move(answer));
      a = after_answer;
    }
    if (feedback) {
      warnings.push_back({at(open).line, at(open).column,
                          where + tr("the feedback after \"#\" is left out: the game shows only right or wrong")});
    }
    std::size_t right = 0;
    std::size_t wrong = 0;
    for (const Answer& a : answers) {
      if (a.text.text.find("->") != std::string::npos && a.mark == '=') {
        return refuse(open, where + tr("a matching question (->): the game asks one answer at a time"));
      }
      // Refuses a right answer worth other than 100, and a wrong one worth more than nothing. A
      // negative or zero weight after "~" passes and counts as plain wrong.
      if (a.weight && *a.weight != 100 && (a.mark == '=' || *a.weight > 0)) {
        // Shares of the right answer spread over options with no option right are several
        // right ones; a share beside a right option is partial credit.
        const bool one_right = std::any_of(answers.begin(), answers.end(), [](const Answer& b) {
          return b.mark == '=' || (b.weight && *b.weight == 100);
        });
        // {~%50%Kuusi ~%50%Koivu ~Tammi} has no full right option and is refused here as several
        // right ones. {=Kuusi ~%50%Koivu ~Tammi} has one, so its 50 is reported as partial credit
        // below.
        if (a.mark == '~' && !one_right) {
          return refuse(open, where + tr("several right options: the game takes one right option of three"));
        }
        return refuse(open, where + filled(tr("partial credit (%%%d%%): the game's answer is right or wrong"),
                                           *a.weight));
      }
      (a.mark == '=' || (a.weight && *a.weight == 100) ? right : wrong) += 1;
    }
    WrittenValue q;
    q.kind = WrittenValue::Kind::table;
    q.at = at(i);
    std::vector<WrittenValue> lines;
    for (const PlacedText& line : detail::screen_lines(text)) lines.push_back(detail::text_value(line, at(i)));
    q.fields.push_back({"lines", at(i), detail::list_value(std::move(lines), at(i))});
    // With no wrong answer among them, the answers are all accepted spellings of a typed question.
    // One wrong answer makes it a choice question.
    if (wrong == 0) {
      std::vector<WrittenValue> accepted;
      for (const Answer& a : answers) accepted.push_back(detail::text_value(a.text, at(open)));
      q.fields.push_back({"accepted", at(open), detail::list_value(std::move(accepted), at(open))});
      // The question is not yet added, so size() + 1 is its own number. This has to stay ahead of
      // the push_back at the end.
      if (first_typed == 0) first_typed = questions.size() + 1;
    } else {
      if (right != 1) {
        return refuse(open, where + (right == 0 ? tr("no right option: mark the right one with \"=\"")
                                                : tr("several right options: the game takes one right option of three")));
      }
      // One right answer is certain by now, so three in all means one right and two wrong.
      if (answers.size() != 3) return refuse(open, where + detail::not_three_options(answers.size()));
      std::vector<WrittenValue> options;
      char letter = 'a';
      char right_letter = 'a';
      for (const Answer& a : answers) {
        // The same test of a right answer as in the count above; the two must agree, or the letter
        // would stay at "a". The options keep the file's order: {~Koivu =Kuusi ~Tammi} gives "b".
        if (a.mark == '=' || (a.weight && *a.weight == 100)) right_letter = letter;
        options.push_back(detail::text_value(a.text, at(open)));
        ++letter;
      }
      q.fields.push_back({"options", at(open), detail::list_value(std::move(options), at(open))});
      q.fields.push_back({"right_option", at(open), detail::text_value(std::string(1, right_letter), at(open))});
      if (first_choice == 0) first_choice = questions.size() + 1;
    }
    WrittenValue duel;
    duel.kind = WrittenValue::Kind::table;
    for (WrittenField& f : pending_) {
      // Fields with this prefix go into a table of their own without its 11 characters, so
      // "two_player.hint" becomes "hint" there. A plain "hint" stays a field of the question.
      if (f.name.starts_with("two_player.")) {
        duel.at = f.at;
        duel.fields.push_back({f.name.substr(11), f.at, std::move(f.value)});
      } else {
        q.fields.push_back(std::move(f));
      }
    }
    // The members of a braced list are evaluated from left to right, so the place is read before
    // `duel` is moved.
    if (!duel.fields.empty()) q.fields.push_back({"two_player", duel.at, std::move(duel)});
    questions.push_back(std::move(q));
  }

  // Removes blanks at the end only, since after "[plain]" those in front belong to the question.
  // Text and places hold one entry a byte and must shrink together.
  static PlacedText trimmed_end(PlacedText text) {
    while (!text.text.empty() && std::string_view(" \t\r\n").find(text.text.back()) != std::string_view::npos) {
      text.text.pop_back();
      text.at.pop_back();
    }
    return text;
  }

  // Returns nothing, so that read_question() can report, count and leave in one return statement.
  void refuse(std::size_t i, std::string message) {
    fault(i, std::move(message));
    ++faults_questions_;
  }

  // A text of the [html] or [markdown] format as the screen shows text: without tags and marks.
  static PlacedText as_plain(const PlacedText& text, std::string_view format) {
    if (format != "[html]" && format != "[markdown]") return text;
    PlacedText out;
    static constexpr std::pair<std::string_view, std::string_view> k_entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
    for (std::size_t i = 0; i < text.text.size();) {
      const std::string_view rest = std::string_view(text.text).substr(i);
      if (format == "[html]" && rest.front() == '<') {
        // A "<" with no ">" after it is no tag and is copied as text.
        const std::size_t end = rest.find('>');
        if (end != std::string_view::npos) {
          // A break or a paragraph's end is a line break; other tags are left out.
          const std::string_view tag = rest.substr(0, end + 1);
          if (tag.starts_with("<br") || tag == "</p>") out.add("\n", text.at[i]);
          i += end + 1;
          continue;
        }
      }
      if (format == "[html]" && rest.front() == '&') {
        bool found = false;
        for (const auto& [entity, plain] : k_entities) {
          if (rest.starts_with(entity)) {
            out.add(plain, text.at[i]);
            // Moves past the whole entity, so its result is not read again: "&amp;lt;" becomes
            // "&lt;" and not "<".
            i += entity.size();
            found = true;
            break;
          }
        }
        if (found) continue;
      }
      if (format == "[markdown]" && (rest.starts_with("**") || rest.starts_with("__"))) {
        i += 2;
        continue;
      }
      if (format == "[markdown]" && (rest.front() == '*' || rest.front() == '`')) {
        ++i;
        continue;
      }
      const std::size_t from = i;
      // Steps over a whole character, so that its bytes and their places are copied together and a
      // letter of several bytes is not split.
      next_utf8(text.text, i);
      out.text += text.text.substr(from, i - from);
      out.at.insert(out.at.end(), text.at.begin() + static_cast<std::ptrdiff_t>(from),
                    text.at.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Trimmed again because removed tags can leave breaks at the ends: "<p>Kuusi</p>" gives
    // "Kuusi" and a line break.
    return detail::trimmed(out);
  }

  // Questions refused so far; with the accepted ones they number the next question.
  std::size_t faults_questions_ = 0;
};

}  // namespace

// Cleans the bytes, lets GiftReader collect questions and fields, then builds the root table for
// checked_with(). Only text that cannot be cleaned ends the reading early. Faults found in
// questions travel on with the rest, so they are reported together.
PackReading read_gift(std::string_view bytes, const PackRule& rule) {
  PackReading out;
  CleanText clean;
  if (std::optional<PackFault> not_utf8 = clean_pack_text(bytes, clean)) {
    out.faults.push_back(std::move(*not_utf8));
    return out;
  }
  std::string text = clean.text;
  if (text.starts_with("\xEF\xBB\xBF")) text.replace(0, 3, " ");  // a byte-order mark: a column still
  const std::vector<SourcePlace> places = detail::places_of(text);
  GiftReader reader(text, places);
  reader.read();
  if (const auto mixed = detail::mixed_kinds(reader.first_typed, reader.first_choice)) {
    // Line and column 0 mark a fault that concerns the whole file and has no place in it.
    reader.faults.push_back({0, 0, *mixed});
  }
  WrittenValue root;
  root.kind = WrittenValue::Kind::table;
  // A file with no accepted question, or with both kinds, is set up as typed. Choice needs choice
  // questions alone.
  detail::add_topic_fields(root, reader.first_typed != 0 || reader.first_choice == 0 ? QuestionKind::typed
                                                                                    : QuestionKind::choice,
                           rule, reader.own_name.text.empty() ? reader.category : reader.own_name);
  // The file's own "// kysymora:" fields over the rule's, but the command line's --topic over all.
  for (WrittenField& f : reader.pack_fields) {
    // A menu key set in the rule wins over the file's, so the field is dropped before it can
    // replace anything.
    if (f.name == "menu_key" && rule.menu_key != 0) continue;
    // A field already set by add_topic_fields() is replaced and not added twice. When the file
    // gives a field twice, the second replaces the first in the same way.
    const auto same = std::find_if(root.fields.begin(), root.fields.end(), [&](const WrittenField& r) { return r.name == f.name; });
    if (same != root.fields.end()) {
      *same = std::move(f);
    } else {
      root.fields.push_back(std::move(f));
    }
  }
  // Taken before the questions are moved into the root. With no questions the list is placed at
  // the start of the file.
  const SourcePlace first = reader.questions.empty() ? SourcePlace{1, 1} : reader.questions.front().at;
  root.fields.push_back({"questions", first, detail::list_value(std::move(reader.questions), first)});
  return detail::checked_with(root, clean, std::move(reader.faults), std::move(reader.warnings));
}

}  // namespace ky
