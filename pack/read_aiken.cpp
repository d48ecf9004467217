// The Aiken reader: Moodle's plainest format, a question, its options "A." or "A)", and the
// line "ANSWER: B". Three options make a choice question; any other count is refused with the
// reason, since the game shows a, b and c.
#include <optional>
#include <string>
#include <utility>

#include "i18n/messages.hpp"
#include "pack/clean_text.hpp"
#include "pack/formats.hpp"

namespace ky {

namespace {

using detail::PlacedText;

struct Line {
  std::size_t from = 0;
  std::size_t to = 0;
  std::string_view text;  // without blanks at its ends
  std::size_t text_from = 0;
};

// An option's letter and where its text starts: "A. Text" or "A) Text".
std::optional<std::pair<char, std::size_t>> option_of(std::string_view line) {
  // The line comes trimmed, so three characters mean a letter, a mark and a blank with text after
  // it. A bare "A." has two and is no option. The 3 returned counts from the line's start, and
  // further blanks before the text are trimmed by placed().
  if (line.size() >= 3 && line[0] >= 'A' && line[0] <= 'Z' && (line[1] == '.' || line[1] == ')') &&
      (line[2] == ' ' || line[2] == '\t')) {
    return std::pair<char, std::size_t>(line[0], 3);
  }
  return std::nullopt;
}

}  // namespace

// Works line by line with one question open at a time: text lines gather in `text`, option lines
// in `options`, and the "ANSWER:" line turns both into a WrittenValue or a fault. A fault does not
// stop the loop, so one reading reports the faults of several questions.
PackReading read_aiken(std::string_view bytes, const PackRule& rule) {
  PackReading out;
  CleanText clean;
  if (std::optional<PackFault> not_utf8 = clean_pack_text(bytes, clean)) {
    out.faults.push_back(std::move(*not_utf8));
    return out;
  }
  std::string s = clean.text;
  if (s.starts_with("\xEF\xBB\xBF")) s.replace(0, 3, " ");
  // The places are indexed by the bytes of `s`, so `s` must have its final form here. Changing it
  // later would shift every place after the change.
  const std::vector<SourcePlace> places = detail::places_of(s);
  // An index may be one past the text: a file that ends in "ANSWER:" puts the missing letter at
  // s.size(). The clamp gives it the last place.
  const auto at = [&](std::size_t i) { return places[std::min(i, places.size() - 1)]; };
  std::vector<PackFault> faults;
  std::vector<WrittenValue> questions;

  // The question's lines so far, its options, and where it started.
  PlacedText text;
  std::vector<std::pair<char, PlacedText>> options;
  // npos means that no question is open. `number` counts the questions begun, refused ones too, so
  // the messages count as a reader of the file would.
  std::size_t started = std::string::npos;
  std::size_t number = 0;
  const auto fault = [&](std::size_t i, std::string message) { faults.push_back({at(i).line, at(i).column, std::move(message)}); };
  const auto placed = [&](std::size_t from, std::size_t to) {
    PlacedText t;
    // add_char moves `i` past what it took, which is why the loop has no step of its own.
    for (std::size_t i = from; i < to;) t.add_char(s, i, places);
    return detail::trimmed(t);
  };
  const auto reset = [&] {
    text = {};
    options.clear();
    started = std::string::npos;
  };

  // A last line without a line break ends at s.size(), which sets `start` one past it and ends the
  // loop.
  for (std::size_t start = 0; start <= s.size();) {
    std::size_t end = s.find('\n', start);
    if (end == std::string::npos) end = s.size();
    const std::string_view raw = std::string_view(s).substr(start, end - start);
    const std::size_t first = raw.find_first_not_of(" \t\r");
    const std::string_view line =
        first == std::string_view::npos ? std::string_view() : raw.substr(first, raw.find_last_not_of(" \t\r") - first + 1);
    const std::size_t line_from = start + (first == std::string_view::npos ? 0 : first);
    start = end + 1;
    // Blank lines are passed over and do not end a question. Its options may stand below a gap.
    if (line.empty()) continue;
    if (started == std::string::npos) {
      started = line_from;
      ++number;
    }
    const std::string where = filled(tr("question %zu: "), number);
    if (line.starts_with("ANSWER:")) {
      std::string_view letter = line.substr(7);
      // After a bare "ANSWER:" the search gives npos, and the minimum turns that into the view's
      // size, since removing more than the view holds is undefined.
      letter.remove_prefix(std::min(letter.find_first_not_of(" \t"), letter.size()));
      // `letter` is the tail of `line`, so the difference in length is its offset: "ANSWER: B" has
      // 9 characters, the letter 1, and B stands at 8.
      const std::size_t letter_at = line_from + (line.size() - letter.size());
      std::optional<std::size_t> right;
      for (std::size_t k = 0; k < options.size(); ++k) {
        if (letter.size() == 1 && options[k].first == letter[0]) right = k;
      }
      // The checks go from the most basic to the count, so a question gets one fault here. The
      // last branch may read `*right` because the second has ruled out its absence.
      if (options.empty()) {
        fault(line_from, where + tr("\"ANSWER:\" stands before any option \"A.\" or \"A)\""));
      } else if (!right) {
        fault(letter_at, where + filled(tr("\"ANSWER: %s\" names none of the options"), std::string(letter)));
      } else if (options.size() != 3) {
        fault(started, where + detail::not_three_options(options.size()));
      } else {
        WrittenValue q;
        q.kind = WrittenValue::Kind::table;
        q.at = at(started);
        std::vector<WrittenValue> lines;
        for (const PlacedText& l : detail::screen_lines(text)) lines.push_back(detail::text_value(l, at(started)));
        q.fields.push_back({"lines", at(started), detail::list_value(std::move(lines), at(started))});
        std::vector<WrittenValue> values;
        for (const auto& [letter_of, option] : options) values.push_back(detail::text_value(option, at(started)));
        const SourcePlace options_at = options.front().second.at.empty() ? at(started) : options.front().second.at.front();
        q.fields.push_back({"options", options_at, detail::list_value(std::move(values), options_at)});
        // The letter comes from the option's position, not from the file's capital: B is index 1
        // and becomes "b".
        q.fields.push_back(
            {"right_option", at(letter_at), detail::text_value(std::string(1, static_cast<char>('a' + *right)), at(letter_at))});
        questions.push_back(std::move(q));
      }
      // Accepted or refused, the question is over. Options left behind would be counted with the
      // next one's.
      reset();
      continue;
    }
    // A line counts as an option only below some question text, so a question may itself begin
    // with "A. ".
    if (const auto option = option_of(line); option && (!text.text.empty())) {
      // The letter due follows from the options so far: two taken, C due. A misplaced option is
      // kept and counts too, so after A, B, B the letter due is D.
      const char expected = static_cast<char>('A' + options.size());
      if (option->first != expected) {
        fault(line_from, where + filled(tr("the option %c stands where %c is due: the options go A, B, C in order"),
                                        option->first, expected));
      }
      options.emplace_back(option->first, placed(line_from + option->second, line_from + line.size()));
      continue;
    }
    // Text below options means the answer line was left out. `where` was made before the number
    // goes up, so the fault names the unfinished question, and this line then opens the next.
    if (!options.empty()) {
      fault(line_from, where + tr("the options must be followed by the line \"ANSWER:\" and the right letter"));
      reset();
      started = line_from;
      ++number;
    }
    // A question of several lines: each line of the file a line of the screen, wrapped as it must.
    if (!text.text.empty()) text.add("\n", at(line_from));
    const PlacedText part = placed(line_from, line_from + line.size());
    text.text += part.text;
    text.at.insert(text.at.end(), part.at.begin(), part.at.end());
  }
  // A question still open at the end of the file never met its "ANSWER:" line.
  if (started != std::string::npos) {
    fault(started, filled(tr("question %zu: "), number) +
                       tr("the options must be followed by the line \"ANSWER:\" and the right letter"));
  }
  WrittenValue root;
  root.kind = WrittenValue::Kind::table;
  detail::add_topic_fields(root, QuestionKind::choice, rule, {});
  // The place is copied before the next line moves `questions` away.
  const SourcePlace first = questions.empty() ? SourcePlace{1, 1} : questions.front().at;
  root.fields.push_back({"questions", first, detail::list_value(std::move(questions), first)});
  return detail::checked_with(root, clean, std::move(faults), {});
}

}  // namespace ky
