#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.hpp"
#include "console/files.hpp"
#include "game/settings.hpp"
#include "tests/game_fixture.hpp"

namespace ky {
namespace {

using test::GameDir;
using test::InProcessGame;
namespace fs = std::filesystem;

constexpr Settings k_sb_on{SoundOutput::sound_card, SoundSwitch::on};
constexpr Settings k_sb_off{SoundOutput::sound_card, SoundSwitch::off};
constexpr Settings k_pc_on{SoundOutput::speaker, SoundSwitch::on};
constexpr Settings k_pc_off{SoundOutput::speaker, SoundSwitch::off};

std::string from_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 3) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

TEST(SettingsFile, TheShippedAndTheSpeakerFilesByteForByte) {
  const std::string sb_on = from_hex(
      "20 20 20 20 20 20 20 20 20 20 20 20 20 20 53 42 20 20 20 20 20 20 20 20 20 20 20 20 4F 4E 20 20 20 20 20 "
      "20 20 20 20 20 20 20 0D 0A 22 22 2C 22 53 42 22 2C 22 4F 4E 22 2C 22 22 0D 0A");
  ASSERT_EQ(sb_on.size(), 61U);
  EXPECT_EQ(settings_file_bytes("SB", "ON"), sb_on);

  const std::string pc_off = blanks(14) + "PC" + blanks(12) + "OFF" + blanks(11) + "\r\n\"\",\"PC\",\"OFF\",\"\"\r\n";
  ASSERT_EQ(pc_off.size(), 62U);
  EXPECT_EQ(settings_file_bytes("PC", "OFF"), pc_off);

  // The file delivered with the game is the sound card's, sounds on.
  EXPECT_EQ(test::read_bytes(test::shipped_game_dir() / "kyasetus.30"), sb_on);
}

TEST(SettingsFile, CodesStandInFourteenColumnPrintZones) {
  struct Case {
    std::string output, sound;
    std::string line1;
  };
  const std::vector<Case> cases = {
      {"", "", blanks(42)},
      {"pc", "on", blanks(14) + "pc" + blanks(12) + "on" + blanks(12)},
      // A code of 13 characters still leaves the next zone free; one of 14 fills it up to
      // its end, and the next item moves a zone on.
      {"ABCDEFGHIJKLM", "ON", blanks(14) + "ABCDEFGHIJKLM" + blanks(1) + "ON" + blanks(12)},
      {"ABCDEFGHIJKLMN", "ON", blanks(14) + "ABCDEFGHIJKLMN" + blanks(14) + "ON" + blanks(12)},
      {"SB", "OFF-OFF-OFF-OF", blanks(14) + "SB" + blanks(12) + "OFF-OFF-OFF-OF" + blanks(14)},
  };
  for (const Case& c : cases) {
    const std::string bytes = settings_file_bytes(c.output, c.sound);
    EXPECT_EQ(bytes, c.line1 + "\r\n\"\",\"" + c.output + "\",\"" + c.sound + "\",\"\"\r\n")
        << c.output << "/" << c.sound;
  }
}

TEST(SettingsFile, ReadsBackWhatWasWritten) {
  InProcessGame game;
  const struct {
    Settings settings;
    const char* output;
    const char* sound;
  } cases[] = {{k_sb_on, "SB", "ON"}, {k_sb_off, "SB", "OFF"}, {k_pc_on, "PC", "ON"}, {k_pc_off, "PC", "OFF"}};
  for (const auto& c : cases) {
    write_settings(game.con(), c.settings);
    EXPECT_EQ(game.dir().read_file("kyasetus.30"), settings_file_bytes(c.output, c.sound));
    EXPECT_EQ(read_settings(game.con()), c.settings);
  }
}

// Only the codes exactly as written name a setting; any other, lower-case too, is `other`.
TEST(SettingsFile, FilesOfOtherLayoutsReadByTheItemRules) {
  struct Case {
    std::string what, bytes;
    SoundOutput output;
    SoundSwitch sound;
  };
  const std::vector<Case> cases = {
      {"lower-case codes", settings_file_bytes("sb", "on"), SoundOutput::other, SoundSwitch::other},
      {"unknown codes", settings_file_bytes("GUS", "MAYBE"), SoundOutput::other, SoundSwitch::other},
      {"empty codes", settings_file_bytes("", ""), SoundOutput::other, SoundSwitch::other},
      // The first item is then the empty quoted one, and everything moves one place on.
      {"only line 2", "\"\",\"SB\",\"PC\",\"OFF\"\r\n", SoundOutput::speaker, SoundSwitch::off},
      {"line ends without CR", "  SB  ON\n\"\",\"PC\",\"OFF\",\"\"\n", SoundOutput::speaker, SoundSwitch::off},
      {"no line end at the end", settings_file_bytes("PC", "ON").substr(0, 59), SoundOutput::speaker, SoundSwitch::on},
      {"blanks around the items", "x\r\n \"\" , \"PC\"  ,  ON   ,\r\n", SoundOutput::speaker, SoundSwitch::on},
      {"a fifth item and more lines", "x\r\n,SB,OFF,,extra\r\nmore\r\n", SoundOutput::sound_card, SoundSwitch::off},
  };
  for (const Case& c : cases) {
    InProcessGame game;
    game.dir().write_file("kyasetus.30", c.bytes);
    const Settings s = read_settings(game.con());
    EXPECT_EQ(s.output, c.output) << c.what;
    EXPECT_EQ(s.sound, c.sound) << c.what;
  }
}

TEST(SettingsFile, TheNameMatchesRegardlessOfCase) {
  InProcessGame game("", GameDir::Contents::empty);
  game.dir().write_file("KyAsEtUs.30", settings_file_bytes("PC", "ON"));
  const Settings s = read_settings(game.con());
  EXPECT_EQ(s, k_pc_on);

  // Writing replaces that file under its own spelling and makes no second one.
  write_settings(game.con(), k_sb_off);
  EXPECT_EQ(game.dir().file_names(), std::vector<std::string>{"KyAsEtUs.30"});
  EXPECT_EQ(game.dir().read_file("KyAsEtUs.30"), settings_file_bytes("SB", "OFF"));
}

// Writing never leaves a moment without a whole settings file: the new one is written beside
// the old one and renamed over it, so the old file is never emptied or rewritten in place.
TEST(SettingsFile, WritingRenamesAWholeNewFileOverTheOldOne) {
  InProcessGame game("", GameDir::Contents::empty);
  const std::string old_bytes = settings_file_bytes("SB", "ON");
  game.dir().write_file("kyasetus.30", old_bytes);
  struct stat before {};
  ASSERT_EQ(::stat(game.dir().file("kyasetus.30").c_str(), &before), 0);
  // An open reader keeps the old file: it must still read it whole afterwards.
  std::ifstream old_reader(game.dir().file("kyasetus.30"), std::ios::binary);

  write_settings(game.con(), k_pc_off);

  struct stat after {};
  ASSERT_EQ(::stat(game.dir().file("kyasetus.30").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "the file was rewritten in place";
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old_reader), std::istreambuf_iterator<char>()), old_bytes);
  EXPECT_EQ(game.dir().read_file("kyasetus.30"), settings_file_bytes("PC", "OFF"));
  // Nothing is left beside it.
  EXPECT_EQ(game.dir().file_names(), std::vector<std::string>{"kyasetus.30"});
}

// What the player set up around the file survives a save: its permission bits, a link to
// where the player keeps it; and a link planted at some temporary name is never followed.
TEST(SettingsFile, SavingKeepsTheFilesModeAndLinksAndFollowsNoOtherLink) {
  const std::string old_bytes = settings_file_bytes("SB", "ON");
  const std::string new_bytes = settings_file_bytes("PC", "OFF");
  {
    InProcessGame game("", GameDir::Contents::empty);
    game.dir().write_file("kyasetus.30", old_bytes);
    fs::permissions(game.dir().file("kyasetus.30"), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    write_settings(game.con(), k_pc_off);
    EXPECT_EQ(fs::status(game.dir().file("kyasetus.30")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(game.dir().read_file("kyasetus.30"), new_bytes);
  }
  {
    InProcessGame game("", GameDir::Contents::empty);
    const fs::path kept = game.dir().dir().parent_path() / "dotfiles" / "kyasetus.30";
    fs::create_directories(kept.parent_path());
    test::write_bytes(kept, old_bytes);
    fs::create_symlink(kept, game.dir().file("kyasetus.30"));
    write_settings(game.con(), k_pc_off);
    EXPECT_TRUE(fs::is_symlink(game.dir().file("kyasetus.30")));
    EXPECT_EQ(fs::read_symlink(game.dir().file("kyasetus.30")), kept);
    EXPECT_EQ(test::read_bytes(kept), new_bytes);
    EXPECT_EQ(game.dir().file_names(), std::vector<std::string>{"kyasetus.30"});
    EXPECT_EQ(std::distance(fs::directory_iterator(kept.parent_path()), fs::directory_iterator()), 1);
  }
  {
    InProcessGame game("", GameDir::Contents::empty);
    game.dir().write_file("kyasetus.30", old_bytes);
    const fs::path victim = game.dir().dir().parent_path() / "victim.txt";
    test::write_bytes(victim, "keep me");
    for (const std::string name : {"kyasetus.30.new", "KYASETUS.30.new"}) {
      fs::create_symlink(victim, game.dir().file(name));
    }
    write_settings(game.con(), k_pc_off);
    EXPECT_EQ(test::read_bytes(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(game.dir().file("kyasetus.30")));
    EXPECT_EQ(game.dir().read_file("kyasetus.30"), new_bytes);
    EXPECT_EQ(game.dir().file_names(), (std::vector<std::string>{"KYASETUS.30.new", "kyasetus.30", "kyasetus.30.new"}));
  }
}

// Two games on one game directory (two windows) save at once while a third reads: every save
// replaces the file whole, and the reader always finds the old file or the new one.
TEST(SettingsFile, GamesSavingAtOnceNeverFailNorTear) {
  test::TempDir dir;
  const fs::path file = dir.path() / "kyasetus.30";
  const std::string versions[2] = {settings_file_bytes("SB", "ON"), settings_file_bytes("PC", "OFF")};
  test::write_bytes(file, versions[0]);
  constexpr int k_games = 6;
  constexpr int k_saves = 100;
  std::vector<pid_t> games;
  for (int g = 0; g < k_games; ++g) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < k_saves; ++i) {
        if (replace_file_whole(file, versions[(g + i) % 2]) != 0) ++failed;
      }
      ::_exit(std::min(failed, 100));
    }
    games.push_back(pid);
  }
  int reads = 0;
  int torn = 0;
  int failed = 0;
  std::size_t running = games.size();
  while (running > 0) {
    const std::string bytes = test::read_bytes(file);
    ++reads;
    if (bytes != versions[0] && bytes != versions[1]) ++torn;
    for (pid_t& pid : games) {
      int status = 0;
      if (pid == 0 || ::waitpid(pid, &status, WNOHANG) != pid) continue;
      failed += WIFEXITED(status) ? WEXITSTATUS(status) : k_saves;
      pid = 0;
      --running;
    }
  }
  std::printf("%d saves by %d games at once: %d failed; %d reads meanwhile: %d torn or missing\n", k_games * k_saves,
              k_games, failed, reads, torn);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "a file left behind";
}

// The superuser saves in a player's folder while the player swaps, as fast as the kernel lets
// them, that folder's name with a link of theirs to a folder of root's (an exchange of names in
// one step): every save lands in the player's folder or is refused, and root's file is never
// replaced. Bounded by count and time, it says how many saves met the swapping.
TEST(SettingsFile, ASwappingPlayerNeverTurnsTheSuperusersSaveOntoAFileOfRoots) {
  if (::geteuid() != 0) GTEST_SKIP() << "a player's folder beside root's needs the superuser to make them";
  constexpr uid_t k_player = 65534;  // nobody
  test::TempDir temp;
  fs::permissions(temp.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  const fs::path player = temp.path() / "player";
  const fs::path roots = temp.path() / "etc";
  const fs::path game = player / "game";
  const fs::path link = player / "link";
  fs::create_directories(game);
  fs::create_directory(roots);
  const std::string roots_bytes = "root's own\n";
  const fs::path roots_file = roots / "kyasetus.30";
  test::write_bytes(roots_file, roots_bytes);
  test::write_bytes(game / "kyasetus.30", settings_file_bytes("SB", "ON"));
  fs::create_symlink(roots, link);
  for (const fs::path& p : {player, game, game / "kyasetus.30", link}) {
    ASSERT_EQ(::lchown(p.c_str(), k_player, k_player), 0) << p;
  }
  if (::renameat2(AT_FDCWD, game.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) != 0) {
    GTEST_SKIP() << "this file system cannot exchange two names: " << std::strerror(errno);
  }
  ASSERT_EQ(::renameat2(AT_FDCWD, game.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);

  // The player's loop, counting its swaps where the test can read them.
  auto* swaps = static_cast<std::atomic<long>*>(
      ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(swaps, MAP_FAILED);
  new (swaps) std::atomic<long>(0);
  const pid_t swapper = ::fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    if (::setgid(k_player) != 0 || ::setuid(k_player) != 0) ::_exit(1);
    // Ended with the test whatever becomes of it (set after the change of user, which clears it).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < give_up) {
      if (::renameat2(AT_FDCWD, game.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0) ++*swaps;
    }
    ::_exit(0);
  }
  while (swaps->load() == 0) {
    int status = 0;
    if (::waitpid(swapper, &status, WNOHANG) == swapper) FAIL() << "the player's loop could not swap";
    std::this_thread::yield();
  }

  constexpr int k_saves = 5000;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const std::string versions[2] = {settings_file_bytes("PC", "OFF"), settings_file_bytes("SB", "OFF")};
  int saves = 0;
  int saved = 0;
  int turned = 0;
  struct stat roots_before {};
  ASSERT_EQ(::lstat(roots_file.c_str(), &roots_before), 0);
  for (; saves < k_saves && std::chrono::steady_clock::now() < deadline; ++saves) {
    if (replace_file_whole(game / "kyasetus.30", versions[saves % 2]) == 0) ++saved;
    struct stat roots_after {};
    if (::lstat(roots_file.c_str(), &roots_after) == 0 && roots_after.st_ino == roots_before.st_ino &&
        test::read_bytes(roots_file) == roots_bytes) {
      continue;
    }
    ++turned;
    fs::remove(roots_file);
    test::write_bytes(roots_file, roots_bytes);
    ASSERT_EQ(::lstat(roots_file.c_str(), &roots_before), 0);
  }
  ::kill(swapper, SIGKILL);
  ::waitpid(swapper, nullptr, 0);
  std::printf("%d saves by root against %ld swaps of the player's: %d turned onto root's file, %d saved\n", saves,
              swaps->load(), turned, saved);
  ::munmap(swaps, sizeof(std::atomic<long>));
  EXPECT_EQ(turned, 0);
  // With the folder back in its place the save reaches it: the saves above were refused for the
  // link, not for anything else.
  if (fs::is_symlink(game)) {
    ASSERT_EQ(::renameat2(AT_FDCWD, game.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);
  }
  EXPECT_EQ(replace_file_whole(game / "kyasetus.30", versions[0]), 0);
  EXPECT_EQ(test::read_bytes(game / "kyasetus.30"), versions[0]);
  EXPECT_EQ(std::distance(fs::directory_iterator(roots), fs::directory_iterator()), 1) << "a file left in root's folder";
}

// A save that fails says why, in the old system's words.
TEST(SettingsFile, WriteErrorsKeepTheirCause) {
  struct Case {
    int error;
    std::string_view message;
  };
  const Case cases[] = {
      {ENOSPC, "Disk full"},
      {EDQUOT, "Disk full"},
      {EACCES, "Permission denied"},
      {EPERM, "Permission denied"},
      {EROFS, "Permission denied"},
      {ENOENT, "File not found"},
      {EIO, "Path/File access error"},
      {ENAMETOOLONG, "Path/File access error"},
      {EFBIG, "Path/File access error"},
      {ELOOP, "Path/File access error"},
  };
  for (const Case& c : cases) EXPECT_EQ(write_error_message(c.error), c.message) << std::strerror(c.error);
}

// Through the whole program: the settings screen (main menu key 7) is the file's one writer.
TEST(SettingsFileInTheGame, TheSettingsScreenWritesThePlayersChoice) {
  GameDir game;
  // Change the settings: the speaker (2), sounds on (1); then leave from the main menu.
  EXPECT_EQ(game.play("7k210"), 0) << game.output();
  EXPECT_EQ(game.read_file("kyasetus.30"), settings_file_bytes("PC", "ON"));
  EXPECT_FALSE(fs::is_symlink(game.file("kyasetus.30")));
  for (const std::string& name : game.file_names()) EXPECT_EQ(name.find("kyasetus.30."), std::string::npos) << name;
  // The game directory has its own copy: the shipped file stays as it was.
  EXPECT_EQ(test::read_bytes(test::shipped_game_dir() / "kyasetus.30"), settings_file_bytes("SB", "ON"));
}

TEST(SettingsFileInTheGame, AMissingFileStopsTheProgram) {
  GameDir game;
  game.remove_file("kyasetus.30");
  EXPECT_EQ(game.play("7x"), 1) << game.output();
  const auto events = game.events();
  EXPECT_NE(std::find(events.begin(), events.end(), "fatal File not found"), events.end());
  const auto shot = game.shot("exit");
  ASSERT_TRUE(shot);
  bool shown = false;
  for (int r = 1; r < k_rows; ++r) {
    if (shot->row(r) == "File not found" && shot->row(r + 1) == "Hit any key to return to system") shown = true;
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(game.has_file("kyasetus.30"));
}

// The fatal errors end the program: the message on a new row, the key wait, exit status 1.
class SettingsFatal : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

  // The screen and log that the ended program left.
  static void expect_fatal(const InProcessGame& game, const std::string& message) {
    const auto events = game.events();
    EXPECT_NE(std::find(events.begin(), events.end(), "fatal " + message), events.end()) << message;
    const auto shot = game.dir().shot("exit");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->row(1), message);
    EXPECT_EQ(shot->row(2), "Hit any key to return to system");
  }
};

TEST_F(SettingsFatal, AMissingFileIsFileNotFound) {
  InProcessGame game("x", GameDir::Contents::empty);
  EXPECT_EXIT(read_settings(game.con()), testing::ExitedWithCode(1), "");
  expect_fatal(game, "File not found");
}

TEST_F(SettingsFatal, WritingCreatesNoMissingFile) {
  InProcessGame game("x", GameDir::Contents::empty);
  EXPECT_EXIT(write_settings(game.con(), k_sb_on), testing::ExitedWithCode(1), "");
  expect_fatal(game, "File not found");
  EXPECT_TRUE(game.dir().file_names().empty());
}

TEST_F(SettingsFatal, FewerThanFourItemsIsInputPastEndOfFile) {
  for (const std::string bytes :
       {"", "\r\n", "              SB            ON            \r\n", "\"\",\"SB\",\"ON\"\r\n", "a,b,c"}) {
    InProcessGame game("x");
    game.dir().write_file("kyasetus.30", bytes);
    EXPECT_EXIT(read_settings(game.con()), testing::ExitedWithCode(1), "") << bytes;
    expect_fatal(game, "Input past end of file");
  }
}

// Whatever stands under the file's name, reading it neither waits nor reads without end: a
// directory, a FIFO without a writer and an endless device are all as a missing file.
TEST_F(SettingsFatal, AnythingButARegularFileIsFileNotFound) {
  struct Case {
    std::string what;
    std::function<void(const fs::path&)> make;
  };
  const std::vector<Case> cases = {
      {"a directory", [](const fs::path& f) { fs::create_directory(f); }},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
      {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
  };
  for (const Case& c : cases) {
    InProcessGame game("x");
    game.dir().remove_file("kyasetus.30");
    c.make(game.dir().file("kyasetus.30"));
    // The alarm ends a reader that hangs.
    EXPECT_EXIT(
        {
          ::alarm(30);
          read_settings(game.con());
        },
        testing::ExitedWithCode(1), "")
        << c.what;
    expect_fatal(game, "File not found");
  }
}

TEST_F(SettingsFatal, AnItemLongerThanALineIsLineBufferOverflow) {
  for (const std::string& bytes :
       {std::string(10'000'000, ' '), std::string(256, ' ') + "\r\n\"\",\"SB\",\"ON\",\"\"\r\n"}) {
    InProcessGame game("x");
    game.dir().write_file("kyasetus.30", bytes);
    EXPECT_EXIT(read_settings(game.con()), testing::ExitedWithCode(1), "") << bytes.size();
    expect_fatal(game, "Line buffer overflow");
  }
}

// A file made read-only stays as it is, also for the superuser; a save that fails leaves
// nothing beside the file.
TEST_F(SettingsFatal, AFailedSaveLeavesTheFileAsItWasAndNothingBesideIt) {
  struct Case {
    std::string what;
    std::function<void(const fs::path&)> before;
    std::string message;  // empty where the failure also keeps the log from being written
    int status = 1;       // 2 when the log cannot be written: the run ends there
  };
  const std::vector<Case> cases = {
      {"a read-only file",
       [](const fs::path& f) {
         fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                         fs::perm_options::replace);
       },
       "Permission denied"},
      // The file the link points at has a name with no room for a temporary name beside it.
      {"a name too long for a temporary file",
       [](const fs::path& f) {
         const fs::path target = f.parent_path() / std::string(250, 'k');
         fs::rename(f, target);
         fs::create_symlink(target.filename(), f);
       },
       "Path/File access error"},
      // The file size limit stops the write halfway, and every other write of the process.
      {"a write that stops halfway",
       [](const fs::path&) {
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{10, 10};
         ::setrlimit(RLIMIT_FSIZE, &limit);
       },
       "", 2},
  };
  for (const Case& c : cases) {
    InProcessGame game("x", GameDir::Contents::empty);
    const std::string old_bytes = settings_file_bytes("SB", "ON");
    game.dir().write_file("kyasetus.30", old_bytes);
    EXPECT_EXIT(
        {
          c.before(game.dir().file("kyasetus.30"));
          write_settings(game.con(), k_pc_off);
        },
        testing::ExitedWithCode(c.status), "")
        << c.what;
    if (!c.message.empty()) expect_fatal(game, c.message);
    EXPECT_EQ(game.dir().read_file("kyasetus.30"), old_bytes) << c.what;
    std::vector<std::string> names = game.dir().file_names();
    names.erase(std::remove(names.begin(), names.end(), std::string(250, 'k')), names.end());
    EXPECT_EQ(names, std::vector<std::string>{"kyasetus.30"}) << c.what;
  }
}

// A player who may not write the game directory, as a player meets it on the settings screen.
// Tests run as root in CI, who may write anywhere: the game then runs as the user nobody. The
// build may lie where only root may look (a checkout in root's home directory), so nobody
// plays a copy of the launcher and its programs in a directory that every user may read.
TEST(SettingsFileInTheGame, ADirectoryThePlayerMayNotWriteIsPermissionDenied) {
  const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec;
  const bool as_root = ::geteuid() == 0;
  const fs::path setpriv = "/usr/bin/setpriv";
  if (as_root && !fs::exists(setpriv)) GTEST_SKIP() << "running as root without " << setpriv << " to drop privileges";
  test::TempDir copy;
  if (as_root) {
    fs::copy_file(test::launcher_path(), test::launcher_path(copy.path()));
    fs::copy(test::shipped_game_dir(), test::shipped_game_dir(copy.path()), fs::copy_options::recursive);
    for (const fs::path& dir : {copy.path(), test::shipped_game_dir(copy.path())}) fs::permissions(dir, readable);
  }
  GameDir game(GameDir::Contents::shipped, as_root ? copy.path() : test::build_dir());
  if (as_root) {
    game.run_through({setpriv.string(), "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    // The player's own directory, as the launcher plays in no other.
    ASSERT_EQ(::chown(game.dir().c_str(), 65534, 65534), 0);
  }
  fs::permissions(game.dir().parent_path(), readable);
  fs::permissions(game.dir(), readable & ~fs::perms::owner_write);
  const std::string old_bytes = game.read_file("kyasetus.30");

  const int status = game.play("7k21x");
  fs::permissions(game.dir(), readable);
  EXPECT_EQ(status, 1) << game.output();
  const auto events = game.events();
  EXPECT_NE(std::find(events.begin(), events.end(), "fatal Permission denied"), events.end()) << game.output();
  EXPECT_EQ(game.read_file("kyasetus.30"), old_bytes);
  for (const std::string& name : game.file_names()) EXPECT_EQ(name.find("kyasetus.30."), std::string::npos) << name;
}

// The superuser plays on a player's game directory, whose kyasetus.30 may be a link. The link
// is followed where its owner is the caller or owns the file it leads to, as the kernel follows
// links in shared folders; a player's link to somebody else's file is "Permission denied" on the
// settings screen, and that file stays as it was.
TEST(SettingsFileInTheGame, ALinkToAFileOfSomebodyElsesIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of two owners need the superuser to make them";
  constexpr uid_t k_player = 65534;  // nobody
  constexpr uid_t k_root = 0;
  const struct {
    const char* what;
    uid_t link_owner;
    uid_t target_owner;
    bool followed;
  } cases[] = {
      {"the player's link to a file of root's", k_player, k_root, false},
      {"the player's link to the player's own file", k_player, k_player, true},
      {"root's own link to the player's file", k_root, k_player, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir game;
    // Settings that the screen reads, in a file that stands for one of the system's.
    const fs::path target = game.temp().path() / "passwd";
    const std::string target_bytes = settings_file_bytes("SB", "ON");
    test::write_bytes(target, target_bytes);
    ASSERT_EQ(::chown(target.c_str(), c.target_owner, c.target_owner == k_root ? 0 : 65534), 0);
    game.remove_file("kyasetus.30");
    fs::create_symlink(target, game.file("kyasetus.30"));
    ASSERT_EQ(::lchown(game.file("kyasetus.30").c_str(), c.link_owner, static_cast<gid_t>(-1)), 0);
    const int status = game.play("7k21x");
    const auto events = game.events();
    const bool refused = std::find(events.begin(), events.end(), "fatal Permission denied") != events.end();
    EXPECT_EQ(refused, !c.followed) << game.output();
    EXPECT_TRUE(fs::is_symlink(game.file("kyasetus.30")));
    if (c.followed) {
      EXPECT_EQ(test::read_bytes(target), settings_file_bytes("PC", "ON")) << status;
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(test::read_bytes(target), target_bytes);
    }
  }
}

// As a player meets it: the settings screen and the feedback after an answer read the file.
TEST(SettingsFileInTheGame, ADirectoryInItsPlaceIsFileNotFound) {
  for (const std::string keys : {"7x", "31ax"}) {
    GameDir game;
    game.remove_file("kyasetus.30");
    fs::create_directory(game.file("kyasetus.30"));
    EXPECT_EQ(game.play(keys), 1) << keys << ": " << game.output();
    const auto events = game.events();
    EXPECT_NE(std::find(events.begin(), events.end(), "fatal File not found"), events.end()) << keys;
    const auto shot = game.shot("exit");
    ASSERT_TRUE(shot) << keys;
    bool shown = false;
    for (int r = 1; r < k_rows; ++r) {
      if (shot->row(r) == "File not found" && shot->row(r + 1) == "Hit any key to return to system") shown = true;
    }
    EXPECT_TRUE(shown) << keys;
  }
}

}  // namespace
}  // namespace ky
