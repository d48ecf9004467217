// Shots: the screen recorded as DIR/NAME.txt (cells, colours) and DIR/NAME.png (pixels).
#pragma once

#include <string>

#include "console/video.hpp"

namespace ky {

// The text form: a header line, the 25 rows of characters, "--", the foregrounds as
// 0-9a-v, "--", the backgrounds as 0-f.
std::string shot_text(const VideoMemory& vm);
bool write_shot(const std::string& dir, const std::string& name, const VideoMemory& vm);

}  // namespace ky
