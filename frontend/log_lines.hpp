// Log lines, for whoever debugs the game: why a sound stayed silent, say. They come from the
// programs and the commands they run, as log-line packets on the socket, and from the front
// end itself; each is written once on the front end's standard error, where a player who
// wonders about the sound looks (the terminal the game was started from, or the desktop's
// log), and never on the game's screen.
#pragma once

#include <string_view>

namespace ky {

// Writes the line the first time it comes in this session; later copies are dropped.
void log_line_once(std::string_view line);

// While the terminal shows the game, a line written on standard error would land on its
// screen: log lines wait from hold_log_lines() until release_log_lines(fd), which writes them
// on fd.
void hold_log_lines();
void release_log_lines(int fd);

}  // namespace ky
