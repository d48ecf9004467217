/*
 * Turns the TOML text of a question pack into a Pack that holds a single-player and a two-player
 * bank, or into a list of faults with line and column. read_pack parses the text and hands the
 * root table to a Reader, which walks it from the pack's own fields down to single questions.
 * Screen texts pass through Reader::text, which converts them to code page 437, and the accepted
 * ones are stored in the pack, where the banks refer to them by view. The order matters: the kind
 * is settled before the questions, and accepted answers before the shown one.
 */
#include "pack/pack.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "console/cp437.hpp"

// The reader reports faults; it never throws them.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

namespace ky {

namespace {

// Every screen text must end by this column: the last two columns stay free, so that no text
// touches the screen's edge or makes the console go on at the next row.
constexpr int k_last_col = 78;

// Where the screens print each text (see quiz/answer.cpp and the main menu).
constexpr int k_question_col = 15;       // question lines and the hint
// Up to k_last_col this leaves 78 - 17 + 1 = 62 characters for an option.
constexpr int k_option_col = 17;         // behind "a)" from column 15
constexpr int k_answer_col = 23;         // the typing behind "Vastaus:"
// This leaves 78 - 37 + 1 = 42 characters, fewer than the 56 that k_answer_col leaves for typing.
// An answer can therefore be short enough to type and still too long to show.
constexpr int k_shown_answer_col = 37;   // behind "Oikea vastaus: " from column 22
constexpr int k_menu_name_col = 20;      // behind the blank that follows "1." ... "4."
constexpr int k_menu_name_last_col = 38;  // a blank before the menu's second column at 40

// The two-player question screen starts a row lower than the single-player one. There, a
// choice question's last row "Vastaus:" must stay above row 25 (printing there would scroll
// the screen), and a typed question needs three rows under its prompt for one "Redo from
// start": eleven rows of question lines and hint keep both on one screen.
constexpr int k_most_question_rows = 11;

// The question screens' titles stand around this column, as the game's own titles do.
constexpr int k_title_centre_col = 34;

// Used for two checks: these are the fields allowed at the root, and a name from this list found
// inside a question gets the hint about [[questions]]. A field added to read() must be added here
// too, or only_known refuses it.
constexpr std::array<std::string_view, 6> k_pack_fields = {"menu_key", "name",  "title",
                                                         "title_column", "kind", "questions"};

// Fault messages are UTF-8, so a text already in code page 437 has to be converted back before it
// comes here, as read_shown_answer does.
std::string in_quotes(std::string_view utf8) { return "\"" + std::string(utf8) + "\""; }

// The phrases carry their article because they end sentences such as "must be a list of texts in
// square brackets, not a table".
std::string what_type(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return "a text";
    case toml::node_type::integer: return "a whole number";
    case toml::node_type::floating_point: return "a decimal number";
    case toml::node_type::boolean: return "true or false";
    case toml::node_type::array: return "a list";
    case toml::node_type::table: return "a table";
    // TOML's date, time and date-time types all end up here.
    default: return "a date or time";
  }
}

// Counts code points, not bytes: "Jää" has five bytes and gives 3. The loop relies on next_utf8 to
// move i forward.
std::size_t count_chars(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size(); ++n) next_utf8(utf8, i);
  return n;
}

// Judges a pack's fields and builds its banks. Every check adds its fault and goes on, so
// that one reading reports them all.
class Reader {
 public:
  // Keeps a reference, so the Pack must outlive the Reader.
  explicit Reader(Pack& pack) : pack_(pack) {}

  std::vector<PackFault> faults;

  // Recording a fault stops nothing. The caller itself must return, continue or leave the field
  // unset.
  void fault(const toml::source_position& at, std::string message) {
    faults.push_back({static_cast<int>(at.line), static_cast<int>(at.column), std::move(message)});
  }
  void fault(const toml::node& at, std::string message) { fault(at.source().begin, std::move(message)); }

  // The view points into the string stored in pack_.texts. That container must not relocate its
  // elements as it grows, because a short string keeps its characters inside the object and
  // earlier views would then dangle.
  std::string_view keep(std::string text) { return pack_.texts.emplace_back(std::move(text)); }

  // The fields of a table that the pack knows; any other is a fault, for a misspelt field
  // would otherwise be left out without a word.
  void only_known(const toml::table& table, const auto& known, std::string_view where) {
    // An empty `where` stands for the root table; any other value is the prefix of a question's
    // messages.
    for (const auto& [key, node] : table) {
      if (std::find(known.begin(), known.end(), key.str()) != known.end()) continue;
      std::string message = std::string(where) + "there is no field " + in_quotes(key.str());
      // TOML gives a field written below a [[questions]] header to that question.
      if (!where.empty() && std::find(k_pack_fields.begin(), k_pack_fields.end(), key.str()) != k_pack_fields.end()) {
        message += " in a question; the fields of the whole pack stand before the first [[questions]]";
      }
      fault(key.source().begin.line != 0 ? key.source().begin : node.source().begin, message);
    }
  }

  // A text for the screen: in the game's character set, at most `longest` characters (0: no
  // limit). Gives it in code page 437, or nothing after a fault.
  std::optional<std::string> text(const toml::node& node, std::string_view what, std::size_t longest,
                                  std::string_view limit_reason) {
    const auto* s = node.as_string();
    if (s == nullptr) {
      fault(node, std::string(what) + " must be a text in double quotes, not " + what_type(node));
      return std::nullopt;
    }
    const std::string_view utf8 = s->get();
    std::string out;
    bool good = true;
    // A character's own column when the text stands on one line without escapes, else the
    // text's start.
    const toml::source_region& where = node.source();
    // Example: "Jää" written with its quotes from column 8 ends at column 13, and 13 - 8 equals 3
    // characters plus 2 quotes. An escape takes more columns in the file than the character it
    // yields, so the sum no longer fits and the offset of a character cannot be trusted.
    const bool exact = where.begin.line == where.end.line &&
                       where.end.column - where.begin.column == count_chars(utf8) + 2;
    // Counts characters while i counts bytes, since the column of a fault is reckoned in
    // characters.
    std::size_t index = 0;
    for (std::size_t i = 0; i < utf8.size(); ++index) {
      const std::size_t start = i;
      const char32_t c = next_utf8(utf8, i);
      // Control characters are turned away before the lookup, so whatever cp437_from_unicode makes
      // of them plays no part.
      const auto byte = c < 0x20 ? std::nullopt : cp437_from_unicode(c);
      if (byte) {
        out += static_cast<char>(*byte);
        continue;
      }
      toml::source_position at = where.begin;
      // The 1 steps over the opening quote: with the text at column 8, the third character has
      // index 2 and stands in column 11.
      if (exact) at.column = static_cast<toml::source_index>(at.column + 1 + index);
      if (c < 0x20) {
        fault(at, std::string(what) + ": a tab or line break cannot stand in a screen text");
      } else {
        fault(at, std::string(what) + ": " + in_quotes(utf8.substr(start, i - start)) +
                      " is not in the game's character set (code page 437)");
      }
      good = false;
    }
    // A bad character does not end the loop above, so one reading names all of them. The length is
    // judged only when each character was converted; out then has one byte per character and its
    // size is the width on the screen.
    if (!good) return std::nullopt;
    if (longest != 0 && out.size() > longest) {
      fault(node, std::string(what) + " has " + std::to_string(out.size()) + " characters; " +
                      std::string(limit_reason) + " at most " + std::to_string(longest));
      return std::nullopt;
    }
    return out;
  }

  // A text that the screens print from column `col`.
  std::optional<std::string> screen_text(const toml::node& node, std::string_view what, int col) {
    // Both ends count: from column 15 to 78 there are 64 characters. `col` must not exceed 78,
    // because a result of 0 would mean "no limit" to text().
    const auto longest = static_cast<std::size_t>(k_last_col - col + 1);
    return text(node, what, longest,
                "the screen prints it from column " + std::to_string(col) + " and it must end by column " +
                    std::to_string(k_last_col) + ", so");
  }

  // An empty `missing_reason` marks the field as optional: its absence then gives null without a
  // fault. A fault for a missing field points at the table, as there is no node of its own to
  // point at.
  const toml::node* field(const toml::table& table, std::string_view key, std::string_view where,
                          std::string_view missing_reason) {
    const toml::node* node = table.get(key);
    if (node == nullptr && !missing_reason.empty()) {
      fault(table, std::string(where) + in_quotes(key) + " is missing: " + std::string(missing_reason));
    }
    return node;
  }

  // A list of screen texts, `fewest` to `most` of them.
  std::optional<std::vector<std::string>> text_list(const toml::node& node, std::string_view what, std::size_t fewest,
                                                    std::size_t most, int col, std::string_view count_reason) {
    const auto* list = node.as_array();
    if (list == nullptr) {
      fault(node, std::string(what) + " must be a list of texts in square brackets, not " + what_type(node));
      return std::nullopt;
    }
    // A wrong count does not end the reading, so faults in the items are reported as well. The
    // result is all or nothing, which lets callers rely on the count and match item i of the
    // result with item i of the TOML list.
    bool good = true;
    if (list->size() < fewest || list->size() > most) {
      fault(node, std::string(what) + " has " + std::to_string(list->size()) + " texts; " + std::string(count_reason));
      good = false;
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string item = std::string(what) + " " + std::to_string(i + 1);
      auto t = col == 0 ? text((*list)[i], item, 0, "") : screen_text((*list)[i], item, col);
      if (!t) {
        good = false;
        continue;
      }
      out.push_back(std::move(*t));
    }
    if (!good) return std::nullopt;
    return out;
  }

  // Fills both banks from the root table. A field that fails its check keeps its initial value;
  // that does no harm, because read_pack withholds a pack with any fault.
  void read(const toml::table& root) {
    only_known(root, k_pack_fields, "");

    if (const toml::node* key = field(root, "menu_key", "", "the topic whose place the pack takes, 1-4")) {
      // value_exact does not convert between types, so 2.0 or "2" is refused here just as 5 is.
      const auto n = key->value_exact<std::int64_t>();
      if (!n || *n < 1 || *n > 4) {
        fault(*key, "\"menu_key\" must be a whole number from 1 to 4, the topic whose place the pack takes");
      } else {
        pack_.menu_key = static_cast<int>(*n);
      }
    }
    if (const toml::node* name = field(root, "name", "", "the topic's name on the main menu")) {
      // Columns 20 to 38 give the name 19 characters.
      if (auto t = text(*name, "\"name\"", k_menu_name_last_col - k_menu_name_col + 1, "the main menu has room for")) {
        if (t->empty()) {
          fault(*name, "\"name\" must not be empty");
        } else {
          pack_.single.name = keep(std::move(*t));
        }
      }
    }
    read_title(root);
    if (const toml::node* kind = field(root, "kind", "", "\"typed\" or \"choice\"")) {
      const auto k = kind->value_exact<std::string>();
      if (k == "typed") {
        kind_ = QuestionKind::typed;
      } else if (k == "choice") {
        kind_ = QuestionKind::choice;
      } else {
        fault(*kind, "\"kind\" must be \"typed\" (the player types the answer) or \"choice\" (a, b or c)");
      }
    }
    // With a missing or wrong kind the questions are still judged, as typed ones. This has to come
    // before the questions are read, since the kind decides which fields they may have.
    pack_.single.kind = pack_.two_player.kind = kind_.value_or(QuestionKind::typed);

    if (const toml::node* questions = field(root, "questions", "", "ten [[questions]]")) {
      const auto* list = questions->as_array();
      if (list == nullptr) {
        fault(*questions, "\"questions\" must be ten [[questions]] tables, not " + what_type(*questions));
        return;
      }
      // A wrong number of questions is one fault, and the questions present are still read so that
      // theirs show up too.
      if (list->size() != 10) {
        fault(*questions, "the pack has " + std::to_string(list->size()) +
                              " questions; a topic has ten, five for each player of a two-player game");
      }
      for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string where = "question " + std::to_string(i + 1) + ": ";
        const auto* table = (*list)[i].as_table();
        if (table == nullptr) {
          fault((*list)[i], where + "a question must be a table of fields, not " + what_type((*list)[i]));
          continue;
        }
        // The banks are filled by index for ten questions, so later entries are checked for being
        // tables and then left alone.
        if (i < 10) read_question(*table, where, i);
      }
    }
    // The two-player bank has no name or title fields of its own in the text. Its views share the
    // strings of the single-player bank.
    pack_.two_player.name = pack_.single.name;
    pack_.two_player.title = pack_.single.title;
    pack_.two_player.underline = pack_.single.underline;
  }

  // Places the title by putting blanks before it, so the stored text starts at column 1 of the
  // screen row, and builds an underline to match.
  void read_title(const toml::table& root) {
    const toml::node* title = field(root, "title", "", "the title of the question screens");
    if (title == nullptr) return;
    auto t = text(*title, "\"title\"", 0, "");
    if (!t) return;
    if (t->empty()) {
      fault(*title, "\"title\" must not be empty");
      return;
    }
    const auto length = static_cast<int>(t->size());
    // A title of 10 characters starts at 34 - 9 / 2 = 30 and ends at 39. Centred this way at most
    // 66 characters fit, which start at column 2; one more would start at column 1 and be refused
    // below.
    int col = k_title_centre_col - (length - 1) / 2;
    const toml::node* column = root.get("title_column");
    if (column != nullptr) {
      const auto c = column->value_exact<std::int64_t>();
      if (!c) {
        fault(*column, "\"title_column\" must be a whole number, the column where the title starts");
        return;
      }
      // Narrowing a huge number to int could turn it into a plausible column. The bounds lie far
      // outside the screen, so a clamped value still fails the check below.
      col = static_cast<int>(std::clamp<std::int64_t>(*c, -1000, 1000));
    }
    // The underline starts a column left of the title and ends a column right of it.
    if (col < 2 || col + length - 1 > k_last_col) {
      fault(column != nullptr ? *column : *title,
            "\"title\" would stand in columns " + std::to_string(col) + "-" + std::to_string(col + length - 1) +
                "; with its underline, one column wider on each side, it must stand within columns 2-" +
                std::to_string(k_last_col));
      return;
    }
    // For column 30 that is 29 blanks before the title.
    pack_.single.title = keep(std::string(static_cast<std::size_t>(col - 1), ' ') + *t);
    // For a title in columns 30-39 this gives 28 blanks and then 12 line characters, which cover
    // columns 29-40.
    std::string underline(static_cast<std::size_t>(col - 2), ' ');
    for (int i = 0; i < length + 2; ++i) underline += static_cast<char>(0xC4);  // ─
    pack_.single.underline = keep(std::move(underline));
  }

  // The question lines and the hint, of either game.
  void read_wording(const toml::table& table, std::string_view where, Question& q, bool hint_allowed,
                    bool lines_required) {
    bool rows_known = true;  // the screen's rows are counted only from lines that were read
    if (const toml::node* lines =
            field(table, "lines", where, lines_required ? "the question's text, a list of lines" : "")) {
      if (auto l = text_list(*lines, std::string(where) + "\"lines\"", 1, k_most_question_rows, k_question_col,
                             "a question has 1 to " + std::to_string(k_most_question_rows) + " lines")) {
        // A two-player question starts as a copy of the single-player one, so its old lines must
        // go before the new ones are added.
        q.lines.clear();
        for (std::string& line : *l) q.lines.push_back(keep(std::move(line)));
      } else {
        rows_known = false;
      }
    }
    if (const toml::node* hint = table.get("hint")) {
      if (!hint_allowed) {
        fault(*hint, std::string(where) + "a hint belongs to typed questions; a choice question shows none");
      } else if (auto h = screen_text(*hint, std::string(where) + "\"hint\"", k_question_col)) {
        // An empty hint is no hint: a two-player wording can leave out the single-player one.
        q.hint = h->empty() ? std::nullopt : std::optional<std::string_view>(keep(std::move(*h)));
      }
    }
    // A two-player wording that changes neither has had its rows counted already.
    const bool own_rows = lines_required || table.get("lines") != nullptr || table.get("hint") != nullptr;
    // Eleven lines pass alone but make 12 rows with a hint. For a two-player wording that changes
    // only the hint, the lines copied from the single-player question count too.
    if (const std::size_t rows = q.lines.size() + (q.hint ? 1 : 0);
        rows_known && own_rows && rows > std::size_t{k_most_question_rows}) {
      fault(table, std::string(where) + "the question lines and the hint take " + std::to_string(rows) + " rows; the question screen has room for " +
                       std::to_string(k_most_question_rows));
    }
  }

  // Reads one question into the same place of both banks. `index` must be 0 to 9, and `where` must
  // end in ": ", as a two-player prefix is cut from it.
  void read_question(const toml::table& table, const std::string& where, std::size_t index) {
    Question& q = pack_.single.questions[index];
    Question& duel = pack_.two_player.questions[index];
    const QuestionKind kind = kind_.value_or(QuestionKind::typed);
    q.kind = kind;
    const bool typed = kind == QuestionKind::typed;
    static constexpr std::array<std::string_view, 8> k_fields = {
        "lines", "hint", "options", "right_option", "accepted", "shown_answer", "exact_case", "two_player"};
    only_known(table, k_fields, where);
    read_wording(table, where, q, typed, true);
    if (typed) {
      read_answers(table, where, q);
    } else {
      read_options(table, where, q);
    }
    // The copy is taken once the answers or options are in, so the two-player question inherits
    // them. The "two_player" table then overwrites what differs, and its shown answer can be
    // checked against the inherited accepted answers.
    duel = q;
    if (const toml::node* two = table.get("two_player")) {
      const auto* t = two->as_table();
      if (t == nullptr) {
        fault(*two, where + "\"two_player\" must be a table of the fields that differ, not " + what_type(*two));
        return;
      }
      // Drops the closing ": ", so "question 3: " becomes "question 3, two-player wording: ".
      const std::string duel_where = where.substr(0, where.size() - 2) + ", two-player wording: ";
      static constexpr std::array<std::string_view, 3> k_two_player_fields = {"lines", "hint", "shown_answer"};
      only_known(*t, k_two_player_fields, duel_where);
      read_wording(*t, duel_where, duel, typed, false);
      if (const toml::node* shown = t->get("shown_answer")) read_shown_answer(*shown, duel_where, duel);
    }
  }

  void read_answers(const toml::table& table, const std::string& where, Question& q) {
    for (const char* choice_only : {"options", "right_option"}) {
      if (const toml::node* n = table.get(choice_only)) {
        fault(*n, where + in_quotes(choice_only) + " belongs to choice questions; this pack's kind is \"typed\"");
      }
    }
    bool exact_case = false;
    if (const toml::node* exact = table.get("exact_case")) {
      if (const auto b = exact->value_exact<bool>()) {
        exact_case = *b;
      } else {
        fault(*exact, where + "\"exact_case\" must be true or false");
      }
    }
    const toml::node* accepted =
        field(table, "accepted", where, "a typed question lists the answers that count as right");
    if (accepted == nullptr) return;
    // The answers must fit behind "Vastaus:", which leaves 78 - 23 + 1 = 56 characters.
    auto written = text_list(*accepted, where + "\"accepted\"", 1, 100, k_answer_col,
                             "a typed question accepts 1 to 100 answers");
    if (!written) return;
    const auto* list = accepted->as_array();
    for (std::size_t i = 0; i < written->size(); ++i) {
      if (const std::string problem = typing_problem((*written)[i]); !problem.empty()) {
        fault((*list)[i], where + "\"accepted\" " + std::to_string(i + 1) + ": " + problem);
        // Ends the check at the first answer that cannot be typed. Without a list, no accepted
        // answers are stored and the shown answer is not judged against a partial set.
        written.reset();
        break;
      }
    }
    if (!written) return;
    std::vector<std::string> variants;
    for (const std::string& w : *written) {
      // Without "exact_case", "Oulu" gives "Oulu", "oulu" and "OULU", while "1917" gives one entry
      // because duplicates are dropped. With it, the break leaves after the first form, the answer
      // as written.
      for (std::string v : {w, lower_case(w), upper_case(w)}) {
        if (std::find(variants.begin(), variants.end(), v) == variants.end()) variants.push_back(std::move(v));
        if (exact_case) break;
      }
    }
    for (std::string& v : variants) q.accepted.push_back(keep(std::move(v)));
    if (const toml::node* shown = table.get("shown_answer")) {
      read_shown_answer(*shown, where, q);
    } else {
      // The front entry is the first answer exactly as written, since its own form is added before
      // the lower and upper case ones. The list has at least one entry, as text_list required.
      q.shown_answer = q.accepted.front();
      if (q.shown_answer.size() > static_cast<std::size_t>(k_last_col - k_shown_answer_col + 1)) {
        fault(*accepted, where + "the first accepted answer, shown to a player who answered wrong, is longer than " +
                             std::to_string(k_last_col - k_shown_answer_col + 1) +
                             " characters: give a shorter \"shown_answer\"");
      }
    }
  }

  // What keeps an answer from ever being typed as it stands, or nothing.
  static std::string typing_problem(std::string_view answer) {
    // Must stay first: front() and back() below are undefined on an empty view.
    if (answer.empty()) return "an empty answer is a wrong one: list what the player types";
    if (answer == "0") return "\"0\" is how a player leaves the game, never an answer";
    if (answer.front() == ' ' || answer.back() == ' ') return "the game drops blanks around a typed answer";
    if (answer.find(',') != std::string_view::npos) return "the game ends a typed answer at a comma";
    if (answer.front() == '"') return "the game takes a typed answer that starts with \" as quoted";
    return "";
  }

  // Needs q.accepted to be filled already, as the shown answer is compared with it. On a fault the
  // question's earlier shown answer stays.
  void read_shown_answer(const toml::node& node, const std::string& where, Question& q) {
    auto shown = screen_text(node, where + "\"shown_answer\"", k_shown_answer_col);
    if (!shown) return;
    if (!shown_fits(*shown, q.accepted)) {
      fault(node, where + "\"shown_answer\" " + in_quotes(utf8_from_cp437(*shown)) +
                      " is not among the accepted answers (nor accepted answers joined by \"/\", nor a span "
                      "\"lowest-highest\" of accepted numbers)");
      return;
    }
    q.shown_answer = keep(std::move(*shown));
  }

  // The answer shown to a player who answered wrong is one of the accepted ones, or the
  // game's two other forms: alternatives joined by "/", or a span of accepted numbers.
  static bool shown_fits(std::string_view shown, const std::vector<std::string_view>& accepted) {
    auto is_accepted = [&](std::string_view s) {
      return std::find(accepted.begin(), accepted.end(), s) != accepted.end();
    };
    // Trying the whole text first lets an accepted answer that itself contains "/" or "-" pass
    // without being split.
    if (is_accepted(shown)) return true;
    if (shown.find('/') != std::string_view::npos) {
      // "Turku/Åbo" needs both "Turku" and "Åbo" among the accepted answers. At the last part find
      // gives npos, and substr cuts the oversized length to the end of the text. A leading,
      // trailing or doubled slash yields an empty part, which typing_problem keeps out of the
      // accepted answers, so it is refused.
      for (std::size_t start = 0;;) {
        const std::size_t slash = shown.find('/', start);
        if (!is_accepted(shown.substr(start, slash - start))) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
      }
    }
    const std::size_t dash = shown.find('-');
    if (dash == std::string_view::npos) return false;
    const auto number = [](std::string_view s) -> std::optional<long> {
      // Nine digits at most fit even a 32-bit long, so std::stol cannot throw for range, and the
      // digit check rules out its other failure.
      if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
      // The loop below compares with std::to_string, which writes no leading zeros, so "07" could
      // not be matched as it stands.
      if (s.size() > 1 && s.front() == '0') return std::nullopt;
      return std::stol(std::string(s));
    };
    const auto low = number(shown.substr(0, dash));
    const auto high = number(shown.substr(dash + 1));
    if (!low || !high || *low >= *high || *high - *low > 1000) return false;
    // "1917-1919" passes when 1917, 1918 and 1919 are all accepted; one gap in the span refuses
    // it.
    for (long n = *low; n <= *high; ++n) {
      if (!is_accepted(std::to_string(n))) return false;
    }
    return true;
  }

  void read_options(const toml::table& table, const std::string& where, Question& q) {
    for (const char* typed_only : {"accepted", "shown_answer", "exact_case"}) {
      if (const toml::node* n = table.get(typed_only)) {
        fault(*n, where + in_quotes(typed_only) + " belongs to typed questions; this pack's kind is \"choice\"");
      }
    }
    if (const toml::node* options = field(table, "options", where, "a choice question has three options, a-c")) {
      if (auto o = text_list(*options, where + "\"options\"", 3, 3, k_option_col,
                             "a choice question has three options, a), b) and c)")) {
        // text_list was asked for exactly three texts, so a result always has indices 0 to 2.
        for (std::size_t i = 0; i < 3; ++i) q.options[i] = keep(std::move((*o)[i]));
      }
    }
    if (const toml::node* right = field(table, "right_option", where, "the letter of the right option, a-c")) {
      const auto letter = right->value_exact<std::string>();
      // A node that is not a text gives an empty optional, which equals none of the letters and
      // falls through to the fault. Within the branch the dereference is therefore sound. Capital
      // letters are refused.
      if (letter == "a" || letter == "b" || letter == "c") {
        q.right_option = (*letter)[0];
      } else {
        fault(*right, where + "\"right_option\" must be \"a\", \"b\" or \"c\"");
      }
    }
  }

 private:
  Pack& pack_;
  // Empty until read() has met a valid "kind"; the readers treat empty as typed.
  std::optional<QuestionKind> kind_;
};

}  // namespace

// Gives either a pack or at least one fault, never both.
PackReading read_pack(std::string_view utf8) {
  PackReading out;
  toml::parse_result parsed = toml::parse(utf8);
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    // A syntax error leaves no table to read, so it is reported as the single fault.
    out.faults.push_back({static_cast<int>(error.source().begin.line), static_cast<int>(error.source().begin.column),
                          "not TOML: " + std::string(error.description())});
    return out;
  }
  auto pack = std::make_unique<Pack>();
  Reader reader(*pack);
  reader.read(parsed.table());
  out.faults = std::move(reader.faults);
  // The checks run field by field, not in the order of the text, so the faults are put in reading
  // order for the author. The stable sort keeps faults at the same place in the order they were
  // found.
  std::stable_sort(out.faults.begin(), out.faults.end(), [](const PackFault& a, const PackFault& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  // A pack that is only partly filled is dropped here with its faults reported. Moving the pointer
  // leaves the Pack itself in place, so the views into its texts stay valid.
  if (out.faults.empty()) out.pack = std::move(pack);
  return out;
}

}  // namespace ky
