// The oracle of the fuzzers of the readers of GIFT, Aiken and spreadsheets (fuzz/gift.cpp,
// aiken.cpp, csv.cpp): whatever the bytes, a reader gives a pack or faults, never both and
// never neither; and a pack it gives, written in the same format and read back under the same
// file name, is the same pack, as its TOML export shows byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_device.hpp"
#include "pack/formats.hpp"

namespace ky::fuzz {

inline int check_format_round_trip(const std::uint8_t* data, std::size_t size, PackFormat format) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string name = "paketti." + std::string(format_name(format));
  const PackReading r = read_pack_as(name, bytes);
  expect(r.pack == nullptr || r.faults.empty(), "a pack or faults, never both");
  expect(r.pack != nullptr || !r.faults.empty(), "no pack without a fault");
  for (const PackFault& f : r.faults) expect(!f.message.empty(), "every fault says what it is");
  if (!r.pack) return 0;
  std::vector<std::string> lost;
  const std::string written = write_pack_as(format, contents_of(*r.pack), lost);
  const PackReading again = read_pack_as(name, written);
  expect(again.pack != nullptr, "a pack written in its format reads back");
  expect(export_pack(contents_of(*again.pack)) == export_pack(contents_of(*r.pack)), "the same pack back");
  return 0;
}

}  // namespace ky::fuzz
