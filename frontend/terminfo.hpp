// What the terminal's terminfo entry (ncurses' database, as TERM names it) says it can do.
#pragma once

namespace ky {

// The number of colours the terminal shows; -1 when TERM names no entry or the entry does not
// say.
int terminfo_colours(int fd);

}  // namespace ky
