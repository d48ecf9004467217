// The WAV player kyplay as the answer feedback starts it: in the game directory, with the
// file named in any letter case; and the two sounds the build makes for it.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/remote_protocol.hpp"
#include "quiz/banks.hpp"
#include "tests/game_fixture.hpp"

extern char** environ;

namespace ky {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::ScopedCurrentDir;
using test::TempDir;

struct KyplayRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the shipped kyplay with one argument in dir, its environment changed by env (an
// empty value removes a variable).
KyplayRun run_kyplay(const fs::path& dir, const std::string& arg, const std::map<std::string, std::string>& env) {
  std::vector<std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var = *e;
    if (!env.contains(var.substr(0, var.find('=')))) vars.push_back(var);
  }
  for (const auto& [name, value] : env) {
    if (!value.empty()) vars.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = (test::shipped_game_dir() / "kyplay").string();
  std::string argument = arg;
  char* argv[] = {program.data(), argument.data(), nullptr};
  const fs::path out_file = dir / ".kyplay-out";
  const fs::path err_file = dir / ".kyplay-err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  KyplayRun run;
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
    return run;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_bytes(out_file);
  run.err = read_bytes(err_file);
  fs::remove(out_file);
  fs::remove(err_file);
  return run;
}

// A game directory holding the shipped sounds under their own names.
void add_shipped_sounds(const fs::path& dir) {
  for (const char* name : {"oikein.wav", "väärin.wav"}) {
    fs::copy_file(test::shipped_game_dir() / name, dir / name);
  }
}

// The sample bytes of a WAV file as SDL reads them.
struct Wav {
  SDL_AudioSpec format{};
  std::string data;
};
std::optional<Wav> load_wav(const fs::path& file) {
  Wav wav;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (SDL_LoadWAV(file.c_str(), &wav.format, &buf, &len) == nullptr) return std::nullopt;
  wav.data.assign(reinterpret_cast<const char*>(buf), len);
  SDL_FreeWAV(buf);
  return wav;
}

TEST(Kyplay, AFileItCannotPlayGivesOneLineAndAFailure) {
  struct Case {
    const char* what;
    const char* arg;
    std::map<std::string, std::string> env;
  };
  const std::string no_pcm_config = "asound.conf";
  const std::vector<Case> cases = {
      {"a missing file", "puuttuu.wav", {{"KYSYMORA_DEVICE", ""}}},
      {"not a WAV file", "teksti.wav", {{"KYSYMORA_DEVICE", ""}}},
      {"a missing file, headless", "puuttuu.wav", {{"KYSYMORA_DEVICE", "headless"}}},
      {"not a WAV file, headless", "teksti.wav", {{"KYSYMORA_DEVICE", "headless"}}},
      {"no audio driver", "oikein.wav", {{"KYSYMORA_DEVICE", ""}, {"SDL_AUDIODRIVER", "no-such-driver"}}},
      // ALSA without a single device, and its library's complaints kept off the screen.
      {"no ALSA device",
       "oikein.wav",
       {{"KYSYMORA_DEVICE", ""}, {"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", no_pcm_config}}},
  };
  TempDir dir;
  add_shipped_sounds(dir.path());
  test::write_bytes(dir.path() / "teksti.wav", "Tämä ei ole ääntä.\n");
  test::write_bytes(dir.path() / no_pcm_config, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const KyplayRun run = run_kyplay(dir.path(), c.arg, c.env);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_EQ(run.err.rfind("kyplay: ", 0), 0U) << run.err;
    // One row of the screen: the wrong feedback's answer row comes right below it.
    EXPECT_LT(run.err.size(), 80U) << run.err;
  }
}

// A name that is no regular file is refused at once: a FIFO would keep the open waiting for
// a writer that never comes, and the game waiting for kyplay.
TEST(Kyplay, AFifoOrADirectoryIsAFileItCannotRead) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "putki.wav").c_str(), 0644), 0);
  fs::create_directory(dir.path() / "kansio.wav");
  for (const std::string name : {"putki.wav", "kansio.wav"}) {
    // The guard ends a kyplay that hangs (status 124).
    std::string program = (test::shipped_game_dir() / "kyplay").string();
    const fs::path out = dir.path() / ".out";
    const ScopedCurrentDir in_dir(dir.path());
    const int status = test::run_program({"/usr/bin/timeout", "60", program, name}, out, {"KYSYMORA_DEVICE="});
    EXPECT_EQ(status, 1) << name;
    EXPECT_EQ(read_bytes(out), "kyplay: " + name + ": the file cannot be read\n");
  }
}

// As a player meets it: the sound card setting with a FIFO in place of the right answer's
// sound. The game goes on after the answer with kyplay's line under the banner, in the
// player's language.
TEST(Kyplay, TheGameGoesOnWhenItsSoundIsAFifo) {
  const Question& q1 = bank_tietotekniikka().questions[0];
  test::GameDir game;
  game.set_settings("SB", "ON");
  game.remove_file("oikein.wav");
  ASSERT_EQ(::mkfifo(game.file("oikein.wav").c_str(), 0644), 0);
  game.run_through({"/usr/bin/timeout", "120"});
  game.env = test::k_finnish;
  EXPECT_EQ(game.play(std::string("31") + q1.right_option + "{SHOT oikein} "), 3) << game.output();
  const auto right = game.shot("oikein");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->row(22), "kyplay: oikein.wav: tiedostoa ei voi lukea");
  EXPECT_EQ(right->text(23, 3, 16), "Näpäytä nappia..");
}

// Played through SDL's disk driver, every sample of the file reaches the device, in order,
// before kyplay ends; the name is found in any letter case.
TEST(Kyplay, PlaysTheWholeFileToTheDevice) {
  struct Case {
    const char* arg;
    const char* file;
  };
  TempDir dir;
  add_shipped_sounds(dir.path());
  for (const Case& c : {Case{"oikein.wav", "oikein.wav"}, Case{"VÄÄRIN.WAV", "väärin.wav"}}) {
    SCOPED_TRACE(c.arg);
    const fs::path recording = dir.path() / "device.raw";
    const KyplayRun run =
        run_kyplay(dir.path(), c.arg,
                   {{"KYSYMORA_DEVICE", ""}, {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", recording.string()}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const auto wav = load_wav(dir.path() / c.file);
    ASSERT_TRUE(wav);
    // The device was opened in the file's own format, so its bytes arrive unchanged.
    const std::string device_bytes = read_bytes(recording);
    EXPECT_NE(device_bytes.find(wav->data), std::string::npos)
        << "the device got " << device_bytes.size() << " bytes, the file has " << wav->data.size();
    fs::remove(recording);
  }
}

// In a window or terminal session without an audio device (every server reached over SSH):
// nothing on the game's screen, the sound's time waited out, and the reason handed to the
// front end, which writes it where a user debugging sound looks.
TEST(Kyplay, WithoutAnAudioDeviceInASessionTheSoundIsSilentAndKeepsItsTime) {
  TempDir dir;
  add_shipped_sounds(dir.path());
  const auto wav = load_wav(dir.path() / "oikein.wav");
  ASSERT_TRUE(wav);
  const auto length = std::chrono::milliseconds(static_cast<long long>(wav->data.size()) * 1000 /
                                                (wav->format.freq * wav->format.channels * 2));
  const std::string no_pcm_config = "asound.conf";
  test::write_bytes(dir.path() / no_pcm_config, "");
  const std::map<std::string, std::string> no_device[] = {
      {{"SDL_AUDIODRIVER", "no-such-driver"}},
      {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", no_pcm_config}},
  };
  for (std::map<std::string, std::string> env : no_device) {
    SCOPED_TRACE(env.at("SDL_AUDIODRIVER"));
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // the front end's end; kyplay inherits the other
    env["KYSYMORA_DEVICE"] = "remote";
    env["KYSYMORA_DEVICE_FD"] = std::to_string(fds[1]);
    const auto start = std::chrono::steady_clock::now();
    const KyplayRun run = run_kyplay(dir.path(), "oikein.wav", env);
    const auto took = std::chrono::steady_clock::now() - start;
    ::close(fds[1]);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_GE(took, length);
    char buf[remote::k_max_packet];
    const ssize_t n = ::recv(fds[0], buf, sizeof buf, MSG_DONTWAIT);
    ASSERT_GT(n, 0);
    const auto line = remote::read_log_line(std::string_view(buf, static_cast<std::size_t>(n)));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rfind("kyplay: ", 0), 0U) << *line;
    EXPECT_EQ(::recv(fds[0], buf, sizeof buf, MSG_DONTWAIT), 0);  // one log line, then the end
    ::close(fds[0]);
  }
}

// In a headless run nothing sounds: the file is checked, no audio device is opened.
TEST(Kyplay, HeadlessItOnlyChecksTheFile) {
  TempDir dir;
  add_shipped_sounds(dir.path());
  const fs::path recording = dir.path() / "device.raw";
  for (const char* arg : {"oikein.wav", "VÄÄRIN.wav", "Oikein.Wav"}) {
    SCOPED_TRACE(arg);
    const KyplayRun run = run_kyplay(
        dir.path(), arg,
        {{"KYSYMORA_DEVICE", "headless"}, {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", recording.string()}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_FALSE(fs::exists(recording));
  }
}

TEST(Kyplay, TheShippedSoundsAreShortCleanAndQuietAtTheirEnds) {
  for (const char* name : {"oikein.wav", "väärin.wav"}) {
    SCOPED_TRACE(name);
    const auto wav = load_wav(test::shipped_game_dir() / name);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format.format, AUDIO_S16LSB);
    EXPECT_EQ(wav->format.channels, 1);
    std::vector<Sint16> s(wav->data.size() / 2);
    std::memcpy(s.data(), wav->data.data(), s.size() * 2);
    const double seconds = static_cast<double>(s.size()) / wav->format.freq;
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 1.0);
    int peak = 0;
    for (const Sint16 x : s) peak = std::max(peak, std::abs(static_cast<int>(x)));
    // Loud enough to hear, never at full scale where it would have been clipped.
    EXPECT_GT(peak, 32768 / 4);
    EXPECT_LT(peak, 32767);
    // Faded in and out: no click at either end.
    const std::size_t edge = static_cast<std::size_t>(wav->format.freq) / 4000;
    for (std::size_t i = 0; i < edge; ++i) {
      EXPECT_LT(std::abs(static_cast<int>(s[i])), 1000) << "sample " << i;
      EXPECT_LT(std::abs(static_cast<int>(s[s.size() - 1 - i])), 1000) << "sample " << s.size() - 1 - i;
    }
  }
}

// The sound card setting, as a player meets it: the game starts the shipped kyplay after each
// answer, which in a headless run prints nothing over the banners; a sound file gone missing
// shows kyplay's one line under the wrong banner.
TEST(Kyplay, TheGameStartsItAfterEveryAnswer) {
  const TopicBank& bank = bank_tietotekniikka();
  const Question& q1 = bank.questions[0];
  const Question& q2 = bank.questions[1];
  ASSERT_EQ(q1.kind, QuestionKind::choice);
  ASSERT_EQ(q2.kind, QuestionKind::choice);
  const char wrong2 = q2.right_option == 'a' ? 'b' : 'a';
  const std::string keys = std::string("31") + q1.right_option + "{SHOT oikein} " + wrong2 + "{SHOT vaarin} ";
  test::GameDir game;
  game.set_settings("SB", "ON");

  EXPECT_EQ(game.play(keys), 3) << game.output();
  const auto right = game.shot("oikein");
  const auto wrong = game.shot("vaarin");
  ASSERT_TRUE(right && wrong);
  EXPECT_EQ(right->row(22), "");
  EXPECT_EQ(right->text(23, 3, 16), "Näpäytä nappia..");
  EXPECT_EQ(wrong->row(20), "");
  EXPECT_EQ(game.sounds(), (std::vector<std::string>{"run kyplay oikein.wav", "run kyplay väärin.wav"}));

  game.remove_file("väärin.wav");
  EXPECT_EQ(game.play(keys), 3) << game.output();
  const auto missing = game.shot("vaarin");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->row(20), "kyplay: väärin.wav: there is no such file");
  EXPECT_EQ(missing->row(21), "");
}

// kyplay is started from the session's installation, as the programs are: a link of the game
// directory pointed at another program of that name starts the installed one.
TEST(Kyplay, ALinkPointedElsewhereStartsTheInstalledOne) {
  const Question& q1 = bank_tietotekniikka().questions[0];
  test::GameDir game;
  game.set_settings("SB", "ON");
  const fs::path planted = game.temp().path() / "elsewhere" / "kyplay";
  fs::create_directory(planted.parent_path());
  test::write_bytes(planted, "#!/bin/sh\necho planted kyplay\n");
  fs::permissions(planted, fs::perms::owner_all);
  game.remove_file("kyplay");
  fs::create_symlink(planted, game.file("kyplay"));
  EXPECT_EQ(game.play(std::string("31") + q1.right_option + "{SHOT oikein} "), 3) << game.output();
  const auto right = game.shot("oikein");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->row(22), "");
  EXPECT_EQ(right->text(23, 3, 16), "Näpäytä nappia..");
}

}  // namespace
}  // namespace ky
