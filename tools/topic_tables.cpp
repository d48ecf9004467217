// Turns a built-in topic, stored as a question pack (quiz/topics/BANK.toml), into the C++ tables
// the programs use: the single-player bank bank_BANK() and the two-player bank duel_bank_BANK(),
// each in a source of its own so that a two-player program links its own bank alone. The pack
// reader that checks every player's pack reads the built-in topics too, so they keep the same
// limits, and the programs need no TOML reader to play them.
//
//   ky_topic_tables BANK PACK.toml SINGLE.cpp TWO_PLAYER.cpp
//
// The build runs it in the source tree with PACK.toml as quiz/topics/BANK.toml, the name its
// faults and the generated sources give.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "pack/pack.hpp"
#include "quiz/topics.hpp"

namespace {

using namespace ky;

// A C++ string literal of a code page 437 text. Bytes beyond ASCII are octal escapes, which
// take at most three digits, so a digit after one stays a digit of the text.
std::string literal(std::string_view cp437) {
  std::string out = "\"";
  for (const char ch : cp437) {
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20 || b >= 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", b);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

template <typename Texts>
std::string literal_list(const Texts& texts) {
  std::string out = "{";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += literal(texts[i]);
  }
  return out + "}";
}

std::string question_source(const Question& q) {
  const bool typed = q.kind == QuestionKind::typed;
  std::string out = "          {.kind = ";
  out += typed ? "typed" : "choice";
  out += ",\n           .lines = " + literal_list(q.lines);
  if (q.hint) out += ",\n           .hint = " + literal(*q.hint);
  if (typed) {
    out += ",\n           .accepted = " + literal_list(q.accepted);
    out += ",\n           .shown_answer = " + literal(q.shown_answer);
  } else {
    out += ",\n           .options = " + literal_list(q.options);
    out += ",\n           .right_option = '" + std::string(1, q.right_option) + "'";
  }
  return out + "},\n";
}

std::string bank_source(std::string_view function, std::string_view header, std::string_view pack_file,
                        std::string_view code, const TopicBank& bank) {
  std::string out = "// Made by tools/topic_tables.cpp from " + std::string(pack_file) +
                    " as the game is built: change that file, not this one.\n";
  out += "#include \"" + std::string(header) + "\"\n\nnamespace ky {\n\n";
  out += "const TopicBank& " + std::string(function) + "() {\n";
  out += "  using enum QuestionKind;\n";
  out += "  static const TopicBank bank{\n";
  out += "      .code = " + literal(code) + ",\n";
  out += "      .name = " + literal(bank.name) + ",\n";
  out += "      .kind = " + std::string(bank.kind == QuestionKind::typed ? "typed" : "choice") + ",\n";
  out += "      .title = " + literal(bank.title) + ",\n";
  out += "      .underline = " + literal(bank.underline) + ",\n";
  out += "      .questions = {{\n";
  for (const Question& q : bank.questions) out += question_source(q);
  out += "      }},\n  };\n  return bank;\n}\n\n}  // namespace ky\n";
  return out;
}

// Writes the file only when its text changes, so that an unchanged topic compiles nothing.
bool write_if_changed(const std::string& file, const std::string& text) {
  {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream old;
    old << in.rdbuf();
    if (in && old.str() == text) return true;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: ky_topic_tables BANK PACK.toml SINGLE.cpp TWO_PLAYER.cpp\n", stderr);
    return 2;
  }
  const std::string_view bank = argv[1];
  const std::string pack_file = argv[2];
  const Topic* row = nullptr;
  static constexpr struct {
    std::string_view bank;
    Topic topic;
  } k_rows[] = {
#define KY_TOPIC(key, menu_row, code, name, bank, program) {#bank, topic_rows::bank},
#include "quiz/topics.def"
#undef KY_TOPIC
  };
  for (const auto& r : k_rows) {
    if (r.bank == bank) row = &r.topic;
  }
  if (row == nullptr) {
    std::fprintf(stderr, "ky_topic_tables: quiz/topics.def has no topic of the bank %s\n", argv[1]);
    return 1;
  }
  const PackReading reading = read_pack_file(pack_file);
  if (!reading.pack) {
    std::fputs(describe_faults(pack_file, reading.faults).c_str(), stderr);
    return 1;
  }
  const Pack& pack = *reading.pack;
  // The topic table names the topic; its file must say the same of itself.
  if (topic_of_menu_key({row, 1}, pack.menu_key) == nullptr || pack.single.name != row->name) {
    std::fprintf(stderr, "%s: menu_key and name must be those of its row in quiz/topics.def: %c and \"%s\"\n",
                 pack_file.c_str(), row->key, std::string(row->name).c_str());
    return 1;
  }
  const std::string single = "bank_" + std::string(bank);
  const std::string duel = "duel_bank_" + std::string(bank);
  if (!write_if_changed(argv[3], bank_source(single, "quiz/banks.hpp", pack_file, row->code, pack.single)) ||
      !write_if_changed(argv[4],
                        bank_source(duel, "quiz/duel_banks.hpp", pack_file, row->code, pack.duel))) {
    std::fprintf(stderr, "ky_topic_tables: cannot write %s or %s\n", argv[3], argv[4]);
    return 1;
  }
  return 0;
}
