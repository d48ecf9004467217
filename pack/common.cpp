// What every build of the pack module has, whether or not it reads TOML.
#include <fstream>
#include <system_error>

#include "pack/pack.hpp"

namespace ky {

PackReading read_pack_file(const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) return {nullptr, {{0, 0, "there is no such file"}}};
  if (!std::filesystem::is_regular_file(status)) return {nullptr, {{0, 0, "not a file but a directory or device"}}};
  std::ifstream in(file, std::ios::binary);
  std::string text(k_largest_pack + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad() || (!in && !in.eof())) return {nullptr, {{0, 0, "cannot be read"}}};
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > k_largest_pack) return {nullptr, {{0, 0, "larger than a pack can be (1 MiB)"}}};
  return read_pack(text);
}

std::string describe_faults(std::string_view file_name, const std::vector<PackFault>& faults) {
  std::string out;
  for (const PackFault& f : faults) {
    out += file_name;
    if (f.line > 0) out += ":" + std::to_string(f.line) + ":" + std::to_string(f.column);
    out += ": " + f.message + "\n";
  }
  return out;
}

}  // namespace ky
