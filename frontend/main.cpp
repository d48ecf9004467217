// kysymora-frontend: started by the launcher in the game directory as
//   kysymora-frontend PROGRAM
// with the front end and its options in the session (console/session.hpp) that the launcher
// set up for the run.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "console/console.hpp"
#include "console/platform.hpp"
#include "frontend/front_end.hpp"
#include "frontend/front_end_kinds.hpp"
#include "frontend/sdl_speaker.hpp"
#include "frontend/speech_dispatcher.hpp"
#include "i18n/messages.hpp"

namespace {

using ky::fail;

using OpenFrontEnd = ky::OpenedFrontEnd (*)(const ky::FrontEndOptions&);

// The open column of the front-end table, which only this process can bind, in the table's
// order.
constexpr OpenFrontEnd k_openers[] = {
#define KY_FRONT_END(name, open, usable, missing, refusal, help) ky::open,
#include "frontend/front_ends.def"
#undef KY_FRONT_END
};

OpenFrontEnd opener(ky::FrontEndId id) { return k_openers[static_cast<std::size_t>(id)]; }

}  // namespace

int main(int argc, char** argv) {
  ky::set_up_messages(KY_LOCALE_DIRS);
  const ky::FrontEndOptions& options = ky::program_services().session().front_end;
  const ky::FrontEndKind* kind = ky::front_end_named(options.kind);
  if (argc != 2 || kind == nullptr) fail(ky::tr("kysymora-frontend is started by the launcher kysymora"));
  const std::string file = argv[1];
  ky::OpenedFrontEnd opened = opener(kind->id)(options);
  // No window opens (a DISPLAY left from a server that is gone): started from a terminal, the
  // game plays there, and the line says why.
  if (!opened.front && kind->id == ky::FrontEndId::window && ::isatty(STDIN_FILENO) != 0 &&
      ::isatty(STDOUT_FILENO) != 0) {
    std::fprintf(stderr, ky::tr("kysymora: %s; playing in this terminal\n"), opened.error.c_str());
    ky::FrontEndOptions terminal = options;
    terminal.kind = ky::front_end_kind(ky::FrontEndId::terminal).name;
    opened = opener(ky::FrontEndId::terminal)(terminal);
  }
  if (!opened.front) fail(opened.error);
  std::unique_ptr<ky::FrontEnd> front = std::move(opened.front);
  std::string error;
  std::unique_ptr<ky::Speaker> speaker = ky::SdlSpeaker::open();

  ky::ProgramLink program;
  if (!options.record.empty()) {
    error = program.record().open(options.record, ky::run_date(), ky::program_services().session().seed);
    if (!error.empty()) {
      speaker.reset();
      front.reset();
      fail(error);
    }
  }
  if (options.speak) program.speak(std::make_unique<ky::SpeechDispatcher>());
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
