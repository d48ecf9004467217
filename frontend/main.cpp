// kysymora-frontend: started by the launcher in the game directory as
//   kysymora-frontend --window|--terminal [--fullscreen] [--scale N] [--integer-scale]
//                     [--no-aspect] [--bell] PROGRAM
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/front_end.hpp"
#include "frontend/sdl_speaker.hpp"

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "kysymora: %s\n", message.c_str());
  std::exit(2);
}

ky::FrontEndOptions parse(int argc, char** argv) {
  ky::FrontEndOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--", 0) == 0 && ky::find_front_end(arg.substr(2)) != nullptr && o.front_end.empty()) {
      o.front_end = arg.substr(2);
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--integer-scale") {
      o.integer_scale = true;
    } else if (arg == "--no-aspect") {
      o.aspect = false;
    } else if (arg == "--bell") {
      o.bell = true;
    } else if (arg == "--scale" && i + 1 < argc) {
      o.scale = std::atoi(argv[++i]);
    } else if (arg.rfind("--", 0) != 0 && o.program.empty()) {
      o.program = arg;
    } else {
      fail("unexpected argument " + arg + " for kysymora-frontend");
    }
  }
  if (o.front_end.empty() || o.program.empty()) fail("kysymora-frontend is started by the launcher kysymora");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const ky::FrontEndOptions options = parse(argc, argv);
  std::string error;
  std::unique_ptr<ky::FrontEnd> front = ky::find_front_end(options.front_end)->open(options, error);
  if (!front) fail(error);
  std::unique_ptr<ky::Speaker> speaker = ky::SdlSpeaker::open();

  ky::ProgramLink program;
  error = program.start(options.program);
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
