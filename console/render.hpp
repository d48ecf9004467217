// Turning the video memory into the picture it shows.
#pragma once

#include <cstdint>

#include "console/video.hpp"

namespace ky {

// Writes the EGA colour number (0-15) of every pixel of the 640x350 screen into out, row by
// row. Blinking text cells show their characters only while blink_visible.
void render_indices(const VideoMemory& vm, std::uint8_t* out, bool blink_visible);

// The text mode's blink and the cursor's, in the window and on the page: the EGA card toggled
// them every 16 frames of its 60 Hz picture.
inline constexpr int k_blink_half_period_ms = 267;

// Whether the text screen holds a blinking cell, so that a front end must draw it again as
// the blink turns.
bool has_blinking_text(const VideoMemory& vm);

// The hardware cursor over a picture that render_indices made, where vm shows it: the
// display adapter's underline in the two scan lines near the cell's foot, in the cell's
// foreground colour. Only the front ends draw it, and only in the blink's shown half.
void draw_cursor(const VideoMemory& vm, std::uint8_t* out);

// Graphics mode: draws character ch into the pixels of the cell at row, col (from 1), glyph
// pixels in colour fg and the rest of the cell in palette entry 0, the background. Cells
// outside the screen are left alone.
void draw_glyph(VideoMemory& vm, int row, int col, std::uint8_t ch, std::uint8_t fg);

}  // namespace ky
