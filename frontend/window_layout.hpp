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

// The picture as the player sees it: 640 wide, and 480 high on the old monitor's 4:3 screen
// (aspect) or 350 with square pixels.
Size picture_size(bool aspect);

// The largest whole multiple of the picture that fits the usable area of the display with the
// window's frame (borders and title bar) around it; 0 when not even one does.
int largest_whole_scale(Size usable, Size frame, Size picture);

// The window's first size: the largest whole multiple of the picture that fits, else the
// largest size of the picture's shape that does (a display smaller than the picture).
Size first_window_size(Size usable, Size frame, Size picture);

// A scale the player asked for, kept to what fits: at most the largest whole multiple, at
// least 1.
int fitted_scale(int asked, Size usable, Size frame, Size picture);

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

// The first step of sharp bilinear scaling: the source scaled by nearest neighbour to the
// smallest whole multiple at or above the picture's size in each direction, which is then
// scaled down linearly. Edges stay one screen pixel soft at any size, and nothing shimmers.
Size sharp_step(Size picture);

}  // namespace ky
