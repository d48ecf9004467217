// Whether each front end can run here: the usable column of frontend/front_ends.def.
#include "frontend/front_end_kinds.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace ky {

// Plain text is the default where the terminal can show nothing else, and where a script
// feeds the game and reads what it says.
bool wants_plain() {
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") return true;
  struct stat in {};
  if (::isatty(STDOUT_FILENO) != 0 || ::fstat(STDIN_FILENO, &in) != 0) return false;
  return S_ISFIFO(in.st_mode) || S_ISREG(in.st_mode);
}

bool has_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

bool on_terminal() { return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0; }

}  // namespace ky
