// Input made to break the game, met as a player or a colleague's file would bring it: the
// launcher and the programs run as a player starts them, and what they leave behind read.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>

#include "console/keyscript.hpp"
#include "frontend/front_end.hpp"
#include "tests/game_fixture.hpp"

namespace ky::test {
namespace {

std::string repeat(std::string_view s, std::size_t times) {
  std::string out;
  out.reserve(s.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += s;
  return out;
}

// A pack of 140,000 dotted key parts (280 KB, under the size limit) once overflowed the stack
// of whatever read it. Every reader now names the place and goes on as with any bad pack.
TEST(HostileInput, APackNestedTooDeepIsABadPackWhereverItIsRead) {
  GameDir game;
  const fs::path deep = game.temp().path() / "deep.toml";
  write_bytes(deep, "a" + repeat(".a", 140000) + " = 1\n");
  const std::string fault = deep.string() +
                            ":1:128: error: tables, lists and the parts of dotted keys nest more than 64 deep here; a "
                            "pack needs five\n";
  const std::string verdict = deep.string() + ": not a good pack: 1 fault\n";

  const ProgramRun checked = launch({"--check-pack", deep.string()});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.output, fault + verdict);

  game.options = {"--pack", deep.string()};
  EXPECT_EQ(game.play("1"), 2);
  EXPECT_EQ(game.output(), fault + "kysymora: nothing was started: the packs above have faults\n");

  // Made deep while the game runs: the next program that starts refuses it.
  const fs::path keys = game.temp().path() / "one-key.txt";
  write_bytes(keys, " ");
  const ProgramRun direct =
      run_and_read({(shipped_game_dir() / "kysymys.dat").string()},
                   {"KYSYMORA_DEVICE=headless", "KYSYMORA_SHOTS=" + game.shots().string(),
                    "KYSYMORA_KEYS=" + keys.string(), "KYSYMORA_PACKS=" + deep.string()});
  EXPECT_EQ(direct.status, 1);
  EXPECT_EQ(direct.output, fault + verdict);
  EXPECT_EQ(game.events().back(), "exit 1");
  EXPECT_NE(std::find(game.events().begin(), game.events().end(), "fatal Bad question pack"), game.events().end());
}

// The launcher's arguments of a headless run of the game with its own key script and shots.
std::vector<std::string> headless_args(const GameDir& game, const fs::path& keys, const fs::path& shots) {
  return {"--headless", "--dir", game.dir().string(), "--keys", keys.string(), "--shots", shots.string(), "--date",
          std::string(k_default_date)};
}

// Links that somebody else planted in a shared shots folder, at the names a run writes: the
// run replaces them with files of its own and writes through none of them. A program that
// finds its log to be a link refuses to go on.
TEST(HostileInput, LinksPlantedAtTheNamesOfShotsAndTheLogAreNeverWrittenThrough) {
  GameDir game;
  const fs::path shots = game.temp().path() / "shared";
  fs::create_directories(shots);
  fs::permissions(shots, fs::perms::all | fs::perms::sticky_bit);
  const fs::path victim = game.temp().path() / "victim";
  write_bytes(victim, "keep me");
  const fs::path made_by_link = game.temp().path() / "made-by-link";
  for (const char* name : {"events.log", "menu.txt"}) fs::create_symlink(victim, shots / name);
  fs::create_symlink(made_by_link, shots / "menu.png");
  const fs::path keys = game.temp().path() / "keys.txt";
  write_bytes(keys, "{SHOT menu}");

  const ProgramRun run = launch(headless_args(game, keys, shots));
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_EQ(read_bytes(victim), "keep me");
  EXPECT_FALSE(fs::exists(fs::symlink_status(made_by_link)));
  for (const char* name : {"events.log", "menu.txt", "menu.png", "end.txt", "end.png"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(shots / name))) << name;
  }
  EXPECT_EQ(read_lines(shots / "events.log").front(), "start kysf30");
  EXPECT_EQ(read_lines(shots / "menu.txt").size(), 1u + 25 + 1 + 25 + 1 + 25);

  // A program of the run that meets a link where its log stands.
  fs::remove(shots / "events.log");
  fs::create_symlink(victim, shots / "events.log");
  const ProgramRun direct = run_and_read({(shipped_game_dir() / "kysf30.exe").string()},
                                         {"KYSYMORA_DEVICE=headless", "KYSYMORA_SHOTS=" + shots.string(),
                                          "KYSYMORA_KEYS=" + keys.string()});
  EXPECT_EQ(direct.status, 2);
  EXPECT_EQ(direct.output, "kysymora: cannot write events.log in " + shots.string() +
                               ": Too many levels of symbolic links\n");
  EXPECT_EQ(read_bytes(victim), "keep me");
}

// F12 saves the screen under a name where nothing stands: a dangling link planted at the name
// of this second (and the next few) is passed over, not written through.
TEST(HostileInput, APictureIsNeverSavedThroughAPlantedLink) {
  TempDir dir;
  const ScopedCurrentDir cwd(dir.path());
  const fs::path made_by_link = dir.path() / "made-by-link";
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t < now + 5; ++t) {
    std::tm local{};
    ::localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::create_symlink(made_by_link, dir.path() / ("kysymora-" + std::string(stamp) + ".png"));
  }
  const SavedPicture saved = save_screenshot(VideoMemory{}, true);
  EXPECT_EQ(saved.error, "");
  std::vector<std::string> pictures;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (fs::is_regular_file(fs::symlink_status(entry.path()))) pictures.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(pictures[0].starts_with("kysymora-") && pictures[0].ends_with("-2.png")) << pictures[0];
  EXPECT_EQ(saved.file, pictures[0]);
  EXPECT_FALSE(fs::exists(fs::symlink_status(made_by_link)));
}

// A disk that fills during the run (here the file size limit, as a full disk or quota stops
// a write): the shot that cannot be written ends the run with status 2 and one line, and
// leaves no empty or partial file.
TEST(HostileInput, AShotThatCannotBeWrittenEndsTheRunWithStatus2) {
  GameDir game;
  const fs::path shots = game.temp().path() / "shots-on-a-full-disk";
  const fs::path keys = game.temp().path() / "keys.txt";
  write_bytes(keys, "{SHOT menu}0");
  std::string command = "trap '' XFSZ; ulimit -f 4; exec '" + launcher_path().string() + "'";
  for (const std::string& a : headless_args(game, keys, shots)) command += " '" + a + "'";
  const ProgramRun run = run_and_read({"/bin/sh", "-c", command});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "kysymora: cannot write the shot menu in " + shots.string() + ": File too large\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(shots)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"events.log"});
}

// A start that is refused leaves the last run's log and shots as they were.
TEST(HostileInput, ARefusedStartKeepsTheLastRunsLog) {
  GameDir game;
  const fs::path shots = game.temp().path() / "shots";
  const fs::path keys = game.temp().path() / "keys.txt";
  write_bytes(keys, "0");
  ASSERT_EQ(launch(headless_args(game, keys, shots)).status, 0);
  const std::string log = read_bytes(shots / "events.log");
  ASSERT_FALSE(log.empty());
  std::vector<std::string> refused_args = headless_args(game, keys, shots);
  refused_args.insert(refused_args.end(), {"--pack", "missing"});
  const ProgramRun refused = launch(refused_args);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(read_bytes(shots / "events.log"), log);
  fs::remove(game.file("kysf30.exe"));
  EXPECT_EQ(launch(headless_args(game, keys, shots)).status, 2);
  EXPECT_EQ(read_bytes(shots / "events.log"), log);
}

// A key script is held whole by every program of a run: up to 16 MiB of keys fit in little
// memory (here a run in a 512 MiB address space; each key once took about 106 bytes), and a
// larger script is refused before anything starts.
TEST(HostileInput, KeyScriptsAreBoundedAndHeldCompactly) {
  GameDir game;
  const fs::path keys = game.temp().path() / "keys.txt";
  const fs::path shots = game.temp().path() / "shots";
  std::string script = "0" + std::string(k_largest_key_script - 1, '8');
  write_bytes(keys, script);
#if !defined(__SANITIZE_ADDRESS__)
  std::string command = "ulimit -v 524288; exec '" + launcher_path().string() + "'";
  for (const std::string& a : headless_args(game, keys, shots)) command += " '" + a + "'";
  const ProgramRun run = run_and_read({"/bin/sh", "-c", command});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(read_lines(shots / "events.log").back(), "exit 0");
#endif
  script += "8";
  write_bytes(keys, script);
  const ProgramRun too_large = launch(headless_args(game, keys, shots));
  EXPECT_EQ(too_large.status, 2);
  EXPECT_EQ(too_large.output,
            "kysymora: cannot read the key script " + keys.string() + ": larger than a key script can be (16 MiB)\n");
}

// What the launcher and the programs refuse is told in one line, whatever bytes brought it:
// a NUL no longer cuts the line short, and nothing a terminal obeys reaches it.
TEST(HostileInput, RefusalsShowControlsAndBadBytesByTheirCodes) {
  GameDir game;
  const fs::path keys = game.temp().path() / "keys.txt";
  const fs::path shots = game.temp().path() / "shots";
  const struct {
    std::string script;
    std::string says;
  } cases[] = {
      {std::string("1\0" "2", 3), "kysymora: the character U+0000 at byte offset 1 of the key script has no key\n"},
      {"1{\xC2\x9B" "2J}", "kysymora: unknown key {U+009B2J} at byte offset 1 of the key script (shown by code: U+009B a "
                         "control character)\n"},
      {"{\xE2\x80\xAE" "x}", "kysymora: unknown key {U+202Ex} at byte offset 0 of the key script (shown by code: U+202E a "
                           "direction control)\n"},
      {"{\xFF\x1B[2J}", "kysymora: unknown key {0xFFU+001B[2J} at byte offset 0 of the key script (shown by code: 0xFF a "
                        "byte that is not UTF-8, U+001B a control character)\n"},
  };
  for (const auto& c : cases) {
    write_bytes(keys, c.script);
    const ProgramRun run = launch(headless_args(game, keys, shots));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, c.says);
  }
}

// A pack mailed by a colleague: --check-pack shows the characters that a terminal would obey,
// in the pack's texts and in what the TOML library saw, by their codes.
TEST(HostileInput, CheckPackShowsControlCharactersByTheirCodes) {
  TempDir dir;
  const fs::path in_text = dir.path() / "in-text.toml";
  write_bytes(in_text, "menu_key = 1\nname = \"b\xC2\x9B" "c\xC2\x85" "d\xE2\x80\xAE" "e\"\n");
  const fs::path in_key = dir.path() / "in-key.toml";
  write_bytes(in_key, "\xC2\x9B[2J = 1\n");
  const ProgramRun text = launch({"--check-pack", in_text.string()});
  EXPECT_EQ(text.status, 1);
  for (const std::string_view line :
       {":2:10: error: \"name\": \"U+009B\" is not in the game's character set (code page 437) (shown by code: U+009B a "
        "control character)\n",
        ":2:12: error: \"name\": \"U+0085\" is not in the game's character set (code page 437) (shown by code: U+0085 a "
        "control character)\n",
        ":2:14: error: \"name\": \"U+202E\" is not in the game's character set (code page 437) (shown by code: U+202E a "
        "direction control)\n"}) {
    EXPECT_NE(text.output.find(in_text.string() + std::string(line)), std::string::npos) << line << text.output;
  }
  const ProgramRun key = launch({"--check-pack", in_key.string()});
  EXPECT_EQ(key.status, 1);
  // The character that the TOML library saw, by its code.
  EXPECT_TRUE(key.output.starts_with(in_key.string() + ":1:1: error: a line holds a field (name = value), a table's header "
                                                       "in brackets or a comment from \"#\"; it cannot start with "
                                                       "\"U+009B\""))
      << key.output;
  EXPECT_TRUE(key.output.ends_with(" (shown by code: U+009B a control character)\n" + in_key.string() +
                                   ": not a good pack: 1 fault\n"))
      << key.output;
  for (const std::string& out : {text.output, key.output}) {
    for (const char c : out) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
  }
}

// A launcher killed while it filled a new game directory leaves its temporary names behind.
// The next start removes those over a minute old whose launcher is gone, and leaves a fresh
// one and one whose launcher still runs; and it removes nothing but names of exactly the form
// it makes, of its own user, holding shipped files alone, in a folder nobody else may change.
TEST(HostileInput, LeftoversOfAKilledLauncherAreRemovedByTheNextStart) {
  GameDir game;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  const std::string alive = std::to_string(::getpid());
  const fs::path parent = game.dir().parent_path();
  auto age = [](const fs::path& entry, int minutes) {
    const timespec times[2] = {{std::time(nullptr) - minutes * 60, 0}, {std::time(nullptr) - minutes * 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, entry.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << entry;
  };
  const bool as_root = ::geteuid() == 0;
  const uid_t me = ::geteuid();
  const struct {
    fs::path entry;
    bool directory;
    int minutes;
    bool removed;
    uid_t owner = ::geteuid();
    const char* content = "kyasetus.30";  // the file a folder holds
  } cases[] = {
      {parent / (".game.new-" + dead + "-Ab12Cd"), true, 5, true},
      {parent / ".game.new-XyZabc", true, 5, true},  // an older launcher's name, without its number
      {parent / (".game.new-" + alive + "-Ab12Cd"), true, 5, false},
      {parent / (".game.new-" + dead + "-Fresh1"), true, 0, false},
      {parent / ".game.new-999999-mine", true, 5, false},  // not a name the launcher makes
      {parent / (".game.new-" + dead + "-Notes1"), true, 5, false, me, "notes.txt"},  // not only shipped files
      {parent / (".game.new-" + dead + "-Other1"), true, 5, false, as_root ? 65534 : me, as_root ? "kyasetus.30" : "x"},
      {game.dir() / (".kysf30.exe." + dead + "-0"), false, 5, true},
      {game.dir() / (".kyasetus.30." + dead + "-3"), false, 5, true},
      {game.dir() / (".vastaus.dat." + alive + "-0"), false, 5, false},
      {game.dir() / (".pcx.dat." + dead + "-1"), false, 0, false},
      {game.dir() / (".pcx.dat." + dead + "-1x"), false, 5, false},
  };
  for (const auto& c : cases) {
    if (c.directory) {
      fs::create_directories(c.entry);
      write_bytes(c.entry / c.content, "half");
      ASSERT_EQ(::lchown((c.entry / c.content).c_str(), c.owner, static_cast<gid_t>(-1)), 0);
      ASSERT_EQ(::lchown(c.entry.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
    } else {
      fs::create_symlink(shipped_game_dir() / "kysf30.exe", c.entry);
    }
    age(c.entry, c.minutes);
  }
  EXPECT_EQ(game.play("0"), 0) << game.output();
  for (const auto& c : cases) {
    EXPECT_EQ(!fs::exists(fs::symlink_status(c.entry)), c.removed) << c.entry;
  }

  // Beside a game directory in a folder that others may write, nothing is removed.
  fs::permissions(parent, fs::perms::all | fs::perms::sticky_bit);
  const fs::path shared = parent / (".game.new-" + dead + "-Share1");
  fs::create_directories(shared);
  write_bytes(shared / "kyasetus.30", "half");
  age(shared, 5);
  EXPECT_EQ(game.play("0"), 0) << game.output();
  EXPECT_TRUE(fs::exists(shared));
  fs::permissions(parent, fs::perms::owner_all);
}

// The programs of a game directory run as whoever starts the game: one that another user owns,
// or that others may write, is refused before anything in it is run or changed, with how to go
// on, and the kysf30.exe that was put there never runs. The same directory made the player's
// own again plays.
TEST(HostileInput, AGameDirectoryThatOthersMayChangeIsRefused) {
  const bool as_root = ::geteuid() == 0;
  constexpr uid_t k_nobody = 65534;
  constexpr gid_t k_users = 100;
  const struct {
    const char* what;
    bool needs_root;
    uid_t owner;
    gid_t group;
    fs::perms mode;
    std::vector<std::string> env;
    std::string message;  // with @ for the directory
  } cases[] = {
      {"another user's", true, k_nobody, k_nobody, fs::perms::owner_all, {},
       "the game directory @ belongs to nobody, not to you (root): play in a directory of your own with "
       "--dir GAMEDIR, or start the game as nobody"},
      {"another user's, in Finnish", true, k_nobody, k_nobody, fs::perms::owner_all, k_finnish,
       "pelihakemisto @ kuuluu käyttäjälle nobody eikä sinulle (root): pelaa omassa hakemistossasi "
       "valitsimella --dir PELIHAKEMISTO tai käynnistä peli käyttäjänä nobody"},
      {"everybody may write it", false, ::geteuid(), ::getegid(), fs::perms::all | fs::perms::sticky_bit, {},
       "others than you may write in the game directory @: take that right away with chmod go-w @, or play "
       "in a directory of your own with --dir GAMEDIR"},
      {"a group of others may write it", true, 0, k_users, fs::perms::owner_all | fs::perms::group_all, {},
       "others than you may write in the game directory @: take that right away with chmod go-w @, or play "
       "in a directory of your own with --dir GAMEDIR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && !as_root) continue;
    GameDir game;
    game.add_program("kysf30.exe", "touch '" + (game.temp().path() / "ran").string() + "'");
    ASSERT_EQ(::chown(game.dir().c_str(), c.owner, c.group), 0);
    fs::permissions(game.dir(), c.mode);
    game.env = c.env;
    EXPECT_EQ(game.play("0"), 2);
    std::string message = "kysymora: " + c.message + "\n";
    for (std::size_t at; (at = message.find('@')) != std::string::npos;) message.replace(at, 1, game.dir().string());
    EXPECT_EQ(game.output(), message);
    EXPECT_FALSE(fs::exists(game.temp().path() / "ran"));
    ASSERT_EQ(::chown(game.dir().c_str(), ::geteuid(), ::getegid()), 0);
    fs::permissions(game.dir(), fs::perms::owner_all);
    game.add_program("kysf30.exe", "touch '" + (game.temp().path() / "ran").string() + "'");
    EXPECT_EQ(game.play("0"), 0) << game.output();
    EXPECT_TRUE(fs::exists(game.temp().path() / "ran"));
  }
}

// --record makes its file as F12 makes a picture: a link at the name is never followed, a FIFO
// is refused at once rather than waited on, and another user's file is not emptied; a file of
// the player's own is started anew. (The timeout only ends a launcher that would wait for ever.)
TEST(HostileInput, TheRecordFollowsNoLinkAndWaitsForNoFifo) {
  GameDir game;
  const fs::path victim = game.temp().path() / "victim.txt";
  write_bytes(victim, "keep me");
  const fs::path record = game.temp().path() / "game.keys";
  const struct {
    const char* what;
    bool needs_root;
    std::function<void()> plant;
    std::string refusal;  // empty where the record is made
  } cases[] = {
      {"a link to another file", false, [&] { fs::create_symlink(victim, record); },
       "a link, which is not followed here: name the file itself"},
      {"a link to nothing", false, [&] { fs::create_symlink(game.temp().path() / "nothing", record); },
       "a link, which is not followed here: name the file itself"},
      {"a FIFO", false, [&] { ASSERT_EQ(::mkfifo(record.c_str(), 0644), 0); },
       "not a regular file but a FIFO or a device"},
      {"another user's file", true,
       [&] {
         write_bytes(record, "keep me");
         ASSERT_EQ(::chown(record.c_str(), 65534, 65534), 0);
       },
       "Permission denied"},
      {"the player's own file", false, [&] { write_bytes(record, "an older game"); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && ::geteuid() != 0) continue;
    c.plant();
    const ProgramRun run = run_and_read({"/usr/bin/timeout", "60", launcher_path().string(), "--plain", "--dir",
                                         game.dir().string(), "--date", std::string(k_default_date), "--record",
                                         record.string()});
    if (c.refusal.empty()) {
      EXPECT_EQ(run.status, 0) << run.output;
      EXPECT_TRUE(read_bytes(record).starts_with("{DATE 12-24-1996}")) << read_bytes(record);
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.output, "kysymora: cannot write the record file " + record.string() + ": " + c.refusal + "\n");
      EXPECT_EQ(read_bytes(victim), "keep me");
      if (c.needs_root) {
        EXPECT_EQ(read_bytes(record), "keep me");
      }
    }
    fs::remove(record);
  }
}

// Where the launcher cannot make its temporary names, it says so, not what errno last held. It
// runs as process 1 of a new process namespace here, so that its names are known beforehand.
TEST(HostileInput, EveryTemporaryNameTakenIsSaidSo) {
  if (::geteuid() != 0 || !fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "a process namespace needs the superuser";
  TempDir data;
  const fs::path keys = data.path() / "keys.txt";
  write_bytes(keys, "0");
  const std::vector<std::string> env = {"XDG_DATA_HOME=" + data.path().string()};
  ASSERT_EQ(launch({"--headless", "--keys", keys.string()}, env).status, 0);
  const fs::path dir = data.path() / "kysymora";
  fs::remove(dir / "kysf30.exe");
  for (int n = 0; n < 100; ++n) write_bytes(dir / (".kysf30.exe.1-" + std::to_string(n)), "");
  const ProgramRun run = run_and_read(
      {"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", launcher_path().string(), "--headless", "--keys", keys.string()},
      env);
  if (run.output.starts_with("unshare:")) GTEST_SKIP() << run.output;
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "kysymora: cannot mend the game directory " + dir.string() +
                            ": kysf30.exe: every temporary name for it is taken (.kysf30.exe.1-0 to -99)\n");
}

// A relative HOME names a different directory from every working directory: it is ignored,
// as a relative XDG_DATA_HOME is, and nothing is made under it.
TEST(HostileInput, ARelativeHomeIsNoGameDirectory) {
  TempDir dir;
  const fs::path keys = dir.path() / "keys.txt";
  write_bytes(keys, "0");
  const ProgramRun run = run_and_read({"/bin/sh", "-c", "cd '" + dir.path().string() + "' && exec '" +
                                                           launcher_path().string() + "' --headless --keys '" +
                                                           keys.string() + "'"},
                                      {"HOME=home", "XDG_DATA_HOME=share"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output,
            "kysymora: neither XDG_DATA_HOME nor HOME is set to an absolute path; name the game directory with --dir\n");
  EXPECT_FALSE(fs::exists(dir.path() / "home"));
  EXPECT_FALSE(fs::exists(dir.path() / "share"));
}

// --pack NAME, a name without a path or ".toml", is the pack of packs/ even where the working
// directory holds a folder or file of that name.
TEST(HostileInput, APackNameFindsThePacksFolderFirst) {
  GameDir game;
  fs::create_directories(game.dir() / "packs");
  write_bytes(game.dir() / "packs" / "maanosat.toml", launch({"--export-pack", "1"}).output);
  const fs::path here = game.temp().path() / "here";
  fs::create_directories(here / "maanosat");
  const ProgramRun run = run_and_read({"/bin/sh", "-c", "cd '" + here.string() + "' && exec '" +
                                                           launcher_path().string() + "' --check-pack maanosat --dir '" +
                                                           game.dir().string() + "'"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.output.starts_with((game.dir() / "packs" / "maanosat.toml").string() + ": a good pack")) << run.output;
}

}  // namespace
}  // namespace ky::test
