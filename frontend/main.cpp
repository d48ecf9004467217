// kysymora-frontend: started by the launcher in the game directory as
//   kysymora-frontend PROGRAM
// with the front end and its options in the session (console/session.hpp) that the launcher
// set up for the run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "console/platform.hpp"
#include "frontend/front_end.hpp"
#include "frontend/sdl_speaker.hpp"
#include "i18n/messages.hpp"

namespace {

using ky::fail;

using OpenFrontEnd = std::unique_ptr<ky::FrontEnd> (*)(const ky::FrontEndOptions&, std::string&);

// The open column of the front-end table, which only this process can bind.
struct Opener {
  std::string_view name;
  OpenFrontEnd open;
};
constexpr Opener k_openers[] = {
#define KY_FRONT_END(name, open, usable, missing, refusal, help) {name, ky::open},
#include "frontend/front_ends.def"
#undef KY_FRONT_END
};

// The date the programs of this run see as today: the launcher's --date, else the day the
// game starts.
std::string run_date() {
  const std::string& fixed = ky::program_services().session().date;
  if (!fixed.empty()) return fixed;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  return buf;
}

OpenFrontEnd opener(std::string_view name) {
  for (const Opener& o : k_openers) {
    if (o.name == name) return o.open;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  ky::set_up_messages(KY_LOCALE_DIRS);
  const ky::FrontEndOptions& options = ky::program_services().session().front_end;
  const OpenFrontEnd open = opener(options.kind);
  if (argc != 2 || open == nullptr) fail(ky::tr("kysymora-frontend is started by the launcher kysymora"));
  const std::string file = argv[1];
  std::string error;
  std::unique_ptr<ky::FrontEnd> front = open(options, error);
  // No window opens (a DISPLAY left from a server that is gone): started from a terminal, the
  // game plays there, and the line says why.
  if (!front && options.kind == "window" && ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0) {
    std::fprintf(stderr, ky::tr("kysymora: %s; playing in this terminal\n"), error.c_str());
    ky::FrontEndOptions terminal = options;
    terminal.kind = "terminal";
    front = ky::open_terminal(terminal, error);
  }
  if (!front) fail(error);
  std::unique_ptr<ky::Speaker> speaker = ky::SdlSpeaker::open();

  ky::ProgramLink program;
  if (!options.record.empty()) {
    error = program.record().open(options.record, run_date());
    if (!error.empty()) {
      speaker.reset();
      front.reset();
      fail(error);
    }
  }
  error = program.start(file);
  if (!error.empty()) {
    speaker.reset();
    front.reset();
    fail(error);
  }
  const ky::RunEnd end = front->run(program, *speaker);
  if (end != ky::RunEnd::program_ended) program.kill();
  const int status = program.wait();
  speaker.reset();
  front.reset();
  switch (end) {
    case ky::RunEnd::program_ended:
      // A program that died by a signal said nothing: the terminal is back, so say it here.
      if (!program.death().empty()) std::fprintf(stderr, "kysymora: %s\n", program.death().c_str());
      return status;
    case ky::RunEnd::closed:
      return 0;
    case ky::RunEnd::interrupted:
      return 130;
  }
  return status;
}
