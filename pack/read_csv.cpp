// The spreadsheet reader: a question a row under a header row that names the columns, in Finnish
// or English, as a spreadsheet program saves it as CSV. The separator (";", "," or a tab) is
// told from the header row; cells may be quoted, with separators, quotes ("") and line breaks
// inside. A file that is no UTF-8 is read as Windows-1252, what spreadsheet programs on Finnish
// Windows save, with a warning that says so. Faults name the row and column as the spreadsheet
// shows them, "row 7, column C".
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "console/cp437.hpp"
#include "i18n/messages.hpp"
#include "pack/clean_text.hpp"
#include "pack/formats.hpp"

namespace ky {

namespace {

using detail::PlacedText;

// Windows-1252's characters at 0x80-0x9F; the rest of its upper half is Latin-1's.
constexpr char16_t k_cp1252_high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                        0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

std::string utf8_from_cp1252(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    append_utf8(out, b < 0x80 ? b : b < 0xA0 ? k_cp1252_high[b - 0x80] : b);
  }
  return out;
}

enum class Column { none, question, accepted, a, b, c, right_option, hint, shown_answer };

// The header's names of each column, compared in lower case without blanks at the ends.
constexpr std::pair<std::string_view, Column> k_column_names[] = {
    {"kysymys", Column::question},
    {"question", Column::question},
    {"vastaukset", Column::accepted},
    {"hyväksytyt vastaukset", Column::accepted},
    {"vastaus", Column::accepted},
    {"accepted", Column::accepted},
    {"accepted answers", Column::accepted},
    {"answers", Column::accepted},
    {"answer", Column::accepted},
    {"a", Column::a},
    {"vaihtoehto a", Column::a},
    {"option a", Column::a},
    {"b", Column::b},
    {"vaihtoehto b", Column::b},
    {"option b", Column::b},
    {"c", Column::c},
    {"vaihtoehto c", Column::c},
    {"option c", Column::c},
    {"oikea vaihtoehto", Column::right_option},
    {"oikea", Column::right_option},
    {"right option", Column::right_option},
    {"right", Column::right_option},
    {"vihje", Column::hint},
    {"hint", Column::hint},
    {"näytetty vastaus", Column::shown_answer},
    {"shown answer", Column::shown_answer},
};

struct Cell {
  PlacedText text;
  SourcePlace at;  // row and column from 1, as the spreadsheet counts them
};

// The spreadsheet's name of a column: A to Z, then AA, AB, ...
std::string column_letters(int column) {
  std::string out;
  for (int n = column; n > 0; n = (n - 1) / 26) out.insert(out.begin(), static_cast<char>('A' + (n - 1) % 26));
  return out;
}

std::string lower_ascii_and_finnish(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  // Ä, Ö and Å in UTF-8: their second byte is the lower case letter's less 0x20.
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i + 1]);
    if (static_cast<unsigned char>(out[i]) == 0xC3 && (b == 0x84 || b == 0x96 || b == 0x85)) out[i + 1] = static_cast<char>(b + 0x20);
  }
  return out;
}

class CsvReader {
 public:
  explicit CsvReader(const std::string& s) : s_(s), places_(detail::places_of(s)) {}

  std::vector<PackFault> faults;
  std::vector<std::vector<Cell>> rows;

  void read() {
    separator_ = separator_of_first_row();
    std::vector<Cell> row;
    int row_number = 1;
    std::size_t i = 0;
    while (i <= s_.size()) {
      Cell cell;
      cell.at = {row_number, static_cast<int>(row.size()) + 1};
      if (i < s_.size() && s_[i] == '"') {
        const std::size_t opened = i;
        ++i;
        bool closed = false;
        while (i < s_.size()) {
          if (s_[i] == '"') {
            if (i + 1 < s_.size() && s_[i + 1] == '"') {
              cell.text.add("\"", places_[i]);
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (s_[i] == '\r' && i + 1 < s_.size() && s_[i + 1] == '\n') {
            ++i;
            continue;
          }
          cell.text.add_char(s_, i, places_);
        }
        if (!closed) {
          faults.push_back({cell.at.line, cell.at.column,
                            tr("the quoted cell's \" is not closed: the rest of the file went into it")});
          (void)opened;
          row.push_back(std::move(cell));
          break;
        }
        // Whatever stands between the closing quote and the separator belongs to the cell.
        while (i < s_.size() && s_[i] != separator_ && s_[i] != '\n' && s_[i] != '\r') cell.text.add_char(s_, i, places_);
      } else {
        while (i < s_.size() && s_[i] != separator_ && s_[i] != '\n' && s_[i] != '\r') cell.text.add_char(s_, i, places_);
      }
      row.push_back(std::move(cell));
      if (i < s_.size() && s_[i] == separator_) {
        ++i;
        continue;
      }
      if (i < s_.size() && s_[i] == '\r') ++i;
      if (i < s_.size() && s_[i] == '\n') ++i;
      rows.push_back(std::move(row));
      row = {};
      ++row_number;
      if (i >= s_.size()) break;
    }
    if (!row.empty()) rows.push_back(std::move(row));
  }

 private:
  const std::string& s_;
  std::vector<SourcePlace> places_;
  char separator_ = ';';

  // The header row's most frequent separator outside quotes: ";" where Finnish spreadsheets
  // put it (their decimal comma), "," elsewhere, a tab from a copy and paste.
  char separator_of_first_row() const {
    std::size_t counts[3] = {0, 0, 0};
    constexpr char k_separators[3] = {';', '\t', ','};
    bool quoted = false;
    for (std::size_t i = 0; i < s_.size() && (quoted || s_[i] != '\n'); ++i) {
      if (s_[i] == '"') quoted = !quoted;
      for (int k = 0; k < 3 && !quoted; ++k) counts[k] += s_[i] == k_separators[k] ? 1 : 0;
    }
    return k_separators[std::max_element(counts, counts + 3) - counts];
  }
};

// A fault's place worded as the spreadsheet shows it, in the message, since the place is a row
// and a column rather than a line.
void in_rows_and_columns(std::vector<PackFault>& faults) {
  for (PackFault& f : faults) {
    if (f.line <= 0) continue;
    f.message = filled(tr("row %d, column %s: %s"), f.line, column_letters(f.column), f.message);
    f.line = 0;
    f.column = 0;
  }
}

}  // namespace

PackReading read_csv(std::string_view bytes, const PackRule& rule) {
  PackReading out;
  CleanText clean;
  std::vector<PackFault> warnings;
  if (clean_pack_text(bytes, clean)) {
    const std::string converted = utf8_from_cp1252(bytes);
    if (std::optional<PackFault> fault = clean_pack_text(converted, clean)) {
      out.faults.push_back(std::move(*fault));
      return out;
    }
    warnings.push_back({0, 0, tr("the file is not UTF-8: it is read as Windows-1252, as spreadsheet programs on "
                                 "Windows save CSV; save it as \"CSV UTF-8\" to be sure of every letter")});
  }
  std::string s = clean.text;
  if (s.starts_with("\xEF\xBB\xBF")) s.erase(0, 3);
  CsvReader reader(s);
  reader.read();
  std::vector<PackFault> faults = std::move(reader.faults);
  std::vector<WrittenValue> questions;
  std::size_t first_typed = 0;
  std::size_t first_choice = 0;
  if (reader.rows.empty()) reader.rows.emplace_back();
  std::vector<Column> columns;
  for (const Cell& name : reader.rows.front()) {
    const std::string key = lower_ascii_and_finnish(detail::trimmed(name.text).text);
    Column column = Column::none;
    for (const auto& [n, c] : k_column_names) {
      if (n == key) column = c;
    }
    if (column == Column::none && !key.empty()) {
      warnings.push_back({name.at.line, name.at.column,
                          filled(tr("the column %s is none the game reads: it is left out"), in_quotes(key))});
    }
    columns.push_back(column);
  }
  if (std::find(columns.begin(), columns.end(), Column::question) == columns.end()) {
    faults.push_back({1, 1, tr("the first row names the columns, and none is named \"kysymys\" or \"question\" (the "
                               "columns: kysymys, vastaukset, vihje, näytetty vastaus; or a, b, c, oikea)")});
  }
  for (std::size_t r = 1; r < reader.rows.size() && faults.empty(); ++r) {
    const std::vector<Cell>& row = reader.rows[r];
    if (std::all_of(row.begin(), row.end(), [](const Cell& c) { return detail::trimmed(c.text).text.empty(); })) continue;
    WrittenValue q;
    q.kind = WrittenValue::Kind::table;
    q.at = row.front().at;
    std::vector<std::pair<char, WrittenValue>> options;
    for (std::size_t k = 0; k < row.size() && k < columns.size(); ++k) {
      const PlacedText cell = detail::trimmed(row[k].text);
      const SourcePlace at = row[k].at;
      if (cell.text.empty()) continue;
      switch (columns[k]) {
        case Column::question: {
          std::vector<WrittenValue> lines;
          for (const PlacedText& line : detail::screen_lines(cell)) lines.push_back(detail::text_value(line.text, at));
          q.fields.push_back({"lines", at, detail::list_value(std::move(lines), at)});
          break;
        }
        case Column::accepted: {
          // Several accepted answers stand in one cell between "/", as the shown answer joins them.
          std::vector<WrittenValue> accepted;
          for (std::size_t from = 0; from <= cell.text.size();) {
            const std::size_t slash = std::min(cell.text.find('/', from), cell.text.size());
            PlacedText part;
            part.text = cell.text.substr(from, slash - from);
            part.at.assign(part.text.size(), at);
            accepted.push_back(detail::text_value(detail::trimmed(part).text, at));
            from = slash + 1;
          }
          q.fields.push_back({"accepted", at, detail::list_value(std::move(accepted), at)});
          break;
        }
        case Column::a:
        case Column::b:
        case Column::c:
          options.emplace_back(static_cast<char>('a' + (static_cast<int>(columns[k]) - static_cast<int>(Column::a))),
                               detail::text_value(cell.text, at));
          break;
        case Column::right_option:
          q.fields.push_back({"right_option", at, detail::text_value(lower_ascii_and_finnish(cell.text), at)});
          break;
        case Column::hint:
          q.fields.push_back({"hint", at, detail::text_value(cell.text, at)});
          break;
        case Column::shown_answer:
          q.fields.push_back({"shown_answer", at, detail::text_value(cell.text, at)});
          break;
        case Column::none:
          break;
      }
    }
    if (!options.empty()) {
      std::sort(options.begin(), options.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      std::vector<WrittenValue> values;
      for (char letter = 'a'; letter <= 'c'; ++letter) {
        const auto found = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == letter; });
        values.push_back(found != options.end() ? found->second : detail::text_value("", q.at));
      }
      q.fields.push_back({"options", options.front().second.at, detail::list_value(std::move(values), options.front().second.at)});
    }
    const bool typed = q.field("accepted") != nullptr;
    const bool choice = !options.empty() || q.field("right_option") != nullptr;
    if (typed && first_typed == 0 && !choice) first_typed = questions.size() + 1;
    if (choice && first_choice == 0 && !typed) first_choice = questions.size() + 1;
    questions.push_back(std::move(q));
  }
  if (const auto mixed = detail::mixed_kinds(first_typed, first_choice)) faults.push_back({0, 0, *mixed});
  WrittenValue root;
  root.kind = WrittenValue::Kind::table;
  detail::add_topic_fields(root, first_choice != 0 && first_typed == 0 ? QuestionKind::choice : QuestionKind::typed,
                           rule, {});
  const SourcePlace first = questions.empty() ? SourcePlace{1, 1} : questions.front().at;
  root.fields.push_back({"questions", first, detail::list_value(std::move(questions), first)});
  // The places are rows and cells, not the text's lines and columns: an empty CleanText keeps
  // them as they are, where composing a letter would move a cell's column.
  PackReading r = detail::checked_with(root, CleanText{}, std::move(faults), std::move(warnings));
  in_rows_and_columns(r.faults);
  in_rows_and_columns(r.warnings);
  return r;
}

}  // namespace ky
