// The terminal's key decoder. The same bytes give the same keys however the reads cut
// them (a terminal over SSH delivers a sequence in pieces), Esc and Enter in one read being
// Alt+Enter; and what terminals send for the keys gives those keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"
#include "frontend/terminal_keys.hpp"
#include "fuzz/fuzz_device.hpp"

namespace {

namespace keys = ky::keys;
using ky::Key;

// What xterm, tmux and the Linux console send for the keys, and the key each stands for.
struct Sent {
  const char* bytes;
  ky::Key key;
};
const Sent k_reference[] = {
    {"\x1b[A", Key::extended(keys::k_up)},      {"\x1b[B", Key::extended(keys::k_down)},
    {"\x1b[C", Key::extended(keys::k_right)},   {"\x1b[D", Key::extended(keys::k_left)},
    {"\x1bOA", Key::extended(keys::k_up)},      {"\x1bOB", Key::extended(keys::k_down)},
    {"\x1bOC", Key::extended(keys::k_right)},   {"\x1bOD", Key::extended(keys::k_left)},
    {"\x1b[1;5A", Key::extended(keys::k_up)},   {"\x1b[1;2B", Key::extended(keys::k_down)},
    {"\x1b[H", Key::extended(keys::k_home)},    {"\x1b[F", Key::extended(keys::k_end)},
    {"\x1b[1~", Key::extended(keys::k_home)},   {"\x1b[4~", Key::extended(keys::k_end)},
    {"\x1b[2~", Key::extended(keys::k_ins)},    {"\x1b[3~", Key::extended(keys::k_del)},
    {"\x1b[5~", Key::extended(keys::k_pgup)},   {"\x1b[6~", Key::extended(keys::k_pgdn)},
    {"\x1bOP", Key::extended(keys::k_f1)},      {"\x1bOS", Key::extended(keys::k_f1 + 3)},
    {"\x1b[15~", Key::extended(keys::k_f1 + 4)}, {"\x1b[21~", Key::extended(keys::k_f1 + 9)},
    {"\x1b[23~", Key::extended(keys::k_f11)},   {"\x1b[24~", Key::extended(keys::k_f12)},
    {"\r", Key::of(keys::k_enter)},       {"\x7f", Key::of(keys::k_backspace)},
    {"\t", Key::of(keys::k_tab)},
};
constexpr std::size_t k_reference_size = sizeof k_reference / sizeof k_reference[0];

// The input read as a choice of keys to press, and letters between them: what the terminal
// sends for them decodes to those keys.
void expect_reference_keys(std::string_view choices) {
  std::string sent;
  std::vector<Key> want;
  for (const char c : choices) {
    const auto b = static_cast<unsigned char>(c);
    if (b < k_reference_size * 4) {
      const Sent& s = k_reference[b % k_reference_size];
      sent += s.bytes;
      want.push_back(s.key);
    } else {
      const char letter = static_cast<char>('a' + b % 26);
      sent += letter;
      want.push_back(Key::of(letter));
    }
  }
  std::vector<Key> got;
  ky::TerminalKeys decoder;
  decoder.feed(sent, got);
  decoder.flush(got);
  ky::fuzz::expect(got == want, "the terminal's sequences give their keys");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks where the reads are cut; the rest is what the terminal sends.
  const unsigned cut = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<Key> whole;
  ky::TerminalKeys at_once;
  at_once.feed(bytes, whole);
  at_once.flush(whole);
  ky::fuzz::expect(!at_once.pending(), "nothing waits after a flush");

  std::vector<Key> pieces;
  ky::TerminalKeys in_pieces;
  std::size_t at = 0;
  for (unsigned step = 0; at < bytes.size(); ++step) {
    std::size_t n = 1 + ((cut >> (step % 8)) & 3);
    // Esc and Enter in one read are Alt+Enter, which is no key: a cut between them would make
    // them the two keys that a player typed one after the other.
    if (at + n < bytes.size() && bytes[at + n - 1] == '\x1b' && (bytes[at + n] == '\r' || bytes[at + n] == '\n')) ++n;
    in_pieces.feed(bytes.substr(at, n), pieces);
    at += n;
  }
  in_pieces.flush(pieces);

  ky::fuzz::expect(whole == pieces, "the same keys whether read at once or in pieces");
  for (const Key key : whole) ky::fuzz::expect(key != Key::extended(0), "a key is a character or a scan code");
  expect_reference_keys(bytes);
  return 0;
}
