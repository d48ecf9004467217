// The Kysymora logo across the top of the graphics-mode screens.
#pragma once

#include <span>
#include <string_view>

#include "console/draw.hpp"
#include "console/video.hpp"

namespace ky {

class Console;

// The word the logo's letters spell, for a front end that says it instead.
inline constexpr std::string_view k_logo_word = "KYSYMORA";

// Draws the logo from the pen position that clearing the screen sets, in white on blue
// at first; leaves yellow on blue set. Call it right after a clear in the graphics mode.
void draw_logo(Console& con);

// The command strings of the logo, each run through draw on its own, in order.
std::span<const std::string_view> logo_commands();

// Runs the logo's command strings on video memory directly, for tests and measurements.
void draw_logo_commands(VideoMemory& vm, Pen& pen);

}  // namespace ky
