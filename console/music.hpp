// The music strings of the speaker.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/note.hpp"

namespace ky {

// Tempo and note length carry over from one melody to the next.
struct MusicState {
  int tempo = 120;  // quarter notes a minute
  int length = 4;   // notes are 1/length of a whole note
};

// The notes of a music string, updating the state; nothing when the string is not valid.
std::optional<std::vector<Note>> parse_music(MusicState& state, std::string_view music);

}  // namespace ky
