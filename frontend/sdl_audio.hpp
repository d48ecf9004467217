// SDL audio for the front end's speaker and for the WAV player kyplay.
#pragma once

namespace ky {

// Starts SDL's audio subsystem, with the diagnostics that the ALSA library prints on
// standard error (eight lines when the machine has no sound card) silenced first, so that
// they never land on the terminal or the game screen. False when no audio driver works.
bool init_sdl_audio();

}  // namespace ky
