// kysymora: the launcher. It prepares the game directory, sets up the device for the whole
// chain of programs, changes to the game directory and replaces itself there: by kysf30.exe
// for a headless run, else by the device process (kysymora-frontend), which shows the window
// or takes the terminal and starts kysf30.exe.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "console/cp437.hpp"
#include "console/files.hpp"
#include "console/keyscript.hpp"
#include "console/program_services.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char* k_usage =
    "Usage: kysymora [options]\n"
    "Starts Kysymora, the Finnish trivia quiz, in its game directory.\n"
    "\n"
    "  --window             play in a window (the default when there is a display)\n"
    "  --terminal           play in this terminal, at least 80x25 (the default without a display)\n"
    "  --fullscreen         start the window full screen (Alt+Enter toggles it)\n"
    "  --scale N            the window's starting size, N times the screen (default: as large as fits)\n"
    "  --integer-scale      scale the window only by whole multiples, with sharp pixels\n"
    "  --no-aspect          square pixels: 640x350 instead of the monitor's 4:3 picture\n"
    "  --dir GAMEDIR        the game directory (default: $XDG_DATA_HOME/kysymora);\n"
    "                       a new one is filled with the shipped files\n"
    "  --run FILE           start this program file of the game directory instead of kysf30.exe\n"
    "  --date MM-DD-YYYY    the date the programs see as today\n"
    "  --headless           no screen and no sound: keys from --keys, screens to --shots\n"
    "  --keys FILE          the key script of a headless run\n"
    "  --shots DIR          where a headless run records its screens and events.log\n"
    "  --help               this text\n"
    "\n"
    "In the window and the terminal F12 saves a screenshot into the game directory; closing\n"
    "the window, or Ctrl+C in the terminal, switches the game off at once.\n";

struct Options {
  bool headless = false;
  bool window = false;
  bool terminal = false;
  bool fullscreen = false;
  bool integer_scale = false;
  bool no_aspect = false;
  std::string scale;
  std::string run;
  std::string keys;
  std::string shots;
  std::string date;
  std::string dir;
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "kysymora: %s\n", message.c_str());
  std::exit(2);
}

bool valid_date(const std::string& d) {
  if (d.size() != 10 || d[2] != '-' || d[5] != '-') return false;
  for (const int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (d[static_cast<std::size_t>(i)] < '0' || d[static_cast<std::size_t>(i)] > '9') return false;
  }
  const int month = std::atoi(d.substr(0, 2).c_str());
  const int day = std::atoi(d.substr(3, 2).c_str());
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(arg + " needs a value (see --help)");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(k_usage, stdout);
      std::exit(0);
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--window") {
      o.window = true;
    } else if (arg == "--terminal") {
      o.terminal = true;
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--integer-scale") {
      o.integer_scale = true;
    } else if (arg == "--no-aspect") {
      o.no_aspect = true;
    } else if (arg == "--scale") {
      o.scale = value();
    } else if (arg == "--run") {
      o.run = value();
    } else if (arg == "--keys") {
      o.keys = value();
    } else if (arg == "--shots") {
      o.shots = value();
    } else if (arg == "--date") {
      o.date = value();
    } else if (arg == "--dir") {
      o.dir = value();
    } else {
      fail("unknown option " + arg + " (see --help)");
    }
  }
  return o;
}

// Where the shipped game lies: beside the launcher.
fs::path shipped_dir() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (ec ? fs::path(".") : self.parent_path()) / "game";
}

fs::path default_game_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "kysymora";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/kysymora";
  fail("neither XDG_DATA_HOME nor HOME is set; name the game directory with --dir");
}

// A new game directory gets links to the shipped programs and sounds and its own copy of
// the settings file, so that writing the settings never changes the shipped one.
void fill_game_dir(const fs::path& dir) {
  const fs::path shipped = shipped_dir();
  std::error_code ec;
  if (!fs::is_directory(shipped, ec)) fail("the shipped game directory " + shipped.string() + " is missing");
  fs::create_directories(dir, ec);
  if (ec) fail("cannot create the game directory " + dir.string() + ": " + ec.message());
  for (const auto& entry : fs::directory_iterator(shipped, ec)) {
    const fs::path target = dir / entry.path().filename();
    const auto cp = ky::cp437_from_utf8(entry.path().filename().string());
    if (cp && ky::fold_case(*cp) == "KYASETUS.30") {
      fs::copy_file(entry.path(), target, ec);
    } else {
      fs::create_symlink(fs::absolute(entry.path()), target, ec);
    }
    if (ec) fail("cannot fill the game directory " + dir.string() + ": " + ec.message());
  }
}

// Where the device process lies: beside the launcher.
fs::path device_program() { return shipped_dir().parent_path() / "kysymora-frontend"; }

bool has_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

bool on_terminal() { return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0; }

// The window or terminal run: the device process's arguments but for the program file.
std::vector<std::string> device_arguments(const Options& o) {
  if (o.headless + o.window + o.terminal > 1) fail("choose one of --window, --terminal and --headless");
  if (!o.keys.empty() || !o.shots.empty()) fail("--keys and --shots belong to a --headless run");
  std::vector<std::string> args = {device_program().string()};
  if (o.window || (!o.terminal && has_display())) {
    args.emplace_back("--window");
  } else if (o.terminal || on_terminal()) {
    if (!on_terminal()) fail("--terminal needs a terminal on standard input and output");
    args.emplace_back("--terminal");
  } else {
    fail("no display for a window and no terminal to play in: choose --window, --terminal or --headless");
  }
  if (!o.scale.empty()) {
    char* end = nullptr;
    const long n = std::strtol(o.scale.c_str(), &end, 10);
    if (*end != '\0' || n < 1 || n > 16) fail("--scale wants a whole number from 1 to 16, not " + o.scale);
    args.emplace_back("--scale");
    args.emplace_back(std::to_string(n));
  }
  if (o.fullscreen) args.emplace_back("--fullscreen");
  if (o.integer_scale) args.emplace_back("--integer-scale");
  if (o.no_aspect) args.emplace_back("--no-aspect");
  if (::access(args[0].c_str(), X_OK) != 0) fail("the device program " + args[0] + " is missing");
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  std::error_code ec;

  if (!o.date.empty() && !valid_date(o.date)) fail("--date wants MM-DD-YYYY, for example 12-24-1996, not " + o.date);
  std::vector<std::string> device_args;
  if (!o.headless) device_args = device_arguments(o);
  if (!o.keys.empty()) {
    std::ifstream in(o.keys, std::ios::binary);
    if (!in) fail("cannot read the key script " + o.keys);
    const ky::KeyScript script =
        ky::parse_key_script(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (!script.error.empty()) fail(script.error);
  }
  if (!o.shots.empty()) {
    fs::create_directories(o.shots, ec);
    const std::string probe = o.shots + "/events.log";
    std::FILE* f = std::fopen(probe.c_str(), "w");  // a new run starts a new log
    if (!f) fail("cannot write into the shots directory " + o.shots);
    std::fclose(f);
  }
  // A program file named with a path is found from here, before the change of directory.
  const std::string run_path = o.run.find('/') != std::string::npos ? fs::absolute(o.run).string() : std::string();

  const fs::path dir = o.dir.empty() ? default_game_dir() : fs::path(o.dir);
  if (!fs::exists(dir, ec)) fill_game_dir(dir);

  // The session the programs run in; the front end adds its own device to it.
  ky::Session session;
  if (o.headless) session.device = "headless";
  if (!o.keys.empty()) session.keys_path = fs::absolute(o.keys).string();
  if (!o.shots.empty()) session.shots_dir = fs::absolute(o.shots).string();
  session.date = o.date;

  if (::chdir(dir.c_str()) != 0) fail("cannot enter the game directory " + dir.string() + ": " + std::strerror(errno));
  const std::string name = o.run.empty() ? "kysf30.exe" : o.run;
  std::optional<fs::path> program;
  if (!run_path.empty()) {
    if (fs::exists(run_path, ec)) program = run_path;
  } else if (const auto cp = ky::cp437_from_utf8(name)) {
    program = ky::find_file(*cp);
  }
  if (!program) fail("the game directory " + dir.string() + " has no " + name);
  if (o.headless) {
    int err = 0;
    ky::program_services().replace_program(*program, session, &err);
    fail("cannot start " + name + ": " + std::string(std::strerror(err)));
  }
  ky::export_session(session);
  device_args.push_back(program->string());
  std::vector<char*> cargs;
  for (std::string& a : device_args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  ::execv(cargs[0], cargs.data());
  fail("cannot start " + device_args[0] + ": " + std::strerror(errno));
}
