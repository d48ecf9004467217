// Question packs: a topic of one's own, written in a text editor as one UTF-8 TOML file, that
// takes the place of one of the game's topics for a run of the game.
//
//   menu_key = 1                 # the topic whose place the pack takes: 1 is the menu's "1."
//   name = "Pääkaupungit"        # the main menu's label
//   title = "P Ä Ä K A U P U N G I T"   # the question screens' title, centred
//   kind = "typed"               # or "choice"
//
//   [[questions]]                # 10 to 500: ten play in order; more, and a game draws ten
//   lines = ["Mikä on Uruguayn pääkaupunki?"]
//   hint = "Yksi sana"           # optional, typed questions only
//   accepted = ["Montevideo"]    # typed: each also right in all lower and all upper case
//   shown_answer = "Montevideo"  # optional: the first accepted answer
//   # choice instead: options = ["...", "...", "..."] and right_option = "b"
//   [questions.two_player]       # optional: the two-player game's wording where it differs
//   lines = ["..."]              # and hint, shown_answer
//
// A pack is read whole and judged before anything is shown: every fault is reported with
// its line and column, and a pack with a fault is never played. Warnings point at what is
// likely a slip (an answer all in lower case, a question twice) and do not stop the pack. The limits are those of the
// screens that print the texts (quiz/question_layout.hpp), so that a good pack can never draw
// a broken screen. The built-in topics are packs too (quiz/topics/), read by the same checker.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/session.hpp"
#include "quiz/question.hpp"
#include "quiz/topics.hpp"

namespace ky {

// What a fault is about: the pack's text, or the file, which could not be read at all. The
// launcher tells a pack that is not there from one with faults by this, not by the message,
// which is in the player's language.
enum class PackFaultKind { text, no_such_file, not_a_file, too_large, unreadable };

// Where a fault lies in the pack's text (line and column count from 1; 0 for the file as a
// whole) and what it is.
struct PackFault {
  int line = 0;
  int column = 0;
  std::string message;
  PackFaultKind kind = PackFaultKind::text;
};

// A good pack. Its banks' texts are code page 437, kept by the pack itself, so it stays
// where it was made.
struct Pack {
  Pack() = default;
  Pack(const Pack&) = delete;
  Pack& operator=(const Pack&) = delete;

  int menu_key = 0;  // 1 to k_topic_count: see topic_of_menu_key
  // The single-player and the two-player bank of the game being played: the pack's first
  // ten questions, or ten drawn by draw_questions. Their code is left empty for the topic
  // whose place the pack takes.
  TopicBank single{};
  TopicBank duel{};
  // Every question of the pack in its order, in each game's wording: 10 to k_most_questions.
  std::vector<Question> pool{};
  std::vector<Question> duel_pool{};
  std::deque<std::string> texts;  // what the banks' views point into
};

// A pack may hold a pool of questions for a quiz that plays differently each time.
inline constexpr std::size_t k_most_questions = 500;

struct PackReading {
  std::unique_ptr<Pack> pack;       // only when there is no fault
  std::vector<PackFault> faults;    // in the order of the text
  std::vector<PackFault> warnings;  // likely slips that do not stop the pack, in the same order
};

// The random draws of a session's games: the same seed gives the same draws in the same order,
// on every machine (its arithmetic is its own, not the standard library's distributions').
class QuestionDraw {
 public:
  explicit QuestionDraw(std::uint64_t seed) : state_(seed) {}
  // A number from 0 to below `count`.
  std::size_t below(std::size_t count);
  // Where the draws have come to: a draw of this seed goes on with the same draws.
  [[nodiscard]] std::uint64_t state() const { return state_; }

 private:
  std::uint64_t state_;
};

// The next game's questions in both banks: a pack of k_questions plays them in its order; of
// a larger pool, ten are drawn at random, the same ten in both wordings (the two-player game
// splits them between its players as it splits any topic's).
void draw_questions(Pack& pack, QuestionDraw& draw);

// The draws of this run: by the session's seed (the launcher's --seed) when it has one, so
// that key scripts and tests see the same questions every time, else by chance.
QuestionDraw session_draw();
// The session the next program of a seeded run's chain is handed carries the draws on from
// where this program's came to (its seed is taken from the draw's state): each game of the
// run draws anew, a two-player game's program too, and the whole run repeats with its seed.
void hand_on_draw(const QuestionDraw& draw, Session& next);

// Reads a pack from its text.
PackReading read_pack(std::string_view utf8);
// What a format that lacks a topic's place, name or title fills them with (pack/formats.hpp):
// the menu key given for the file (--topic N), 0 for the format's rule, and the file's name.
struct PackRule {
  int menu_key = 0;
  std::string file_name;
};

// Reads a pack from a regular file of at most k_largest_pack bytes, in the format its name and
// bytes show (pack/formats.hpp; in the page's two-player programs the checked form).
PackReading read_pack_file(const std::filesystem::path& file, int menu_key = 0);
PackReading read_pack_of_file(std::string_view bytes, const PackRule& rule);
inline constexpr std::size_t k_largest_pack = 1 << 20;

// The faults as "FILE:LINE:COLUMN: message" lines, the form editors jump to.
std::string describe_faults(std::string_view file_name, const std::vector<PackFault>& faults);
// The warnings the same way, each message after "warning: ".
std::string describe_warnings(std::string_view file_name, const std::vector<PackFault>& warnings);
// The faults after "error: ", as --check-pack lists them beside the warnings.
std::string describe_errors(std::string_view file_name, const std::vector<PackFault>& faults);
// The line that closes the list of a pack with faults: "FILE: not a good pack: N faults".
std::string bad_pack_verdict(std::string_view file_name, std::size_t fault_count);

// A good pack's two-player game in a plain form that needs no TOML reader: what the page's
// main program, which read and checked the pack, hands its two-player programs. Read back it
// gives the same two-player banks and pool (and those in the single-player places too), or
// nothing when the form is spoilt.
std::string checked_form(const Pack& pack);
std::unique_ptr<Pack> read_checked_form(std::string_view form);

// A topic of the game written as a pack: the single-player bank, with the two-player bank's
// wording where it differs. Read back, it gives the same banks.
std::string export_pack(int menu_key, const TopicBank& single, const TopicBank& duel);

// The one rule that places a pack: its menu_key names the topic whose main-menu key is that
// digit, 1 the topic drawn as "1.". The row of `topics` it names, or nothing.
const Topic* topic_of_menu_key(std::span<const Topic> topics, int menu_key);

// The session's packs laid over the topics: for each row of `topics`, in its order, the pack
// that takes that topic's place, or null where the topic is played as built in. The launcher
// and place_packs have let only one pack into each place.
std::vector<Pack*> packs_by_topic(std::span<const Topic> topics, const std::vector<std::unique_ptr<Pack>>& packs);

// A good pack as it is placed: its file, its menu key, and the set of packs it came in. The
// launcher's command line is one set; in the page the address's packs are the first set and
// each opening of files by the player the next.
struct PackPlace {
  std::string file;
  int menu_key = 0;
  int set = 0;
};

// Which packs keep a topic's place, by topic_of_menu_key. A place goes to the latest set that
// has a pack for it, as a file the player opens in the page replaces the address's pack of its
// topic for the visit; two packs of that set for the place are a fault, which names them both.
// `placed` holds the indices of the packs that are not replaced, in their order.
struct PackPlacing {
  std::vector<std::size_t> placed;
  std::vector<std::string> faults;  // "A and B both take the place of topic N", no line break
};
PackPlacing place_packs(std::span<const Topic> topics, std::span<const PackPlace> packs);

// The packs of this run's session as the program that reads them takes them: each read and
// checked again as the program starts, with its first ten questions in its banks, and placed
// over `topics` by place_packs. A pack that has changed since the launcher checked it and has a
// fault now, or takes a place that another pack of its set takes, is never played: the program
// (named for its device) lists the faults and ends (refuse_session_packs). Only the packs that
// keep their places come back. On a platform that hands packs on (console/platform.hpp), they
// go on in their checked form to the programs after this one.
std::vector<std::unique_ptr<Pack>> check_session_packs(std::string_view program, std::span<const Topic> topics);

// The packs of this run's session as a program takes them: where the platform hands packs on,
// those the program that read them handed on, read from their checked forms without the TOML
// reader, which such a program leaves out (the page's main program and two-player programs);
// elsewhere check_session_packs's.
std::vector<std::unique_ptr<Pack>> read_session_packs(std::string_view program, std::span<const Topic> topics);

// How a program takes the session's packs: read_session_packs or check_session_packs.
using SessionPacks = std::vector<std::unique_ptr<Pack>> (*)(std::string_view program, std::span<const Topic> topics);

// The faults of the session's packs on the program's screen and on standard error, where a
// window's or terminal's front end writes them again once it has given the terminal back; then
// the program ends with the fatal error "Bad question pack".
[[noreturn]] void refuse_session_packs(std::string_view program, const std::string& faults);

}  // namespace ky
