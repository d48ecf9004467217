// Writing to a descriptor on a POSIX system, for the platform's files and the front end.
#pragma once

#include <string_view>

namespace ky {

// Writes every byte, going on after a write that wrote part or was interrupted. False when a
// write failed, with errno saying why. Only write(2) is called, so that a signal handler may
// use it.
bool write_all(int fd, std::string_view bytes);

}  // namespace ky
