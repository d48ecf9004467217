// Apart from everything else: term.h defines macros with everyday names (lines, columns,
// bell) that would clash with any other code.
#include "frontend/terminfo.hpp"

#include <term.h>

namespace ky {

int terminfo_colours(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != 0) return -1;  // 0 is OK
  char name[] = "colors";
  const int colours = tigetnum(name);
  del_curterm(cur_term);
  return colours >= 0 ? colours : -1;
}

}  // namespace ky
