// kysymora: the launcher. It prepares the game directory, sets up the session for the whole
// chain of programs, changes to the game directory and replaces itself there: by kysf30.exe
// for a headless run, else by the front end (kysymora-frontend), which shows the window or
// takes the terminal and starts kysf30.exe.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "console/cp437.hpp"
#include "console/files.hpp"
#include "console/keyscript.hpp"
#include "console/platform.hpp"
#include "frontend/front_end_kinds.hpp"
#include "i18n/messages.hpp"
#include "launcher/game_dir.hpp"
#include "launcher/options.hpp"
#include "launcher/packs.hpp"
#include "platform/posix/launcher.hpp"
#include "platform/posix/process.hpp"

namespace fs = std::filesystem;
using ky::launcher::fail;
using ky::launcher::Options;
using ky::filled;
using ky::tr;

namespace {

// The front end of a window or terminal run: the one the options choose, else the first
// usable here. A front end chosen by its option is started even where it looks unusable, and
// tells itself why it cannot run, unless it has a refusal of its own here.
const ky::FrontEndKind& choose_front_end(const Options& o) {
  for (const ky::FrontEndKind& f : ky::k_front_ends) {
    if (std::find(o.front_ends.begin(), o.front_ends.end(), f.name) == o.front_ends.end()) continue;
    if (!f.refusal.empty() && !f.usable()) fail(tr(f.refusal.data()));
    return f;
  }
  for (const ky::FrontEndKind& f : ky::k_front_ends) {
    if (f.usable()) return f;
  }
  std::string missing;
  std::string choices;
  for (const ky::FrontEndKind& f : ky::k_front_ends) {
    missing += (missing.empty() ? "" : tr(" and ")) + std::string(tr(f.missing.data()));
    choices += "--" + std::string(f.name) + ", ";
  }
  fail(filled(tr("%s: choose %s or --headless"), missing, choices.substr(0, choices.size() - 2)));
}

// The options of a window or terminal run, checked, with the front end chosen.
ky::FrontEndOptions front_end_options(const Options& o, const std::optional<ky::launcher::Installation>& game) {
  if (o.headless + o.front_ends.size() > 1) {
    std::string choices;
    for (const ky::FrontEndKind& f : ky::k_front_ends) choices += "--" + std::string(f.name) + ", ";
    fail(filled(tr("choose one of %s and --headless"), choices.substr(0, choices.size() - 2)));
  }
  if (!o.keys.empty() || !o.shots.empty()) fail(tr("--keys and --shots belong to a --headless run"));
  if (!game) fail(tr("cannot find the game's programs beside this launcher (see kysymora(6), FILES)"));
  ky::FrontEndOptions options = o.front_end;
  options.kind = choose_front_end(o).name;
  if (!ky::is_executable(game->front_end))
    fail(filled(tr("the front-end program %s is missing"), game->front_end.string()));
  return options;
}

// The absolute form of a path named on the command line, which the programs use from the game
// directory; relative to a working directory that was deleted it has none. `cannot_find` is
// the message, with the path and the reason to fill in.
std::string absolute_or_fail(const std::string& path, const char* cannot_find) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) fail(filled(cannot_find, path, ec.message()));
  return absolute.string();
}

// The key script, read and checked whole before anything starts (the programs of the run read
// it again, each from its start). A directory, FIFO or device is refused before it is read.
ky::KeyScript checked_key_script(const std::string& path) {
  int error = 0;
  const std::optional<std::string> text = ky::read_regular_file(path, ky::k_largest_key_script, &error);
  if (!text) fail(filled(tr("cannot read the key script %s: %s"), path, ky::key_script_read_error(error)));
  ky::KeyScript script = ky::parse_key_script(*text);
  if (!script.error.empty()) fail(script.error);
  return script;
}

// How to mend a game directory that lacks programs.
std::string mend_hint(const Options& o, const std::optional<ky::launcher::Installation>& game) {
  if (o.dir.empty()) return tr("reinstall the game");
  if (!game) return tr("empty or remove the directory and the next start fills it");
  if (game->data == game->programs) {
    return filled(tr("empty or remove the directory and the next start fills it, or link the files from %s"),
                  game->programs.string());
  }
  return filled(tr("empty or remove the directory and the next start fills it, or link the files from %s and %s"),
                game->programs.string(), game->data.string());
}

// The class server in place of the launcher: it serves the web folder and the packs, and keeps
// the classes' database in the game directory.
[[noreturn]] void start_class_server(const Options& o, const fs::path& dir, const std::vector<std::string>& packs,
                                     const std::optional<ky::launcher::Installation>& game) {
  if (!game) fail(tr("cannot find the class server kysymora-class beside this launcher"));
  std::vector<std::string> argv = {game->class_server.string(), "--dir", dir.string()};
  if (o.class_server == Options::Class::results) argv.emplace_back("--results");
  if (o.class_server == Options::Class::forget) argv.emplace_back("--forget");
  if (o.class_server == Options::Class::serve) {
    std::error_code ec;
    if (fs::is_regular_file(game->web / "index.html", ec)) argv.insert(argv.end(), {"--web", game->web.string()});
    argv.insert(argv.end(), {"--port", std::to_string(o.port), "--bind", o.bind});
    for (const std::string& pack : packs) argv.insert(argv.end(), {"--pack", pack});
  }
  const int err = ky::become_program(argv);
  fail(filled(tr("cannot start %s: %s"), argv.front(), std::strerror(err)));
}

// --share-pack: the link and its QR code come from kysymora-share, which links libqrencode.
[[noreturn]] void share_pack(const Options& o, const std::optional<ky::launcher::Installation>& game,
                             const ky::launcher::GameDirOf& game_dir) {
  if (!game) fail(tr("cannot find the game's programs: reinstall the game"));
  std::vector<std::string> argv = {game->share.string(), "--site", o.site};
  if (!o.qr_png.empty()) argv.insert(argv.end(), {"--qr", o.qr_png});
  if (const auto topic = o.topics.find(o.share_pack); topic != o.topics.end()) {
    argv.insert(argv.end(), {"--topic", std::to_string(topic->second)});
  }
  argv.push_back(ky::launcher::found_pack(o.share_pack, game_dir).string());
  const int err = ky::become_program(argv);
  fail(filled(tr("cannot start %s: %s"), argv.front(), std::strerror(err)));
}

int run(int argc, char** argv) {
  Options o = ky::launcher::parse_options(argc, argv);
  std::error_code ec;
  const auto game_dir = [&o] { return o.dir.empty() ? ky::launcher::default_game_dir() : fs::path(o.dir); };
  if (o.export_pack != 0) return ky::launcher::export_pack(o.export_pack, o.format);
  if (!o.convert_pack.empty()) return ky::launcher::convert_pack(o.convert_pack, o.format, o.topics, game_dir);
  if (!o.check_packs.empty()) return ky::launcher::check_packs(o.check_packs, o.topics, game_dir);

  const std::optional<ky::launcher::Installation> game = ky::launcher::find_installation();
  if (!o.share_pack.empty()) share_pack(o, game, game_dir);
  if (o.class_server != Options::Class::none) {
    std::vector<int> topics;
    const std::vector<std::string> packs = ky::launcher::checked_packs(o.packs, o.topics, game_dir, topics);
    // The class server places its packs by their formats' rule: it takes no --topic.
    if (!o.topics.empty()) fail(tr("--topic is not for a class: give the pack its place in the file (TOML, or GIFT's \"// kysymora: menu_key = N\")"));
    ky::launcher::prepare_game_dir(game_dir(), o.dir.empty(), game);
    start_class_server(o, game_dir(), packs, game);
  }
  if (o.headless && !o.front_end.record.empty()) {
    fail(tr("--record belongs to a game in the window or the terminal: a headless run's keys are its key script"));
  }
  ky::FrontEndOptions front_end;
  if (!o.headless) front_end = front_end_options(o, game);
  if (!front_end.record.empty()) {
    front_end.record = absolute_or_fail(front_end.record, tr("cannot find the record file %s from here: %s"));
  }
  if (!o.keys.empty()) {
    // A recorded game replays on the day it was played, unless --date names another.
    // And its packs draw as they drew, unless --seed names another draw.
    const ky::KeyScript script = checked_key_script(o.keys);
    if (o.date.empty()) o.date = script.date;
    if (!o.seed) o.seed = script.seed;
    o.keys = absolute_or_fail(o.keys, tr("cannot find the key script %s from here: %s"));
  }
  if (!o.shots.empty()) {
    o.shots = absolute_or_fail(o.shots, tr("cannot find the shots directory %s from here: %s"));
    fs::create_directories(o.shots, ec);
    if (ec) fail(filled(tr("cannot create the shots directory %s: %s"), o.shots, ec.message()));
    // Only a look whether files can be made there: the last run's log stays until this run
    // is sure to start.
    const std::string probe = o.shots + "/.kysymora-probe";
    if (const int err = ky::create_file_whole(probe, ""); err != 0) {
      fail(filled(tr("cannot write into the shots directory %s: %s"), o.shots, std::strerror(err)));
    }
    fs::remove(probe, ec);
  }
  // A program file named with a path is found from here, before the change of directory.
  const std::string run_path =
      o.run.find('/') != std::string::npos ? absolute_or_fail(o.run, tr("cannot find the program file %s from here: %s"))
                                            : std::string();

  const fs::path dir = game_dir();
  // Checked before anything is made or started; the programs read them from the session.
  std::vector<int> pack_topics;
  const std::vector<std::string> packs = ky::launcher::checked_packs(o.packs, o.topics, game_dir, pack_topics);
  ky::launcher::prepare_game_dir(dir, o.dir.empty(), game);

  // The session the programs run in; the front end adds its own device to it.
  ky::Session session;
  if (o.headless) session.device = ky::DeviceKind::headless;
  session.keys_path = o.keys;
  session.shots_dir = o.shots;
  session.date = o.date;
  session.seed = o.seed;
  // A recorded game of packs draws by a seed that the record keeps, so that it replays with
  // the same questions; chance picks it where --seed does not.
  if (!front_end.record.empty() && !packs.empty() && !session.seed) {
    std::random_device chance;
    const std::uint64_t drawn = std::uint64_t{chance()} << 32 | chance();
    session.seed = drawn % 10'000'000'000'000'000'000ULL;  // --seed's 19 digits
  }
  session.pack_files = packs;
  if (std::any_of(pack_topics.begin(), pack_topics.end(), [](int t) { return t != 0; })) session.pack_topics = pack_topics;
  if (game) session.programs_dir = game->programs.string();
  session.front_end = front_end;

  if (const int err = ky::enter_directory(dir); err != 0) {
    fail(filled(tr("cannot enter the game directory %s: %s"), dir.string(), std::strerror(err)));
  }
  // Looked at again where the programs will run, whatever was renamed since.
  ky::launcher::refuse_foreign_game_dir(".", dir);
  const std::string name = o.run.empty() ? "kysf30.exe" : o.run;
  std::optional<fs::path> program;
  if (!run_path.empty()) {
    if (fs::exists(run_path, ec)) program = run_path;
  } else if (const auto cp = ky::cp437_from_utf8(name)) {
    program = ky::find_file(*cp);
  }
  if (!program || !fs::exists(*program, ec)) {
    std::string missing = run_path.empty() ? name : std::string();
    for (const std::string& file : ky::launcher::missing_files(".")) {
      if (file != name) missing += (missing.empty() ? "" : ", ") + file;
    }
    fail(filled(tr("the game directory %s lacks %s: %s"), dir.string(), missing, mend_hint(o, game)));
  }
  // A new run starts a new log, made anew so that nothing planted at its name is written through.
  if (!o.shots.empty()) {
    if (const int err = ky::create_file_whole(o.shots + "/events.log", ""); err != 0) {
      fail(filled(tr("cannot write into the shots directory %s: %s"), o.shots, std::strerror(err)));
    }
  }
  if (o.headless) {
    const int err = ky::program_services().replace_program(*program, session);
    fail(filled(tr("cannot start %s: %s"), name, std::strerror(err)));
  }
  if (!front_end.record.empty()) {
    // Made here, so that a file that cannot be written is told before the game starts; the
    // front end writes it from the start again.
    int error = 0;
    std::FILE* f = ky::open_own_file_anew(front_end.record, &error);
    if (f == nullptr) fail(filled(tr("cannot write the record file %s: %s"), front_end.record, ky::own_file_refusal(error)));
    std::fclose(f);
  }
  ky::export_session(session);
  // The window's class and app id, by which the desktop matches it to kysymora.desktop; SDL
  // reads them from the environment (a player's own choice stays).
  ky::set_environment_default("SDL_VIDEO_X11_WMCLASS", "kysymora");
  ky::set_environment_default("SDL_VIDEO_WAYLAND_WMCLASS", "kysymora");
  // The first program as the next ones are started: from this installation where the game
  // directory's file is a link into one.
  const int err = ky::become_program({game->front_end.string(), ky::own_program(*program, session).string()});
  fail(filled(tr("cannot start %s: %s"), game->front_end.string(), std::strerror(err)));
}

}  // namespace

int main(int argc, char** argv) {
  ky::set_up_messages(KY_LOCALE_DIRS);
  // Nothing of the launcher's own may end it without a message.
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    fail(e.what());
  }
}
