// kysymora: the launcher. It prepares the game directory, sets up the device for the whole
// chain of programs, changes to the game directory and replaces itself by kysf30.exe there.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "console/cp437.hpp"
#include "console/files.hpp"
#include "console/keyscript.hpp"
#include "console/session.hpp"

namespace fs = std::filesystem;

namespace {

// Written by hand beside parse, which tests the same names: a new option has to be added in both
// places.
constexpr const char* k_usage =
    "Usage: kysymora [options]\n"
    "Starts Kysymora, the Finnish trivia quiz, in its game directory.\n"
    "\n"
    "  --dir GAMEDIR        the game directory (default: $XDG_DATA_HOME/kysymora);\n"
    "                       a new one is filled with the shipped files\n"
    "  --date MM-DD-YYYY    the date the programs see as today\n"
    "  --headless           no screen and no sound: keys from --keys, screens to --shots\n"
    "  --keys FILE          the key script of a headless run\n"
    "  --shots DIR          where a headless run records its screens and events.log\n"
    "  --help               this text\n";

// An empty string means that the option was not given. An option given with an empty value is
// therefore treated the same way.
struct Options {
  bool headless = false;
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
  // The length comes first, so that the fixed positions read here and below exist.
  if (d.size() != 10 || d[2] != '-' || d[5] != '-') return false;
  for (const int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (d[static_cast<std::size_t>(i)] < '0' || d[static_cast<std::size_t>(i)] > '9') return false;
  }
  // Both fields are known to be two digits by now, so atoi cannot fail: 12-24-1996 gives 12 and 24
  // and passes, while 13-01-1996 stops at the month.
  const int month = std::atoi(d.substr(0, 2).c_str());
  const int day = std::atoi(d.substr(3, 2).c_str());
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Steps i onto the value, so the loop does not read it as an option. Whatever follows is
    // taken, even a text that begins with dashes. When an option is repeated, the later value
    // replaces the earlier.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(arg + " needs a value (see --help)");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(k_usage, stdout);
      std::exit(0);
    } else if (arg == "--headless") {
      o.headless = true;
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
  // The link names the running program itself, so a launcher at /opt/ky/kysymora finds
  // /opt/ky/game from any directory. If the link cannot be read, game in the current directory is
  // used.
  return (ec ? fs::path(".") : self.parent_path()) / "game";
}

fs::path default_game_dir() {
  // A variable that is set but empty counts as unset, here and for HOME; otherwise the path would
  // become a relative one.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "kysymora";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/kysymora";
  fail("neither XDG_DATA_HOME nor HOME is set; name the game directory with --dir");
}

// A new game directory gets links to the shipped programs and sounds and its own copy of
// the settings file, so that writing the settings never changes the shipped one.
void fill_game_dir(const fs::path& dir) {
  // main calls this only when dir does not exist, so no link or copy meets an older file.
  const fs::path shipped = shipped_dir();
  std::error_code ec;
  if (!fs::is_directory(shipped, ec)) fail("the shipped game directory " + shipped.string() + " is missing");
  fs::create_directories(dir, ec);
  if (ec) fail("cannot create the game directory " + dir.string() + ": " + ec.message());
  for (const auto& entry : fs::directory_iterator(shipped, ec)) {
    const fs::path target = dir / entry.path().filename();
    const auto cp = ky::cp437_from_utf8(entry.path().filename().string());
    // Compared with case folded, so the settings file is found however its name is written. A name
    // that has no CP437 form is simply linked.
    if (cp && ky::fold_case(*cp) == "KYASETUS.30") {
      fs::copy_file(entry.path(), target, ec);
    } else {
      // The target is made absolute because a relative one would be looked up from the directory
      // that holds the link.
      fs::create_symlink(fs::absolute(entry.path()), target, ec);
    }
    if (ec) fail("cannot fill the game directory " + dir.string() + ": " + ec.message());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  namespace env = ky::session_env;
  std::error_code ec;

  // The values are checked before the game directory is touched, so a refused command line does
  // not leave a new one behind.
  if (!o.date.empty() && !valid_date(o.date)) fail("--date wants MM-DD-YYYY, for example 12-24-1996, not " + o.date);
  if (!o.keys.empty()) {
    std::ifstream in(o.keys, std::ios::binary);
    if (!in) fail("cannot read the key script " + o.keys);
    // Parsed here just to report a bad script early; the result is dropped and the programs are
    // given the file's path.
    const ky::KeyScript script =
        ky::parse_key_script(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (!script.error.empty()) fail(script.error);
  }
  if (!o.shots.empty()) {
    fs::create_directories(o.shots, ec);
    const std::string probe = o.shots + "/events.log";
    // Opening the log is the real test of the directory, as the result of creating it is not
    // looked at.
    std::FILE* f = std::fopen(probe.c_str(), "w");  // a new run starts a new log
    if (!f) fail("cannot write into the shots directory " + o.shots);
    std::fclose(f);
  }
  if (!o.headless) fail("this build plays only with --headless");

  const fs::path dir = o.dir.empty() ? default_game_dir() : fs::path(o.dir);
  // An existing directory is taken as it is, even an empty one.
  if (!fs::exists(dir, ec)) fill_game_dir(dir);

  ::setenv(env::k_device, "headless", 1);
  ::unsetenv(env::k_key_pos);
  ::unsetenv(env::k_keys_waiting);
  ::unsetenv(env::k_device_fd);
  // Unsetting matters as much as setting: a variable inherited from the shell would otherwise
  // reach the programs as if its option had been given.
  auto set_or_unset = [](const char* name, const std::string& value, bool absolute) {
    if (value.empty()) {
      ::unsetenv(name);
    } else {
      ::setenv(name, absolute ? fs::absolute(value).c_str() : value.c_str(), 1);
    }
  };
  // Made absolute before the chdir below, after which a relative path would point into the game
  // directory. The date is no path and goes through as typed.
  set_or_unset(env::k_keys, o.keys, true);
  set_or_unset(env::k_shots, o.shots, true);
  set_or_unset(env::k_date, o.date, false);

  if (::chdir(dir.c_str()) != 0) fail("cannot enter the game directory " + dir.string() + ": " + std::strerror(errno));
  const auto program = ky::find_file("kysf30.exe");
  if (!program) fail("the game directory " + dir.string() + " has no kysf30.exe");
  const int err = ky::exec_program(*program);
  // Reached only when the start failed, since a successful exec replaces this process.
  fail("cannot start kysf30.exe: " + std::string(std::strerror(err)));
}
