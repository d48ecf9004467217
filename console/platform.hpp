// What a program needs from the platform besides its device: the session it runs in, running
// a command, replacing itself by another program, and ending. The programs reach the platform
// only through this interface and the file services of console/files.hpp; each platform's
// library implements both (platform/posix: the session travels in the environment, a command
// is a child process, replacing the program is exec; platform/web: each program is a module
// of the page, which starts the next one's module and drops the old one).
//
// A program that has replaced itself by another, or ended, never returns on any platform, so
// that none of its code runs after that, as after exec and exit.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/session.hpp"

namespace ky {

// A pack as the program that read it checked and placed it: its file and its checked form
// (pack/pack.hpp's checked_form), which a program reads without the TOML reader.
struct HandedPack {
  std::string file;
  std::string form;
};

// Whether the program that reads the session's packs hands them on to the programs after it,
// which then take them as handed instead of reading the files again. The page does, so that
// its programs, each a download, carry no TOML reader but the one that reads the packs; the
// desktop does not, and builds no checked form. The build says which for its platform
// (KY_PLATFORM_HANDS_ON_PACKS), as a constant, so that a program compiles only the way its
// platform takes.
inline constexpr bool k_platform_hands_on_packs = KY_PLATFORM_HANDS_ON_PACKS;

// An answer the game has judged (a leave is none), for a platform that reports it: the page
// hands it to a class server's module. Texts in code page 437.
struct JudgedAnswer {
  std::string topic;     // the topic's name on the main menu
  int number = 0;        // the question's place in the game, 1-10
  int player = 0;        // 0 in a game of one, else 1 or 2
  std::string question;  // its lines, parted by blanks
  std::string given;     // the typed line, or "b) " and the chosen option
  bool right = false;
  long long ms = 0;      // from the question's screen to the answer
};

// One implementation per build, chosen by the platform library it links.
class ProgramServices {
 public:
  ProgramServices() = default;
  ProgramServices(const ProgramServices&) = delete;
  ProgramServices& operator=(const ProgramServices&) = delete;

  // How the launcher set up this run; every program of the chain sees the same, but for what
  // the one before it handed on.
  [[nodiscard]] const Session& session();

  // Runs a program with its arguments (UTF-8), waits for it and returns what it printed;
  // nothing when it could not be started at all.
  std::optional<std::string> run_command(const std::vector<std::string>& argv);

  // Starts the program file in place of this program, handing it `next` as its session.
  // Success does not return; else the errno value of why the file could not be started.
  [[nodiscard]] int replace_program(const std::filesystem::path& file, const Session& next);

  // The packs handed on to this program (hand_on_packs); none where the platform hands none on
  // (k_platform_hands_on_packs), as on the desktop.
  [[nodiscard]] std::vector<HandedPack> handed_packs();

  // Hands the session's packs, as this program read, checked and placed them, on to the
  // programs started after it, in place of any handed on before; only where the platform
  // hands packs on.
  void hand_on_packs(const std::vector<HandedPack>& packs);

  // Tells of an answer judged: the page's platform hands it on to the page, where a class
  // module may send it to its class server; the desktop's keeps nothing. No screen changes.
  void report_answer(const JudgedAnswer& answer);

  // Tells that the settings file is damaged, as the main program finds it at its start: the
  // page says so beside the game, with the button that puts back the shipped file, before the
  // player meets it in a screen; the desktop's says nothing. No screen changes.
  void report_damaged_settings();

  // Ends the program with the status.
  [[noreturn]] void end_program(int status);

  // A program started by hand, outside any session: start it the way the player would have
  // (the desktop build starts it again through the launcher beside the shipped programs, in
  // the current directory). Never returns; refuses with a message where that is impossible.
  [[noreturn]] void start_outside_session();
};

// The platform's services.
ProgramServices& program_services();

// Ends a program, the launcher or the front end that cannot start or go on: the message on
// the error output as "kysymora: MESSAGE", and the status 2.
[[noreturn]] void fail(std::string_view message);

// Ends the process at once with the status, without exit handlers or the destructors of
// statics: for a program whose front end is gone, or whose libraries would only make it wait
// at their shutdown.
[[noreturn]] void end_at_once(int status);

}  // namespace ky
