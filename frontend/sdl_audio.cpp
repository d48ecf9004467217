#include "frontend/sdl_audio.hpp"

#include <SDL.h>
#include <dlfcn.h>

namespace ky {

namespace {

void ignore_alsa_message(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                        const char* /*fmt*/, ...) {}

// SDL loads libasound itself at run time; loading it first gives the same instance, whose
// error handler then stays ours. The library stays loaded for the life of the process.
void silence_alsa() {
  static const bool done = [] {
    void* lib = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto* set_handler = reinterpret_cast<SetHandler>(::dlsym(lib, "snd_lib_error_set_handler"));
    if (set_handler == nullptr) return false;
    set_handler(ignore_alsa_message);
    return true;
  }();
  (void)done;
}

}  // namespace

bool init_sdl_audio() {
  silence_alsa();
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace ky
