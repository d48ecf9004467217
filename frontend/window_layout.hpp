// Where the picture goes in the window: the window's first size, the picture's place and size
// inside it, and how it is scaled there. Plain arithmetic, apart from SDL, so that every choice
// can be checked for any display without one.
#pragma once

namespace ky {

struct Size {
  int w = 0;
  int h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The window manager's frame around a window: its borders and title bar, in pixels.
struct Frame {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  [[nodiscard]] Size size() const { return {left + right, top + bottom}; }
  friend bool operator==(const Frame&, const Frame&) = default;
};

// The picture as the player sees it: 640 wide, and 480 high on the old monitor's 4:3 screen
// (aspect) or 350 with square pixels.
Size picture_size(bool aspect);

// The largest whole multiple of the picture that fits the usable area of the display with the
// window's frame (borders and title bar) around it; 0 when not even one does.
int largest_whole_scale(Size usable, Size frame, Size picture);

// The largest size of the picture's shape that fits the usable area with the frame around it
// (at least 1x1).
Size largest_fitting_size(Size usable, Size frame, Size picture);

// A whole multiple is taken for the first size only when it is at least this share (in per
// cent) of the largest size that fits: sharp bilinear scaling keeps any size sharp, and a
// window of a third of a laptop's screen is too small to read.
inline constexpr int k_whole_share_percent = 85;

// The window's first size: the largest whole multiple of the picture that fits, when it is
// at least k_whole_share_percent as wide as the largest size that fits, else that size.
Size first_window_size(Size usable, Size frame, Size picture);

// A scale the player asked for, kept to what fits: at most the largest whole multiple, at
// least 1.
int fitted_scale(int asked, Size usable, Size frame, Size picture);

// Where a window of this size goes (its inside's top left, as SDL places windows): window and
// frame centred in the usable area, and where they are larger, from its top left, so that the
// title bar is never off the screen.
Rect window_place(Rect usable, Frame frame, Size window);

// The picture's place in a window of this size: as large as the window allows, its shape
// kept, centred, the rest left black.
Rect fit_picture(Size window, Size picture);

// Whole-multiple scaling of the 640x350 source pixels: each becomes x by y screen pixels.
// The pair is the one whose picture comes closest to the largest picture of the wanted shape
// in the window (4:3 with aspect, 640:350 without), closer in shape first when two come as
// close; {0, 0} when not even one source pixel a screen pixel fits.
Size whole_pixel_scale(Size window, bool aspect);

// The picture's place at a whole pixel scale: the scaled 640x350, centred.
Rect whole_scale_picture(Size window, Size pixel_scale);

// Where a note of the front end's own (F12's saved picture) goes: `text` is its size in the
// font's pixels, drawn at the picture's own scale of text where that fits. In the black below
// the picture where there is room (a full screen's bars), else above it, else over the
// picture's last row of text, which every screen of the game leaves blank; its width cut to
// the window's. Never over the rows the game writes in.
Rect note_place(Size window, Rect picture, Size text);

// The first step of sharp bilinear scaling: the source scaled by nearest neighbour to the
// smallest whole multiple at or above the picture's size in each direction, which is then
// scaled down linearly. Edges stay one screen pixel soft at any size, and nothing shimmers.
Size sharp_step(Size picture);

}  // namespace ky
