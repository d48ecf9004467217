// The class channel: what a pupil's page, the teacher's board and the class server say to each
// other. The server (classroom/server.hpp) serves the web folder and this channel from one
// process on the teacher's machine; nothing of it reaches any other machine.
//
// Transport. A WebSocket on the class server's own address: the pupils' pages at /class, the
// board at /board.ws?key=SECRET. Every message is one text frame holding one JSON object whose
// "t" names its kind. JSON because the page speaks it natively and a person can read it in the
// browser's tools; text frames because every field is text or a small number.
//
// Pupil's page to server, in this order:
//   {"t":"join","code":"K7QR","name":"Aino","pupil":"TOKEN"}
//       once a connection, before anything else. "code" is the class code, "name" the
//       nickname as typed, "pupil" a random token the page made at its first join and keeps, so
//       that a page that reconnects (a lost Wi-Fi, a server restarted) is the same pupil.
//   {"t":"answer","id":"ID","topic":"Maantieto","number":3,"player":0,
//    "question":"Missä maanosassa Kiina on?","given":"Aasiassa","right":true,"ms":4210}
//       one answered question. "id" is made by the page, unique among that pupil's answers;
//       the page keeps the answer until the server says it is stored, and sends it again after
//       a lost connection, so the same id may come any number of times and is stored once.
//       "number" is the question's place in the game (1-10), "player" 0 in a game of one, 1
//       or 2 in a game of two at one device (both players' answers are the pupil's, told apart
//       by it), "ms" the time from the question's screen to the answer.
// Server to pupil's page:
//   {"t":"joined","code":"K7QR","name":"Aino"}    the name as it is shown on the board
//   {"t":"stored","id":"ID"}      the answer is committed to the database: the page may drop
//                                 it. Sent for a repeated id too, without storing it again.
//   {"t":"not_stored","id":"ID","why":"full"}   it could not be committed (a full disk):
//                                 the page keeps it and sends it again later.
//   {"t":"refused","why":WHY}     the message broke a rule below; the server closes the
//                                 connection after it, unless WHY is "name" or "code", which a
//                                 pupil corrects and joins again on the same connection.
// WHY is one of k_refusal_names: too_large, not_json, unknown, bad_field, join_first,
// code, name, flood.
//
// Server to board (the board sends nothing but the secret in its address):
//   {"t":"class","code":"K7QR","started":"2027-01-04 09:15:00","pupils":[...],"answers":[...]}
//       at once: everything stored for this class, the pupils as {"pupil":N,"name":...} and the
//       answers as below without "t".
//   {"t":"pupil","pupil":N,"name":"Aino"}         a pupil joined
//   {"t":"answer","pupil":N,"id":...,"topic":...,"number":...,"player":...,"question":...,
//    "given":...,"right":...,"ms":...}             an answer was stored (once, never again)
//   {"t":"store","ok":false,"why":"full"}          the database refused a commit; "ok":true once
//                                                  it takes one again
//
// Bounds. A message is at most k_max_message bytes; a connection sends at most
// k_burst_messages at once and k_messages_per_second after that (a whole game's answers fit
// in the burst); each field has its bound below. A pupil never receives another pupil's
// answers. Texts are UTF-8; a name's control characters and the characters that turn text
// around (bidi controls) are stored as their codes ("U+202E"), so that no board, terminal or
// spreadsheet obeys them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ky::classroom {

inline constexpr std::size_t k_max_message = 4096;
inline constexpr int k_burst_messages = 40;
inline constexpr int k_messages_per_second = 20;
inline constexpr std::size_t k_max_name_chars = 32;   // characters, before codes replace controls
inline constexpr std::size_t k_max_token = 64;        // bytes of "pupil" and of "id"
inline constexpr std::size_t k_max_topic = 80;        // bytes
inline constexpr std::size_t k_max_question = 1200;   // bytes: eleven lines of 64 characters and more
inline constexpr std::size_t k_max_given = 240;       // bytes: a typed answer of 56 characters, or an option
inline constexpr std::int64_t k_max_ms = 24LL * 3600 * 1000;
inline constexpr int k_max_number = 10;

// The class code: short, read aloud and typed on a phone, without letters that look alike
// (0 and O, 1 and I, 5 and S, 8 and B).
inline constexpr std::string_view k_code_letters = "ACDEFHJKLMNPRTUVWXY34679";
inline constexpr std::size_t k_code_length = 4;

enum class Refusal { too_large, not_json, unknown, bad_field, join_first, code, name, flood };
inline constexpr std::string_view k_refusal_names[] = {"too_large",  "not_json", "unknown", "bad_field",
                                                       "join_first", "code",     "name",    "flood"};
constexpr std::string_view refusal_name(Refusal r) { return k_refusal_names[static_cast<int>(r)]; }

struct Join {
  std::string code;
  std::string name;  // as shown: controls and bidi controls replaced by their codes
  std::string pupil;
};

struct Answer {
  std::string id;
  std::string topic;
  int number = 0;
  int player = 0;
  std::string question;
  std::string given;
  bool right = false;
  std::int64_t ms = 0;
};

using PupilMessage = std::variant<Join, Answer>;

// A message from a pupil's page, checked against every bound above; the refusal otherwise.
std::variant<PupilMessage, Refusal> read_pupil_message(std::string_view text);

// The name as the board shows it: blanks at its ends trimmed, every control character, bidi
// control and U+FEFF as "U+XXXX"; nothing when it is empty or longer than k_max_name_chars.
std::optional<std::string> shown_name(std::string_view utf8);

// The server's messages, as JSON text.
std::string joined_message(std::string_view code, std::string_view name);
std::string stored_message(std::string_view id);
std::string not_stored_message(std::string_view id, std::string_view why);
std::string refused_message(Refusal why);
std::string pupil_message(std::int64_t pupil, std::string_view name);
std::string answer_message(std::int64_t pupil, const Answer& a);
std::string store_message(bool ok, std::string_view why);

// The page's messages, for the load tool and the tests that play a pupil.
std::string join_message(const Join& j);
std::string answer_request(const Answer& a);

// Equal texts, taking the same time wherever they differ: for the board's secret.
bool same_secret(std::string_view a, std::string_view b);

// A connection's allowance of messages: k_burst_messages at once, then k_messages_per_second.
class MessageAllowance {
 public:
  // Whether one more message is allowed at this moment (milliseconds of a steady clock).
  bool take(std::int64_t now_ms);

 private:
  double tokens_ = k_burst_messages;
  std::int64_t last_ms_ = -1;
};

}  // namespace ky::classroom
