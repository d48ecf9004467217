// Whether each front end can run here: the usable column of frontend/front_ends.def.
#include "frontend/front_end_kinds.hpp"

#include "platform/posix/launcher.hpp"

namespace ky {

// Plain text is the default where the terminal can show nothing else, and where a script
// feeds the game and reads what it says.
bool wants_plain() { return environment_variable("TERM") == "dumb" || standard_streams_are_a_script(); }

bool has_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!environment_variable(name).empty()) return true;
  }
  return false;
}

bool on_terminal() { return standard_streams_are_terminal(); }

}  // namespace ky
