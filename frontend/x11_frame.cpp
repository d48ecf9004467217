/*
 * Asks the window manager for a window's frame through X11 properties and waits briefly for the
 * answer. A check on the root window comes first, so that without a manager the result is a zero
 * frame at once. Otherwise a client message makes the request, and the window's own property is
 * polled until it holds four values or the time is up.
 */
#include "frontend/x11_frame.hpp"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>
#include <vector>

namespace ky {

namespace {

// How long a window manager has to tell the frame; a running one answers at once.
constexpr std::chrono::milliseconds k_frame_wait{500};
constexpr std::chrono::milliseconds k_frame_poll{5};

// The CARDINAL values of a window property; empty when it is not there.
std::vector<long> cardinals(Display* display, Window window, Atom property, long count) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  const int status = XGetWindowProperty(display, window, property, 0, count, False, AnyPropertyType, &type, &format,
                                        &items, &after, &data);
  // Xlib hands format 32 items over as an array of long, even where long has 64 bits, so other
  // formats must not be read through this pointer.
  if (status == Success && data != nullptr && format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + items);
  }
  if (data != nullptr) XFree(data);
  return values;
}

// Whether an EWMH window manager runs: the root names its check window, and that window
// names itself.
bool window_manager_runs(Display* display, Window root) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const std::vector<long> from_root = cardinals(display, root, check, 1);
  if (from_root.size() != 1) return false;
  const std::vector<long> from_child = cardinals(display, static_cast<Window>(from_root[0]), check, 1);
  return from_child.size() == 1 && from_child[0] == from_root[0];
}

}  // namespace

std::optional<Frame> x11_frame_extents(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version from the struct to know its layout, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  const Window root = DefaultRootWindow(display);
  if (!window_manager_runs(display, root)) return Frame{};
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = xwindow;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  // The event goes to the root, where the manager listens for substructure requests;
  // xclient.window tells it which window is meant.
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
  const auto deadline = std::chrono::steady_clock::now() + k_frame_wait;
  while (true) {
    const std::vector<long> v = cardinals(display, xwindow, extents, 4);
    if (v.size() == 4) {
      // The property's order, left, right, top, bottom, is also the order of Frame's members.
      return Frame{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
    }
    // Tested after the read, so the property is looked at once more after the last sleep before
    // giving up.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(k_frame_poll);
  }
}

}  // namespace ky
