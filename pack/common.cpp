// What every build of the pack module has, whether or not it reads TOML.
#include <fstream>
#include <system_error>
#include <utility>

#include "pack/pack.hpp"

namespace ky {

namespace {

// The small and capital letters of code page 437: a-z and the letters beyond them that have
// both forms there.
constexpr std::pair<unsigned char, unsigned char> k_case_pairs[] = {
    {0x84, 0x8E},  // ä Ä
    {0x94, 0x99},  // ö Ö
    {0x86, 0x8F},  // å Å
    {0x82, 0x90},  // é É
    {0x81, 0x9A},  // ü Ü
    {0x87, 0x80},  // ç Ç
    {0x91, 0x92},  // æ Æ
    {0xA4, 0xA5},  // ñ Ñ
};

std::string with_case(std::string_view cp437, bool capital) {
  std::string out(cp437);
  for (char& ch : out) {
    const auto b = static_cast<unsigned char>(ch);
    if (capital ? (b >= 'a' && b <= 'z') : (b >= 'A' && b <= 'Z')) ch = static_cast<char>(b ^ 0x20);
    for (const auto& [small, big] : k_case_pairs) {
      if (b == (capital ? small : big)) ch = static_cast<char>(capital ? big : small);
    }
  }
  return out;
}

}  // namespace

std::string lower_case(std::string_view cp437) { return with_case(cp437, false); }
std::string upper_case(std::string_view cp437) { return with_case(cp437, true); }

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
