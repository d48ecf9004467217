// The window manager's frame of an X11 window, asked for before the window is shown: SDL
// learns it only once the window is mapped, too late to choose the window's size and place.
// Apart from the window's file, since Xlib's headers define macros with everyday names.
#pragma once

#include <SDL.h>

#include <optional>

#include "frontend/window_layout.hpp"

namespace ky {

// The frame the window manager puts around this (not yet shown) window: none without a
// window manager, nothing when it is not X11 or the window manager does not tell
// (_NET_REQUEST_FRAME_EXTENTS and _NET_FRAME_EXTENTS of the EWMH).
std::optional<Frame> x11_frame_extents(SDL_Window* window);

}  // namespace ky
