// The field checks: a pack's fields, however its format wrote them (pack/written.hpp), judged
// against the screens that print them, and the pack's banks built from them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "console/cp437.hpp"
#include "i18n/messages.hpp"
#include "pack/clean_text.hpp"
#include "pack/wording.hpp"
#include "pack/written.hpp"
#include "quiz/question_layout.hpp"
#include "quiz/topics.hpp"

namespace ky {

const WrittenValue* WrittenValue::field(std::string_view name) const {
  for (const WrittenField& f : fields) {
    if (f.name == name) return &f.value;
  }
  return nullptr;
}

namespace {

// The question screens' columns and rows, which print_question prints by.
constexpr QuestionLayout k_layout = k_question_layout;
constexpr int k_last_col = k_layout.last_col;
constexpr int k_question_col = k_layout.text_col;
constexpr int k_option_col = k_layout.option_col;
constexpr int k_answer_col = k_layout.answer_col;
constexpr int k_shown_answer_col = k_layout.shown_answer_col;
constexpr int k_most_question_rows = k_layout.most_rows;

// Where the main menu prints a topic's name.
constexpr int k_menu_name_col = 20;       // behind the blank that follows "1." ... "4."
constexpr int k_menu_name_last_col = 38;  // a blank before the menu's second column at 40

// The words of the faults name the numbers of questions.
static_assert(k_questions == 10 && k_questions_per_player == 5, "the faults say \"ten\" and \"five\"");
static_assert(k_most_questions == 500, "the faults say \"500\"");

constexpr int k_title_centre_col = k_layout.title_centre_col;

constexpr std::array<std::string_view, 7> k_pack_fields = {"menu_key",     "name", "title",    "title_column",
                                                           "title_centre", "kind", "questions"};

std::string what_type(const WrittenValue& value) {
  switch (value.kind) {
    case WrittenValue::Kind::text:
      return tr("a text");
    case WrittenValue::Kind::whole_number:
      return tr("a whole number");
    case WrittenValue::Kind::decimal_number:
      return tr("a decimal number");
    case WrittenValue::Kind::boolean:
      return tr("true or false");
    case WrittenValue::Kind::list:
      return tr("a list");
    case WrittenValue::Kind::table:
      return tr("a table");
    default:
      return tr("a date or time");
  }
}

// The value when it is of this kind, else null.
const WrittenValue* as(const WrittenValue& value, WrittenValue::Kind kind) { return value.is(kind) ? &value : nullptr; }

std::optional<std::int64_t> whole_number(const WrittenValue& value) {
  if (!value.is(WrittenValue::Kind::whole_number)) return std::nullopt;
  return value.number;
}

std::optional<bool> truth(const WrittenValue& value) {
  if (!value.is(WrittenValue::Kind::boolean)) return std::nullopt;
  return value.truth;
}

std::optional<std::string> text_of(const WrittenValue& value) {
  if (!value.is(WrittenValue::Kind::text)) return std::nullopt;
  return value.text;
}

// One text of a list field as a sentence names it, "lines" 2: a translation names it in its
// own words, "the question's line 2", with the field's name beside.
std::string list_item(std::string_view key, std::size_t n) {
  // TRANSLATORS: these three name the n-th text of a field; keep the field's name in quotes.
  if (key == "lines") return filled(tr("\"lines\" %zu"), n);
  if (key == "accepted") return filled(tr("\"accepted\" %zu"), n);
  return filled(tr("\"options\" %zu"), n);
}

// An answer's words, as blanks and hyphens part them ("Pohjois-Karjalassa", "Kyösti Kallio"):
// how many, those that start with a letter that has a capital, and the answer with a capital
// first in each.
struct AnswerWords {
  std::size_t pieces = 0;
  std::vector<std::string> to_capitalise;
  std::string capitals;
};

AnswerWords answer_words(std::string_view answer) {
  AnswerWords out;
  for (std::size_t start = 0; start < answer.size();) {
    const std::size_t end = std::min(answer.find_first_of(" -", start), answer.size());
    if (end > start) {
      ++out.pieces;
      const std::string first = upper_case(answer.substr(start, 1));
      if (first != answer.substr(start, 1)) out.to_capitalise.emplace_back(answer.substr(start, end - start));
      out.capitals += first;
      out.capitals += answer.substr(start + 1, end - start - 1);
    }
    if (end < answer.size()) out.capitals += answer[end];
    start = end + 1;
  }
  return out;
}

// Judges a pack's fields and builds its banks. Every check adds its fault and goes on, so
// that one reading reports them all.
class Checker {
 public:
  explicit Checker(Pack& pack) : pack_(pack) {}

  std::vector<PackFault> faults;

  void fault(const SourcePlace& at, std::string message) { faults.push_back({at.line, at.column, std::move(message)}); }
  void fault(const WrittenValue& at, std::string message) { fault(at.at, std::move(message)); }

  std::vector<PackFault> warnings;

  void warn(const WrittenValue& at, std::string message) {
    warnings.push_back({at.at.line, at.at.column, std::move(message)});
  }

  std::string_view keep(std::string text) { return pack_.texts.emplace_back(std::move(text)); }

  // The fields of a table that the pack knows; any other is a fault, for a misspelt field
  // would otherwise be left out without a word.
  void only_known(const WrittenValue& table, const auto& known, std::string_view where) {
    for (const WrittenField& f : table.fields) {
      const std::string_view key = f.name;
      const SourcePlace at = f.at;
      if (std::find(known.begin(), known.end(), key) != known.end()) continue;
      // TOML gives a field written below a [[questions]] header to that question.
      const bool pack_field =
          !where.empty() && std::find(k_pack_fields.begin(), k_pack_fields.end(), key) != k_pack_fields.end();
      const std::string message =
          std::string(where) + filled(pack_field ? tr("there is no field %s in a question; the fields of the whole "
                                                      "pack stand before the first [[questions]]")
                                                 : tr("there is no field %s"),
                                      in_quotes(key));
      fault(at, message);
    }
  }

  // A text for the screen: in the game's character set, at most `longest` characters (0: no
  // limit). Gives it in code page 437, or nothing after a fault.
  std::optional<std::string> text(const WrittenValue& node, std::string_view what, std::size_t longest,
                                  std::string_view limit_reason, std::string_view too_long_advice = "") {
    const auto* s = as(node, WrittenValue::Kind::text);
    if (s == nullptr) {
      fault(node, filled(tr("%s must be a text in double quotes, not %s"), std::string(what), what_type(node)));
      return std::nullopt;
    }
    std::optional<std::string> out = in_code_page_437(*s, what, faults);
    if (!out) return std::nullopt;
    if (longest != 0 && out->size() > longest) {
      // TRANSLATORS: the last %s is what to do, such as "shorten it".
      fault(node, filled(tr_n("%s has %zu character; %s at most %zu: %s", "%s has %zu characters; %s at most %zu: %s",
                              out->size()),
                         std::string(what), out->size(), std::string(limit_reason), longest,
                         too_long_advice.empty() ? tr("shorten it") : std::string(too_long_advice)));
      return std::nullopt;
    }
    return out;
  }

  // A text that the screens print from column `col`.
  std::optional<std::string> screen_text(const WrittenValue& node, std::string_view what, int col,
                                         std::string_view too_long_advice = "") {
    const std::size_t longest = k_layout.longest_from(col);
    return text(node, what, longest,
                filled(tr("the screen prints it from column %d and it must end by column %d, so"), col, k_last_col),
                too_long_advice);
  }

  const WrittenValue* field(const WrittenValue& table, std::string_view key, std::string_view where,
                            std::string_view missing_reason) {
    const WrittenValue* node = table.field(key);
    if (node == nullptr && !missing_reason.empty()) {
      fault(table, std::string(where) + filled(tr("%s is missing: %s"), in_quotes(key), std::string(missing_reason)));
    }
    return node;
  }

  // A list of screen texts, `fewest` to `most` of them.
  std::optional<std::vector<std::string>> text_list(const WrittenValue& node, std::string_view where,
                                                    std::string_view key, std::size_t fewest, std::size_t most, int col,
                                                    std::string_view count_reason,
                                                    std::string_view too_long_advice = "") {
    const std::string what = std::string(where) + in_quotes(key);
    const auto* list = as(node, WrittenValue::Kind::list);
    if (list == nullptr) {
      fault(node,
            filled(tr("%s must be a list of texts in square brackets, not %s"), std::string(what), what_type(node)));
      return std::nullopt;
    }
    bool good = true;
    if (list->items.size() < fewest || list->items.size() > most) {
      fault(node, filled(tr_n("%s has %zu text; %s", "%s has %zu texts; %s", list->items.size()), std::string(what),
                         list->items.size(), std::string(count_reason)));
      good = false;
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list->items.size(); ++i) {
      const std::string item = std::string(where) + list_item(key, i + 1);
      auto t = col == 0 ? text(list->items[i], item, 0, "") : screen_text(list->items[i], item, col, too_long_advice);
      if (!t) {
        good = false;
        continue;
      }
      out.push_back(std::move(*t));
    }
    if (!good) return std::nullopt;
    return out;
  }

  void read(const WrittenValue& root) {
    only_known(root, k_pack_fields, "");

    if (const WrittenValue* key =
            field(root, "menu_key", "", filled(tr("the topic whose place the pack takes, 1-%zu"), k_topic_count))) {
      const auto n = whole_number(*key);
      if (!n || *n < 1 || *n > static_cast<std::int64_t>(k_topic_count)) {
        fault(*key,
              filled(tr("\"menu_key\" must be a whole number from 1 to %zu, the topic whose place the pack takes"),
                     k_topic_count));
      } else {
        pack_.menu_key = static_cast<int>(*n);
      }
    }
    if (const WrittenValue* name = field(root, "name", "", tr("the topic's name on the main menu"))) {
      if (auto t =
              text(*name, "\"name\"", k_menu_name_last_col - k_menu_name_col + 1, tr("the main menu has room for"))) {
        if (t->empty()) {
          fault(*name, tr("\"name\" must not be empty"));
        } else {
          pack_.single.name = keep(std::move(*t));
        }
      }
    }
    read_title(root);
    read_kind(root);
    pack_.single.kind = pack_.duel.kind = kind_.value_or(QuestionKind::typed);

    if (const WrittenValue* questions =
            field(root, "questions", "", tr("ten [[questions]], or up to 500 to draw ten from"))) {
      const auto* list = as(*questions, WrittenValue::Kind::list);
      if (list == nullptr) {
        fault(*questions, filled(tr("\"questions\" must be [[questions]] tables, not %s"), what_type(*questions)));
        return;
      }
      const std::size_t count = list->items.size();
      if (count < k_questions || count > k_most_questions) {
        // Where a question is to be added, behind the last; or the first one too many.
        const WrittenValue& at =
            count < k_questions ? (count == 0 ? *questions : list->items[count - 1]) : list->items[k_most_questions];
        fault(at, filled(tr_n("the pack has %zu question; a pack has 10 to 500: ten for a game (five for each player "
                              "of a two-player game), or more to draw ten from at random for each game",
                              "the pack has %zu questions; a pack has 10 to 500: ten for a game (five for each "
                              "player of a two-player game), or more to draw ten from at random for each game",
                              count),
                         count));
      }
      const std::size_t read = std::min(count, k_most_questions);
      pack_.pool.resize(read);
      pack_.duel_pool.resize(read);
      std::vector<std::string> questions_seen;  // each question's lines, in lower case
      for (std::size_t i = 0; i < read; ++i) {
        const std::string where = filled(tr("question %zu: "), i + 1);
        const auto* table = as(list->items[i], WrittenValue::Kind::table);
        if (table == nullptr) {
          fault(list->items[i],
                where + filled(tr("a question must be a table of fields, not %s"), what_type(list->items[i])));
          questions_seen.emplace_back();
          continue;
        }
        read_question(*table, where, i);
        std::string seen;
        for (const std::string_view line : pack_.pool[i].lines) seen += lower_case(line) + "\n";
        const auto same = std::find(questions_seen.begin(), questions_seen.end(), seen);
        if (!seen.empty() && same != questions_seen.end() && table->field("lines") != nullptr) {
          warn(*table->field("lines"), where + filled(tr("the same question as question %zu"),
                                                      static_cast<std::size_t>(same - questions_seen.begin() + 1)));
        }
        questions_seen.push_back(std::move(seen));
      }
      for (std::size_t i = 0; i < k_questions && i < read; ++i) {
        pack_.single.questions[i] = pack_.pool[i];
        pack_.duel.questions[i] = pack_.duel_pool[i];
      }
    }
    pack_.duel.name = pack_.single.name;
    pack_.duel.title = pack_.single.title;
    pack_.duel.underline = pack_.single.underline;
  }

  // The kind of the pack's questions. A kind that is missing or misspelt is one fault: the
  // questions are then checked by the kind their own fields show, where they all agree, so
  // that one slip does not give a fault in every question.
  void read_kind(const WrittenValue& root) {
    const WrittenValue* kind = root.field("kind");
    std::string_view written;
    if (kind != nullptr) {
      const auto k = as(*kind, WrittenValue::Kind::text);
      if (k != nullptr) written = k->text;
      if (written == "typed") {
        kind_ = QuestionKind::typed;
        return;
      }
      if (written == "choice") {
        kind_ = QuestionKind::choice;
        return;
      }
    }
    std::string message =
        kind == nullptr ? filled(tr("%s is missing: %s"), "\"kind\"", tr("\"typed\" or \"choice\""))
                        : tr("\"kind\" must be \"typed\" (the player types the answer) or \"choice\" (a, b or c)");
    if (kind != nullptr &&
        (lower_case(std::string(written)) == "typed" || lower_case(std::string(written)) == "choice")) {
      // TRANSLATORS: follows the message that "kind" must be "typed" or "choice".
      message += tr(", written in lower case");
    }
    bool typed = false;
    bool choice = false;
    if (const WrittenValue* questions = root.field("questions");
        questions != nullptr && questions->is(WrittenValue::Kind::list)) {
      for (const WrittenValue& q : questions->items) {
        const auto* table = as(q, WrittenValue::Kind::table);
        if (table == nullptr) continue;
        for (const char* f : {"accepted", "shown_answer", "exact_case"}) typed = typed || (table->field(f) != nullptr);
        for (const char* f : {"options", "right_option"}) choice = choice || (table->field(f) != nullptr);
      }
    }
    if (typed != choice) {
      kind_ = typed ? QuestionKind::typed : QuestionKind::choice;
      // TRANSLATORS: these three follow the message that "kind" is missing or wrong.
      message += typed ? tr("; the questions have \"accepted\" answers, so they were checked as typed ones")
                       : tr("; the questions have \"options\", so they were checked as choice ones");
    } else if (typed) {
      message +=
          tr("; some questions have \"accepted\" answers and some \"options\", so their answers were not "
             "checked");
    }
    if (kind == nullptr) {
      fault(root, message);
    } else {
      fault(*kind, message);
    }
  }

  void read_title(const WrittenValue& root) {
    const WrittenValue* title = field(root, "title", "", tr("the title of the question screens"));
    if (title == nullptr) return;
    auto t = text(*title, "\"title\"", 0, "");
    if (!t) return;
    if (t->empty()) {
      fault(*title, tr("\"title\" must not be empty"));
      return;
    }
    if (t->front() == ' ') {
      fault(*title, tr("\"title\" starts with a blank: place it with \"title_column\""));
      return;
    }
    const auto length = static_cast<int>(t->size());
    int col = k_title_centre_col - (length - 1) / 2;
    const WrittenValue* column = root.field("title_column");
    const WrittenValue* centre = root.field("title_centre");
    if (column != nullptr && centre != nullptr) {
      fault(*centre, tr("\"title_centre\" and \"title_column\" both place the title: keep one of them"));
      return;
    }
    if (column != nullptr) {
      const auto c = whole_number(*column);
      if (!c) {
        fault(*column, tr("\"title_column\" must be a whole number, the column where the title starts"));
        return;
      }
      col = static_cast<int>(std::clamp<std::int64_t>(*c, -1000, 1000));
    }
    if (centre != nullptr) {
      const auto c = whole_number(*centre);
      if (!c) {
        fault(*centre, tr("\"title_centre\" must be a whole number, the column the title is centred on"));
        return;
      }
      col = static_cast<int>(std::clamp<std::int64_t>(*c, -1000, 1000)) - (length - 1) / 2;
      column = centre;
    }
    // The underline starts a column left of the title and ends a column right of it.
    if (col < 2 || col + length - 1 > k_last_col) {
      // What places it: the first and last column of the title's start, or of its centre.
      const int last_start = k_last_col - length + 1;
      const int half = (length - 1) / 2;
      std::string advice;
      if (last_start < 2) {
        advice = filled(tr("shorten it to %d characters"), k_last_col - 1);
      } else if (column == nullptr) {
        advice = filled(tr("shorten it, or centre it with \"title_centre\" from %d to %d"), 2 + half, last_start + half);
      } else if (column == centre) {
        advice = filled(tr("give \"title_centre\" from %d to %d"), 2 + half, last_start + half);
      } else {
        advice = filled(tr("give \"title_column\" from 2 to %d"), last_start);
      }
      // TRANSLATORS: %4$s is what to do, such as "give "title_column" from 2 to 60".
      fault(column != nullptr ? *column : *title,
            filled(tr("\"title\" would stand from column %1$d to column %2$d; with its underline, one column wider on "
                      "each side, it must stand within columns 2-%3$d: %4$s"),
                   col, col + length - 1, k_last_col, advice));
      return;
    }
    pack_.single.title = keep(std::string(static_cast<std::size_t>(col - 1), ' ') + *t);
    std::string underline(static_cast<std::size_t>(col - 2), ' ');
    for (int i = 0; i < length + 2; ++i) underline += static_cast<char>(0xC4);  // ─
    pack_.single.underline = keep(std::move(underline));
  }

  // The question lines and the hint, of either game.
  void read_wording(const WrittenValue& table, std::string_view where, Question& q, bool hint_allowed,
                    bool lines_required) {
    bool rows_known = true;  // the screen's rows are counted only from lines that were read
    if (const WrittenValue* lines =
            field(table, "lines", where, lines_required ? tr("the question's text, a list of lines") : "")) {
      if (auto l = text_list(*lines, where, "lines", 1, k_most_question_rows, k_question_col,
                             filled(tr("a question has 1 to %d lines"), k_most_question_rows),
                             tr("split it over two lines"))) {
        warn_of_wording(*lines, *l, where);
        q.lines.clear();
        for (std::string& line : *l) q.lines.push_back(keep(std::move(line)));
      } else {
        rows_known = false;
      }
    }
    if (const WrittenValue* hint = table.field("hint")) {
      if (!hint_allowed) {
        fault(*hint, std::string(where) + tr("a hint belongs to typed questions; a choice question shows none"));
      } else if (auto h = screen_text(*hint, std::string(where) + "\"hint\"", k_question_col)) {
        // An empty hint is no hint: a two-player wording can leave out the single-player one.
        q.hint = h->empty() ? std::nullopt : std::optional<std::string_view>(keep(std::move(*h)));
      }
    }
    // A two-player wording that changes neither has had its rows counted already.
    const bool own_rows = lines_required || table.field("lines") != nullptr || table.field("hint") != nullptr;
    if (const std::size_t rows = q.lines.size() + (q.hint ? 1 : 0);
        rows_known && own_rows && rows > std::size_t{k_most_question_rows}) {
      fault(table, std::string(where) + filled(tr_n("the question lines and the hint take %zu row; the question "
                                                    "screen has room for %d",
                                                    "the question lines and the hint take %zu rows; the question "
                                                    "screen has room for %d",
                                                    rows),
                                               rows, k_most_question_rows));
    }
  }

  // An empty line, and a question that reads like one but has no question mark.
  void warn_of_wording(const WrittenValue& nodes, const std::vector<std::string>& lines, std::string_view where) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find_first_not_of(' ') == std::string::npos) {
        warn(nodes.items[i],
             std::string(where) + filled(tr("%s is empty; the screen shows an empty row there"), list_item("lines", i + 1)));
      }
    }
    std::string all;
    for (const std::string& line : lines) all += line + " ";
    if (all.find('?') != std::string::npos) return;
    const std::string first = lower_case(first_word(all));
    const bool asks = starts_as_a_question(first);
    if (asks) {
      warn(
          nodes.items.back(),
          std::string(where) + filled(tr("the question has no question mark; it starts with \"%s\" as a question does"),
                                      utf8_from_cp437(first_word(all))));
    }
  }

  void read_question(const WrittenValue& table, const std::string& where, std::size_t index) {
    Question& q = pack_.pool[index];
    Question& duel = pack_.duel_pool[index];
    const QuestionKind kind = kind_.value_or(QuestionKind::typed);
    q.kind = kind;
    const bool typed = kind == QuestionKind::typed;
    static constexpr std::array<std::string_view, 8> k_fields = {
        "lines", "hint", "options", "right_option", "accepted", "shown_answer", "exact_case", "two_player"};
    only_known(table, k_fields, where);
    read_wording(table, where, q, typed || !kind_, true);
    if (!kind_) {
      // The pack's kind is unknown: its answers cannot be judged.
    } else if (typed) {
      read_answers(table, where, q);
    } else {
      read_options(table, where, q);
    }
    duel = q;
    if (const WrittenValue* two = table.field("two_player")) {
      const auto* t = as(*two, WrittenValue::Kind::table);
      if (t == nullptr) {
        fault(*two,
              where + filled(tr("\"two_player\" must be a table of the fields that differ, not %s"), what_type(*two)));
        return;
      }
      const std::string duel_where = filled(tr("question %zu, two-player wording: "), index + 1);
      static constexpr std::array<std::string_view, 4> k_duel_fields = {"lines", "hint", "shown_answer", "written_for"};
      only_known(*t, k_duel_fields, duel_where);
      read_wording(*t, duel_where, duel, typed, false);
      if (const WrittenValue* shown = t->field("shown_answer")) read_shown_answer(*shown, duel_where, duel);
      // The mark of the question's wording that this one was written for: a question edited
      // since keeps its own wording in a two-player game too, so that no old question stands
      // over new answers.
      bool written_for_this = false;
      if (const WrittenValue* written_for = t->field("written_for"); written_for != nullptr && !q.lines.empty()) {
        const auto mark = text_of(*written_for);
        if (!mark) {
          fault(*written_for, duel_where + filled(tr("\"written_for\" must be a text in double quotes, not %s"),
                                                  what_type(*written_for)));
        } else if (*mark != wording_mark(q.lines, q.hint)) {
          duel.lines = q.lines;
          duel.hint = q.hint;
          warn(*written_for,
               duel_where + tr("the question's lines or hint have changed since this two-player wording was written "
                               "for them, so a two-player game shows the question's own: write its \"lines\" and "
                               "\"hint\" for the new question and delete \"written_for\", or delete them all"));
          return;
        } else {
          written_for_this = true;
        }
      }
      if (const WrittenValue* lines = t->field("lines"); lines != nullptr && !q.lines.empty()) {
        if (duel.lines == q.lines) {
          warn(*lines, duel_where + tr("the same lines as the question's own; a two-player wording is needed only "
                                       "where it differs, so leave these lines out"));
        } else if (!written_for_this && !duel.lines.empty() && !shares_a_word(duel.lines, q.lines)) {
          warn(*lines, duel_where + tr("these lines share no word with the question's own lines: in a two-player "
                                       "game they replace them, over this question's answers; write them for this "
                                       "question, or leave them out"));
        }
      }
    }
  }

  void read_answers(const WrittenValue& table, const std::string& where, Question& q) {
    for (const char* choice_only : {"options", "right_option"}) {
      if (const WrittenValue* n = table.field(choice_only)) {
        fault(*n, where + filled(tr("%s belongs to choice questions; this pack's kind is \"typed\""),
                                 in_quotes(choice_only)));
      }
    }
    bool exact_case = false;
    if (const WrittenValue* exact = table.field("exact_case")) {
      if (const auto b = truth(*exact)) {
        exact_case = *b;
      } else {
        fault(*exact, where + tr("\"exact_case\" must be true or false"));
      }
    }
    const WrittenValue* accepted =
        field(table, "accepted", where, tr("a typed question lists the answers that count as right"));
    if (accepted == nullptr) return;
    auto written = text_list(*accepted, where, "accepted", 1, 100, k_answer_col,
                             tr("a typed question accepts 1 to 100 answers"));
    if (!written) return;
    for (std::size_t i = 0; i < written->size(); ++i) {
      if (const std::string problem = typing_problem((*written)[i]); !problem.empty()) {
        fault(accepted->items[i], where + list_item("accepted", i + 1) + ": " + problem);
        written.reset();
        break;
      }
    }
    if (!written) return;
    warn_of_answers(*accepted, *written, where, exact_case);
    std::vector<std::string> variants;
    for (const std::string& w : *written) {
      for (std::string v : {w, lower_case(w), upper_case(w)}) {
        if (std::find(variants.begin(), variants.end(), v) == variants.end()) variants.push_back(std::move(v));
        if (exact_case) break;
      }
    }
    for (std::string& v : variants) q.accepted.push_back(keep(std::move(v)));
    if (const WrittenValue* shown = table.field("shown_answer")) {
      read_shown_answer(*shown, where, q);
    } else {
      q.shown_answer = q.accepted.front();
      if (q.shown_answer.size() > k_layout.longest_from(k_shown_answer_col)) {
        const std::size_t longest = k_layout.longest_from(k_shown_answer_col);
        fault(*accepted, where + filled(tr_n("the first accepted answer, shown to a player who answered wrong, is "
                                             "longer than %zu character: give a shorter \"shown_answer\"",
                                             "the first accepted answer, shown to a player who answered wrong, is "
                                             "longer than %zu characters: give a shorter \"shown_answer\"",
                                             longest),
                                        longest));
      }
    }
  }

  // An answer written twice, and one whose capitals a pupil is likely to type otherwise: the
  // game accepts a written answer as written and in all lower and all upper case, so
  // "Talvisodassa" accepts what a pupil types with a capital first or without, where
  // "talvisodassa" refuses the capital. The advice gives a spelling only where it is certain:
  // a one-word answer takes a capital first; of "pohjois-karjalassa" or "kyösti kallio" only
  // the author knows which words take one.
  void warn_of_answers(const WrittenValue& nodes, const std::vector<std::string>& written, const std::string& where,
                       bool exact_case) {
    std::vector<std::string> all;  // every form the answers accept
    for (const std::string& w : written) {
      for (std::string v : {w, lower_case(w), upper_case(w)}) {
        all.push_back(std::move(v));
        if (exact_case) break;
      }
    }
    std::vector<std::string> covered;
    for (std::size_t i = 0; i < written.size(); ++i) {
      const std::string& w = written[i];
      const std::string item = where + list_item("accepted", i + 1) + ": ";
      if (std::find(covered.begin(), covered.end(), w) != covered.end()) {
        warn(nodes.items[i],
             item + filled(exact_case ? tr("%s is accepted already")
                                      : tr("%s is accepted already (each answer is accepted in all lower "
                                           "and all upper case too)"),
                           in_quotes(utf8_from_cp437(w))));
        continue;
      }
      covered.push_back(w);
      if (exact_case) continue;
      covered.push_back(lower_case(w));
      covered.push_back(upper_case(w));
      const AnswerWords words = answer_words(w);
      if (words.capitals == w || std::find(all.begin(), all.end(), words.capitals) != all.end()) continue;
      const std::string& capitals = words.capitals;
      if (w == lower_case(w) && words.pieces == 1) {
        // TRANSLATORS: %1$s the answer as written, %2$s with a capital first, %3$s in capitals.
        warn(nodes.items[i], item + filled(tr("%1$s is all in lower case, so a player who types %2$s is refused; write "
                                              "%2$s, which accepts %2$s, %1$s and %3$s"),
                                           in_quotes(utf8_from_cp437(w)), in_quotes(utf8_from_cp437(capitals)),
                                           in_quotes(utf8_from_cp437(upper_case(w)))));
      } else if (w == lower_case(w)) {
        std::string listing;
        for (const std::string& word : words.to_capitalise) {
          if (!listing.empty()) listing += ", ";
          listing += in_quotes(utf8_from_cp437(word));
        }
        // TRANSLATORS: %1$s the answer as written, %2$s its words in quotes, joined by commas.
        warn(nodes.items[i],
             item + filled(tr("%1$s is all in lower case, so a player who types a capital in it is refused; write "
                              "it with the capitals it is spelt with (which of its words %2$s takes one, only you "
                              "know): it then accepts that, all lower case and all upper case"),
                           in_quotes(utf8_from_cp437(w)), listing));
      } else if (w != upper_case(w) && words.pieces > 1) {
        // TRANSLATORS: %1$s the answer as written, %2$s with a capital on each of its words.
        warn(nodes.items[i],
             item + filled(tr("%1$s is accepted as written, in all lower case and in all upper case, so a player "
                              "who types %2$s is refused; if that is right too, add it to \"accepted\""),
                           in_quotes(utf8_from_cp437(w)), in_quotes(utf8_from_cp437(capitals))));
      }
    }
  }

  void read_shown_answer(const WrittenValue& node, const std::string& where, Question& q) {
    auto shown = screen_text(node, where + "\"shown_answer\"", k_shown_answer_col);
    if (!shown) return;
    if (!shown_fits(*shown, q.accepted)) {
      fault(node, where + filled(tr("\"shown_answer\" %s is not among the accepted answers (nor accepted answers "
                                    "joined by \"/\", nor a span \"lowest-highest\" of accepted numbers)"),
                                 in_quotes(utf8_from_cp437(*shown))));
      return;
    }
    q.shown_answer = keep(std::move(*shown));
  }

  // An option written with its letter (the screen prints "a)" before it), an empty one, and
  // one written twice.
  void warn_of_options(const WrittenValue& nodes, const std::vector<std::string>& options, const std::string& where) {
    for (std::size_t i = 0; i < options.size(); ++i) {
      const std::string& o = options[i];
      const std::string item = where + list_item("options", i + 1) + ": ";
      const std::size_t start = o.find_first_not_of(' ');
      if (start == std::string::npos) {
        warn(nodes.items[i], item + tr("the option is empty"));
        continue;
      }
      const char letter = static_cast<char>(lower_case(o.substr(start, 1))[0]);
      if (letter >= 'a' && letter <= 'c' && o.size() > start + 1 && (o[start + 1] == ')' || o[start + 1] == '.') &&
          (o.size() == start + 2 || o[start + 2] == ' ')) {
        const std::size_t text = o.find_first_not_of(' ', start + 2);
        warn(nodes.items[i],
             item + filled(tr("%s starts with a letter; the screen prints \"%c)\" before the option "
                              "itself, so write %s"),
                           in_quotes(utf8_from_cp437(o)), static_cast<char>('a' + i),
                           in_quotes(text == std::string::npos ? "" : utf8_from_cp437(o.substr(text)))));
      }
      for (std::size_t j = 0; j < i; ++j) {
        if (lower_case(options[j]) == lower_case(o)) {
          warn(nodes.items[i], item + filled(tr("the same option as option %zu"), j + 1));
          break;
        }
      }
    }
  }

  void read_options(const WrittenValue& table, const std::string& where, Question& q) {
    for (const char* typed_only : {"accepted", "shown_answer", "exact_case"}) {
      if (const WrittenValue* n = table.field(typed_only)) {
        fault(*n, where + filled(tr("%s belongs to typed questions; this pack's kind is \"choice\""),
                                 in_quotes(typed_only)));
      }
    }
    if (const WrittenValue* options = field(table, "options", where, tr("a choice question has three options, a-c"))) {
      if (auto o = text_list(*options, where, "options", 3, 3, k_option_col,
                             tr("a choice question has three options, a), b) and c)"))) {
        warn_of_options(*options, *o, where);
        for (std::size_t i = 0; i < 3; ++i) q.options[i] = keep(std::move((*o)[i]));
      }
    }
    if (const WrittenValue* right = field(table, "right_option", where, tr("the letter of the right option, a-c"))) {
      // The screen shows "a)", the key a player presses is a capital: either letter names it.
      const auto written = text_of(*right);
      const std::optional<std::string> letter = written ? std::optional(lower_case(*written)) : std::nullopt;
      if (letter == "a" || letter == "b" || letter == "c") {
        q.right_option = (*letter)[0];
      } else {
        fault(*right, where + tr("\"right_option\" must be \"a\", \"b\" or \"c\""));
      }
    }
  }

 private:
  Pack& pack_;
  std::optional<QuestionKind> kind_;
};

}  // namespace

PackReading check_written_pack(const WrittenValue& root, const CleanText& text) {
  PackReading out;
  auto pack = std::make_unique<Pack>();
  Checker reader(*pack);
  reader.read(root);
  out.faults = std::move(reader.faults);
  out.warnings = std::move(reader.warnings);
  for (std::vector<PackFault>* list : {&out.faults, &out.warnings}) {
    for (PackFault& f : *list) {
      const SourcePlace at = text.in_input({f.line, f.column});
      f.line = at.line;
      f.column = at.column;
    }
  }
  const auto by_place = [](const PackFault& a, const PackFault& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  };
  std::stable_sort(out.faults.begin(), out.faults.end(), by_place);
  std::stable_sort(out.warnings.begin(), out.warnings.end(), by_place);
  // A text of 1 MiB may hold a fault in every character: the list ends with how many more.
  for (std::vector<PackFault>* list : {&out.faults, &out.warnings}) {
    if (list->size() <= k_most_listed) continue;
    const std::size_t more = list->size() - k_most_listed;
    PackFault rest = (*list)[k_most_listed];
    rest.message =
        list == &out.faults
            ? filled(tr_n("%zu more fault from here on, not listed", "%zu more faults from here on, not listed", more),
                     more)
            : filled(
                  tr_n("%zu more warning from here on, not listed", "%zu more warnings from here on, not listed", more),
                  more);
    list->resize(k_most_listed);
    list->push_back(std::move(rest));
  }
  if (out.faults.empty()) out.pack = std::move(pack);
  return out;
}

}  // namespace ky
