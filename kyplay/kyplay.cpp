// kyplay FILE: plays a WAV file to its end through SDL audio and exits 0. A missing or
// unreadable file gives one line on standard error, in the player's language, and exit status
// 1; the game shows that line on its screen, as the old player's complaint was shown.
//
// Without a sound device the game stays silent and keeps its timing: in a window or terminal
// session kyplay waits as long as the sound lasts, tells the front end why it was silent (it
// writes that once on its standard error, off the game's screen) and exits 0. Started by hand,
// it says why on standard error and exits 1.
//
// The name is matched regardless of letter case, as the old file system did. In a headless
// run of the game (no sound, virtual time) the file is only checked and nothing is played.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "console/cp437.hpp"
#include "console/files.hpp"
#include "console/platform.hpp"
#include "console/remote.hpp"
#include "frontend/sdl_audio.hpp"
#include "i18n/messages.hpp"

namespace fs = std::filesystem;
using ky::filled;
using ky::tr;

namespace {

// Device buffers of the playback: short enough that the wait after the end stays short.
constexpr int k_buffer_samples = 512;
// The callbacks after the last data that make sure it has left the device's own buffer.
constexpr int k_buffers_after_end = 3;

int fail(std::string_view message) {
  std::fprintf(stderr, "kyplay: %.*s\n", static_cast<int>(message.size()), message.data());
  return 1;
}

// The file under its own spelling, else the one of its directory whose name differs only in
// letter case.
std::optional<fs::path> locate(const std::string& name) {
  std::error_code ec;
  const fs::path given(name);
  if (fs::exists(given, ec)) return given;
  const auto wanted = ky::cp437_from_utf8(given.filename().string());
  return wanted ? ky::find_file(*wanted, given.parent_path()) : std::nullopt;
}

struct Playback {
  const Uint8* data = nullptr;
  Uint32 size = 0;
  Uint32 pos = 0;
  Uint8 silence = 0;
  int buffers_after_end = 0;
  SDL_sem* done = nullptr;
};

void SDLCALL feed(void* userdata, Uint8* stream, int len) {
  auto& p = *static_cast<Playback*>(userdata);
  const auto want = static_cast<Uint32>(len);
  const Uint32 n = std::min(want, p.size - p.pos);
  SDL_memcpy(stream, p.data + p.pos, n);
  SDL_memset(stream + n, p.silence, want - n);
  p.pos += n;
  if (n == 0 && ++p.buffers_after_end == k_buffers_after_end) SDL_SemPost(p.done);
}

void SDLCALL ignore_log(void*, int, SDL_LogPriority, const char*) {}

// No device to play on. In a session of the game the sound's time passes in silence.
int silent(std::string_view message, Uint32 length_ms) {
  const ky::Session& session = ky::program_services().session();
  if (session.device != ky::DeviceKind::remote || session.device_fd < 0) return fail(message);
  ky::send_log_line(session.device_fd,
                    filled(tr("kyplay: no audio device, so the sound card's sounds stay silent (%s)"), SDL_GetError()));
  SDL_Delay(length_ms);
  return 0;
}

int play(const SDL_AudioSpec& sound, const Uint8* data, Uint32 size) {
  const int bytes_per_second = sound.freq * sound.channels * SDL_AUDIO_BITSIZE(sound.format) / 8;
  const auto length_ms = static_cast<Uint32>(static_cast<Uint64>(size) * 1000 / static_cast<Uint64>(bytes_per_second));
  if (!ky::init_sdl_audio()) return silent(tr("there is no sound device"), length_ms);
  Playback playback;
  playback.data = data;
  playback.size = size;
  SDL_AudioSpec want = sound;
  want.samples = k_buffer_samples;
  want.callback = feed;
  want.userdata = &playback;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) return silent(tr("the sound device could not be opened"), length_ms);
  playback.silence = have.silence;
  playback.done = SDL_CreateSemaphore(0);
  const Uint32 buffer_ms = static_cast<Uint32>(k_buffer_samples * 1000 / sound.freq) + 1;
  SDL_PauseAudioDevice(device, 0);
  // A device that stops asking for data has gone away: give up some time after the end.
  const int waited = SDL_SemWaitTimeout(playback.done, length_ms + (k_buffers_after_end + 1) * buffer_ms + 2000);
  SDL_CloseAudioDevice(device);
  SDL_DestroySemaphore(playback.done);
  return waited == 0 ? 0 : fail(tr("the sound device stopped playing"));
}

}  // namespace

int main(int argc, char** argv) {
  ky::set_up_messages(KY_LOCALE_DIRS);
  if (argc != 2) {
    std::fputs(tr("usage: kyplay FILE.WAV\n"), stderr);
    return 2;
  }
  // The disk and dummy drivers announce themselves on the log; nothing but our own line
  // may reach the screen.
  SDL_LogSetOutputFunction(ignore_log, nullptr);
  const std::string name = argv[1];
  const auto path = locate(name);
  if (!path) return fail(filled(tr("%s: there is no such file"), name));
  // Read once, and only from a regular file: a FIFO would keep the open waiting for a writer,
  // and the game waiting for kyplay.
  // SDL reads it from memory, which it counts in int.
  const auto bytes = ky::read_regular_file(*path, std::numeric_limits<int>::max());
  if (!bytes) return fail(filled(tr("%s: the file cannot be read"), name));
  SDL_AudioSpec sound{};
  Uint8* data = nullptr;
  Uint32 size = 0;
  if (SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, &sound, &data, &size) ==
      nullptr) {
    return fail(filled(tr("%s: not a valid WAV file"), name));
  }
  const bool headless = ky::program_services().session().device == ky::DeviceKind::headless;
  const int status = headless ? 0 : play(sound, data, size);
  SDL_FreeWAV(data);
  // The device is closed and its sound delivered. Shutting SDL's audio down would only wait
  // for its ALSA device watcher (up to 100 ms) while the game waits for us.
  std::fflush(stderr);
  ky::end_at_once(status);
}
