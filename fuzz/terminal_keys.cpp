// The terminal's key decoder. The same bytes give the same keys however the reads cut
// them (a terminal over SSH delivers a sequence in pieces), but between an Esc and the Enter
// after it, which in one read are Alt+Enter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal_keys.hpp"
#include "fuzz/fuzz_device.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks where the reads are cut; the rest is what the terminal sends.
  const unsigned cut = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<std::string> whole;
  ky::TerminalKeys at_once;
  at_once.feed(bytes, whole);
  at_once.flush(whole);
  ky::fuzz::expect(!at_once.pending(), "nothing waits after a flush");

  std::vector<std::string> pieces;
  ky::TerminalKeys in_pieces;
  std::size_t at = 0;
  for (unsigned step = 0; at < bytes.size(); ++step) {
    std::size_t n = 1 + ((cut >> (step % 8)) & 3);
    // Alt+Enter is Esc and Enter in one read, and two keys when they come in two: that one
    // cut is left out.
    const std::size_t end = at + n;
    if (end < bytes.size() && bytes[end - 1] == '\x1b' && (bytes[end] == '\r' || bytes[end] == '\n')) ++n;
    in_pieces.feed(bytes.substr(at, n), pieces);
    at += n;
  }
  in_pieces.flush(pieces);

  ky::fuzz::expect(whole == pieces, "the same keys whether read at once or in pieces");
  for (const std::string& key : whole) {
    ky::fuzz::expect(key.size() == 1 || (key.size() == 2 && key[0] == '\0'), "key of one or two bytes");
  }
  return 0;
}
