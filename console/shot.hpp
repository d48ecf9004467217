// Shots: the screen recorded as DIR/NAME.txt (cells, colours) and DIR/NAME.png (pixels).
#pragma once

#include <string>

#include "console/video.hpp"

namespace ky {

// The text form: a header line, the 25 rows of characters, "--", the foregrounds as
// 0-9a-v, "--", the backgrounds as 0-f.
std::string shot_text(const VideoMemory& vm);
// Writes DIR/NAME.txt and DIR/NAME.png, each whole or not at all (see create_file_whole);
// false when either fails, and *error, where given, says why (an errno value).
bool write_shot(const std::string& dir, const std::string& name, const VideoMemory& vm, int* error = nullptr);

}  // namespace ky
