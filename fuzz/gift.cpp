// The reader of GIFT, fed any bytes: see fuzz/pack_format.hpp for its oracle.
#include <cstddef>
#include <cstdint>

#include "fuzz/pack_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return ky::fuzz::check_format_round_trip(data, size, ky::PackFormat::gift);
}
