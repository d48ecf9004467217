// The pack reader of a build without toml++: every pack is refused with one fault.
#include "pack/pack.hpp"

namespace ky {

PackReading read_pack(std::string_view) {
  return {nullptr, {{0, 0, "this build of the game reads no question packs"}}, {}};
}

}  // namespace ky
