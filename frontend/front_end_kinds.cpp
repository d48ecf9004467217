// Whether each front end can run here: the usable column of frontend/front_ends.def.
#include "frontend/front_end_kinds.hpp"

#include <unistd.h>

#include <cstdlib>

namespace ky {

bool has_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

bool on_terminal() { return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0; }

}  // namespace ky
