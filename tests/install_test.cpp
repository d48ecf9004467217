// The installed game, as a player who never built anything meets it: installed into a prefix,
// started from elsewhere with a home of its own, while the build's game directory is gone.
// These tests run alone (RUN_SERIAL), since they hide the build's game directory meanwhile.
#include <gtest/gtest.h>

#include "tests/game_fixture.hpp"

namespace ky::test {
namespace {

// Puts the build's game directory out of reach for as long as it lives.
class BuildGameDirHidden {
 public:
  BuildGameDirHidden() {
    std::error_code ec;
    // A run that was stopped while it was hidden left it here.
    if (!fs::exists(shipped_game_dir(), ec)) fs::rename(away_, shipped_game_dir(), ec);
    fs::rename(shipped_game_dir(), away_);
  }
  BuildGameDirHidden(const BuildGameDirHidden&) = delete;
  BuildGameDirHidden& operator=(const BuildGameDirHidden&) = delete;
  ~BuildGameDirHidden() {
    std::error_code ec;
    fs::rename(away_, shipped_game_dir(), ec);
    if (ec) ADD_FAILURE() << "cannot put back " << shipped_game_dir() << ": " << ec.message();
  }

 private:
  fs::path away_ = build_dir() / "game.hidden-by-install-test";
};

class InstalledGame : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home_a_);
    fs::create_directories(home_b_);
    install(prefix_);
    write_bytes(keys_, "{SHOT menu}0");
  }

  static void install(const fs::path& prefix) {
    TempDir out;
    const int status =
        run_program({KY_CMAKE_COMMAND, "--install", build_dir().string(), "--prefix", prefix.string()}, out.path() / "log");
    ASSERT_EQ(status, 0) << read_bytes(out.path() / "log");
  }

  // Plays the main menu and leaves, as a player with this home, from the temporary directory.
  int play(const fs::path& prefix, const fs::path& home, const std::string& xdg_data_home = "") {
    fs::remove_all(shots_);
    const ScopedCurrentDir elsewhere(tmp_.path());
    const int status = run_program({(prefix / "games/kysymora").string(), "--headless", "--keys", keys_.string(),
                                    "--shots", shots_.string(), "--date", "12-24-1996"},
                                   output_, {"HOME=" + home.string(), "XDG_DATA_HOME=" + xdg_data_home});
    const std::optional<Shot> menu = read_shot(shots_ / "menu.txt");
    if (!menu || menu->row(11).find("Maantieto") == std::string::npos) ADD_FAILURE() << "no main menu";
    return status;
  }

  // Every shipped file of the per-user directory is a link into this prefix, but kyasetus.30.
  static void expect_links_into(const fs::path& game_dir, const fs::path& prefix) {
    for (const char* program : {"kysf30.exe", "vastaus.dat", "kysymys.dat", "sound.dat", "pcx.dat", "kyplay"}) {
      EXPECT_EQ(fs::read_symlink(game_dir / program), prefix / "lib/kysymora" / program) << program;
    }
    for (const char* sound : {"oikein.wav", "väärin.wav"}) {
      EXPECT_EQ(fs::read_symlink(game_dir / sound), prefix / "share/kysymora" / sound) << sound;
    }
    EXPECT_FALSE(fs::is_symlink(game_dir / "kyasetus.30"));
  }

  TempDir tmp_;
  fs::path prefix_ = tmp_.path() / "prefix";
  fs::path home_a_ = tmp_.path() / "home-a";
  fs::path home_b_ = tmp_.path() / "home-b";
  fs::path keys_ = tmp_.path() / "keys.txt";
  fs::path shots_ = tmp_.path() / "shots";
  fs::path output_ = tmp_.path() / "output.txt";
};

TEST_F(InstalledGame, FirstStartAnotherStartAndAMovedInstallation) {
  const BuildGameDirHidden hidden;
  const fs::path game_a = home_a_ / ".local/share/kysymora";

  // The first start makes the per-user directory.
  EXPECT_EQ(play(prefix_, home_a_), 0) << read_bytes(output_);
  expect_links_into(game_a, prefix_);
  EXPECT_EQ(read_bytes(game_a / "kyasetus.30"), read_bytes(prefix_ / "share/kysymora/kyasetus.30"));
  EXPECT_EQ(fs::status(home_a_ / ".local/share").permissions(), fs::perms::owner_all);

  // The player's settings survive the next start.
  const std::string mine = settings_file_bytes("PC", "OFF");
  write_bytes(game_a / "kyasetus.30", mine);
  EXPECT_EQ(play(prefix_, home_a_), 0) << read_bytes(output_);
  EXPECT_EQ(read_bytes(game_a / "kyasetus.30"), mine);

  // The installation moves (or a second one starts): the links follow the launcher that runs.
  const fs::path moved = tmp_.path() / "moved";
  fs::rename(prefix_, moved);
  EXPECT_EQ(play(moved, home_a_), 0) << read_bytes(output_);
  expect_links_into(game_a, moved);
  EXPECT_EQ(read_bytes(game_a / "kyasetus.30"), mine);

  // Another player, with XDG_DATA_HOME set, has settings of their own.
  const fs::path data_b = home_b_ / "data";
  EXPECT_EQ(play(moved, home_b_, data_b.string()), 0) << read_bytes(output_);
  expect_links_into(data_b / "kysymora", moved);
  EXPECT_EQ(read_bytes(data_b / "kysymora/kyasetus.30"), read_bytes(moved / "share/kysymora/kyasetus.30"));
  EXPECT_EQ(read_bytes(game_a / "kyasetus.30"), mine);
  EXPECT_FALSE(fs::exists(home_b_ / ".local"));
}

// A new directory is filled under another name and renamed into place when whole: a fill that
// cannot complete (here, an installation without its kyasetus.30) leaves nothing behind.
TEST_F(InstalledGame, AFillThatCannotCompleteLeavesNothing) {
  fs::remove(prefix_ / "share/kysymora/kyasetus.30");
  EXPECT_EQ(run_program({(prefix_ / "games/kysymora").string(), "--headless", "--keys", keys_.string()}, output_,
                        {"HOME=" + home_a_.string(), "XDG_DATA_HOME="}),
            2);
  const std::string said = read_bytes(output_);
  EXPECT_NE(said.find("kyasetus.30"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  const fs::path data = home_a_ / ".local/share";
  ASSERT_TRUE(fs::is_directory(data));
  EXPECT_TRUE(fs::is_empty(data)) << fs::directory_iterator(data)->path();
}

// The Debian package holds the installed tree under /usr, says what it needs from Debian, and
// its files play without the build.
TEST_F(InstalledGame, DebianPackageHoldsTheGameAndItsFilesPlay) {
  if (::access("/usr/bin/dpkg-deb", X_OK) != 0 || ::access("/usr/bin/dpkg-shlibdeps", X_OK) != 0) {
    GTEST_SKIP() << "needs dpkg-deb and dpkg-shlibdeps (Debian package dpkg-dev)";
  }
  const fs::path out = tmp_.path() / "deb";
  const ProgramRun made =
      run_and_read({KY_CPACK_COMMAND, "--config", (build_dir() / "CPackConfig.cmake").string(), "-G", "DEB", "-B", out.string()});
  ASSERT_EQ(made.status, 0) << made.output;
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(out)) {
    if (entry.path().extension() == ".deb") deb = entry.path();
  }
  ASSERT_FALSE(deb.empty()) << made.output;

  auto field = [&](const char* name) {
    const ProgramRun value = run_and_read({"/usr/bin/dpkg-deb", "-f", deb.string(), name});
    EXPECT_EQ(value.status, 0) << name;
    return value.output;
  };
  EXPECT_EQ(field("Package"), "kysymora\n");
  EXPECT_EQ(field("Section"), "games\n");
  const std::string depends = field("Depends");
  for (const char* library : {"libc6", "libsdl2-2.0-0", "libstdc++6"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }
  const std::string description = field("Description");
  EXPECT_TRUE(description.starts_with("Finnish trivia quiz from the DOS era\n")) << description;
  EXPECT_NE(description.find(" Suomenkielinen tietovisa"), std::string::npos) << description;
  EXPECT_NE(description.find("\n .\n"), std::string::npos) << description;

  const std::string files = run_and_read({"/usr/bin/dpkg-deb", "-c", deb.string()}).output;
  for (const char* path :
       {"./usr/games/kysymora", "./usr/lib/kysymora/kysf30.exe", "./usr/lib/kysymora/vastaus.dat",
        "./usr/lib/kysymora/kysymys.dat", "./usr/lib/kysymora/sound.dat", "./usr/lib/kysymora/pcx.dat",
        "./usr/lib/kysymora/kyplay", "./usr/lib/kysymora/kysymora-frontend", "./usr/share/kysymora/oikein.wav",
        "./usr/share/kysymora/väärin.wav", "./usr/share/kysymora/kyasetus.30",
        "./usr/share/applications/kysymora.desktop", "./usr/share/metainfo/kysymora.metainfo.xml",
        "./usr/share/mime/packages/kysymora.xml",
        "./usr/share/icons/hicolor/48x48/apps/kysymora.png", "./usr/share/icons/hicolor/128x128/apps/kysymora.png",
        "./usr/share/icons/hicolor/256x256/apps/kysymora.png", "./usr/share/icons/hicolor/scalable/apps/kysymora.svg",
        "./usr/share/man/man6/kysymora.6.gz", "./usr/share/man/fi/man6/kysymora.6.gz",
        "./usr/share/locale/fi/LC_MESSAGES/kysymora.mo", "./usr/share/doc/kysymora/copyright",
        "./usr/share/doc/kysymora/README.md", "./usr/share/doc/kysymora/changelog.Debian.gz"}) {
    EXPECT_NE(files.find(std::string(path) + "\n"), std::string::npos) << path;
  }
  // The class server, and the web folder it serves where this build has one.
  EXPECT_NE(files.find("./usr/lib/kysymora/kysymora-class\n"), std::string::npos);
  if (fs::exists(build_dir() / "web/site/index.html")) {
    for (const char* path : {"./usr/share/kysymora/web/index.html", "./usr/share/kysymora/web/class.js",
                             "./usr/share/kysymora/web/board/index.html"}) {
      EXPECT_NE(files.find(std::string(path) + "\n"), std::string::npos) << path;
    }
  }
  EXPECT_EQ(files.find(build_dir().string()), std::string::npos);

  const fs::path root = tmp_.path() / "root";
  ASSERT_EQ(run_program({"/usr/bin/dpkg-deb", "-x", deb.string(), root.string()}, tmp_.path() / "x.log"), 0);
  const BuildGameDirHidden hidden;
  EXPECT_EQ(play(root / "usr", home_a_), 0) << read_bytes(output_);
  expect_links_into(home_a_ / ".local/share/kysymora", root / "usr");
}

}  // namespace
}  // namespace ky::test
