// The front end's socket, both ways. Packets from a program (screens, notes, log lines, the
// bell) build a screen that the front ends can draw, and a screen sent again arrives as it
// was; key packets from the front end give one key or nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/remote_protocol.hpp"
#include "console/render.hpp"
#include "frontend/terminal_screen.hpp"
#include "fuzz/fuzz_device.hpp"
#include "game/plain_text.hpp"

namespace {

bool same_screen(const ky::VideoMemory& a, const ky::VideoMemory& b) {
  if (a.mode != b.mode || a.cursor_row != b.cursor_row || a.cursor_col != b.cursor_col ||
      a.cursor_shown != b.cursor_shown) {
    return false;
  }
  if (a.palette != b.palette || a.pixels != b.pixels) return false;
  for (std::size_t i = 0; i < a.cells.size(); ++i) {
    const ky::Cell& x = a.cells[i];
    const ky::Cell& y = b.cells[i];
    if (x.ch != y.ch || x.fg != y.fg || x.bg != y.bg || x.drawn != y.drawn) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace remote = ky::remote;
  // Packets, each behind its length in two bytes, as the socket would deliver them whole.
  std::vector<std::string_view> packets;
  for (std::size_t at = 0; at + 2 <= size;) {
    const std::size_t n = data[at] | (data[at + 1] << 8);
    at += 2;
    const std::size_t len = std::min(n, size - at);
    packets.emplace_back(reinterpret_cast<const char*>(data + at), len);
    at += len;
  }

  // The program's way in: the front end draws every frame as the window and the terminal do.
  static auto receiver = std::make_unique<remote::ScreenReceiver>();
  *receiver = remote::ScreenReceiver();
  static std::vector<std::uint8_t> picture(static_cast<std::size_t>(ky::k_width * ky::k_height));
  // The terminal's colours vary with the input, so that every way of painting is tried.
  constexpr ky::TermColours k_colours[] = {ky::TermColours::eight, ky::TermColours::sixteen, ky::TermColours::direct};
  ky::TermPainter painter(k_colours[size % 3]);
  // And as the plain front end writes it.
  ky::PlainText plain;
  for (const std::string_view p : packets) {
    if (const auto note = remote::read_note(p)) continue;
    if (const auto line = remote::read_log_line(p)) {
      ky::fuzz::expect(line->size() <= remote::k_max_log_line, "a log line no longer than its bound");
      continue;
    }
    if (receiver->apply(p)) {
      ky::render_indices(receiver->screen(), picture.data(), true);
      (void)painter.update(ky::term_cells(receiver->screen()), 0, 0);
      (void)plain.update(receiver->screen());
    }
    if (remote::is_wait(p)) (void)plain.wait(receiver->screen());
    // A key packet from the front end carries one key, which is written as that packet again.
    if (const auto key = remote::read_key(p)) ky::fuzz::expect(remote::key_packet(*key) == p, "a key packet read back");
    if (const auto taken = remote::read_key_taken(p)) {
      ky::fuzz::expect(remote::key_taken_packet(taken->key, taken->polled) == p, "a taken key's packet read back");
    }
  }

  // A screen that was shown, sent again, arrives whole.
  if (receiver->frames() == 0) return 0;
  remote::ScreenSender sender;
  static auto copy = std::make_unique<remote::ScreenReceiver>();
  *copy = remote::ScreenReceiver();
  bool framed = false;
  for (const std::string& p : sender.packets(receiver->screen())) {
    ky::fuzz::expect(p.size() <= remote::k_max_packet, "a packet that fits the buffer");
    framed = copy->apply(p);
  }
  ky::fuzz::expect(framed, "the screen ends in a frame");
  ky::fuzz::expect(same_screen(receiver->screen(), copy->screen()), "the screen arrives as it was sent");
  return 0;
}
