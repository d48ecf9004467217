/*
 * Turns a program's screen, notes, keys and log lines into byte packets and reads them back on the
 * other side. ScreenSender compares the pixels with its copy of those last sent and puts out
 * changed rows followed by a frame; ScreenReceiver writes the rows into its own video memory and
 * counts the screen as complete when the frame arrives. The writer and the reader of each kind
 * share a layout held only by matching offsets, so both must change together. Readers check kind
 * and size before touching the contents and answer false or nothing when these do not fit.
 */
#include "console/remote_protocol.hpp"

#include <cstring>

namespace ky::remote {

namespace {

constexpr std::size_t k_pixel_header = 4;  // kind, first row (2 bytes), row count
constexpr std::size_t k_frame_header = 5;  // kind, mode, cursor row, cursor column, cursor shown
// A cell travels as its character, foreground, background and whether it has been drawn over.
constexpr std::size_t k_cell_bytes = 4;
constexpr std::size_t k_frame_size = k_frame_header + 16 + static_cast<std::size_t>(k_rows * k_cols) * k_cell_bytes;

// The first row needs two bytes, low one first, since rows go past 255: row 300 (0x012C) travels
// as 0x2C, 0x01. The count fits one byte because a run stops at k_rows_per_packet. The left pixel
// of each pair goes in the high four bits.
void pack_rows(const VideoMemory& vm, int first_row, int count, std::string& out) {
  out.push_back(k_pixels);
  out.push_back(static_cast<char>(first_row & 0xFF));
  out.push_back(static_cast<char>(first_row >> 8));
  out.push_back(static_cast<char>(count));
  const std::uint8_t* p = vm.pixels.data() + static_cast<std::size_t>(first_row * k_width);
  for (int i = 0; i < count * k_width; i += 2) {
    out.push_back(static_cast<char>(((p[i] & 15) << 4) | (p[i + 1] & 15)));
  }
}

template <typename T>
void append(std::string& out, T value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

// The copy through memcpy allows any offset, such as a double at byte 5. The bounds are not
// checked here, so the caller must have compared the packet's size first.
template <typename T>
T take(std::string_view in, std::size_t at) {
  T value;
  std::memcpy(&value, in.data() + at, sizeof value);
  return value;
}

}  // namespace

std::vector<std::string> ScreenSender::packets(const VideoMemory& vm) {
  std::vector<std::string> out;
  const bool first = sent_.empty();
  // The resized copy is all zeros, which a black screen would match; `first` therefore counts
  // every row as changed.
  if (first) sent_.resize(vm.pixels.size());
  // Runs of changed rows, cut to the packet size.
  int row = 0;
  while (row < k_height) {
    auto changed = [&](int y) {
      const std::size_t at = static_cast<std::size_t>(y * k_width);
      return first || std::memcmp(vm.pixels.data() + at, sent_.data() + at, k_width) != 0;
    };
    if (!changed(row)) {
      ++row;
      continue;
    }
    // A run ends at an unchanged row, the bottom or the packet limit. A first screen of 350 rows
    // thus takes six packets: five of 64 rows and one of 30.
    int end = row + 1;
    while (end < k_height && end - row < k_rows_per_packet && changed(end)) ++end;
    std::string packet;
    packet.reserve(k_pixel_header + static_cast<std::size_t>((end - row) * k_packed_row_bytes));
    pack_rows(vm, row, end - row, packet);
    out.push_back(std::move(packet));
    row = end;
  }
  // Only after the loop, because changed() compares against the old copy.
  std::memcpy(sent_.data(), vm.pixels.data(), vm.pixels.size());

  // The frame goes out even when no pixel row changed, and last, because the receiver takes it as
  // the end of the screen.
  std::string frame;
  frame.reserve(k_frame_size);
  frame.push_back(k_frame);
  frame.push_back(vm.mode == Mode::graphics ? 'g' : 't');
  frame.push_back(static_cast<char>(vm.cursor_row));
  frame.push_back(static_cast<char>(vm.cursor_col));
  frame.push_back(vm.cursor_shown ? 1 : 0);
  for (const std::uint8_t p : vm.palette) frame.push_back(static_cast<char>(p));
  for (const Cell& c : vm.cells) {
    frame.push_back(static_cast<char>(c.ch));
    frame.push_back(static_cast<char>(c.fg));
    frame.push_back(static_cast<char>(c.bg));
    frame.push_back(c.drawn ? 1 : 0);
  }
  out.push_back(std::move(frame));
  return out;
}

bool ScreenReceiver::apply(std::string_view packet) {
  if (packet.empty()) return false;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(packet[i]); };
  if (packet[0] == k_pixels) {
    if (packet.size() < k_pixel_header) return false;
    const int first_row = byte(1) | (byte(2) << 8);
    const int count = byte(3);
    // Keeps the writes below inside the pixels and the reads inside the packet. A packet with a
    // count of 0 and nothing after its header passes and writes nothing.
    if (first_row + count > k_height ||
        packet.size() != k_pixel_header + static_cast<std::size_t>(count * k_packed_row_bytes)) {
      return false;
    }
    std::uint8_t* p = vm_.pixels.data() + static_cast<std::size_t>(first_row * k_width);
    for (std::size_t i = k_pixel_header; i < packet.size(); ++i) {
      *p++ = static_cast<std::uint8_t>(byte(i) >> 4);
      *p++ = static_cast<std::uint8_t>(byte(i) & 15);
    }
    // Well-formed rows also give false: the screen is complete only with its frame.
    return false;
  }
  // The exact size is what lets the reads below go without bounds checks.
  if (packet[0] != k_frame || packet.size() != k_frame_size) return false;
  vm_.mode = packet[1] == 'g' ? Mode::graphics : Mode::text;
  vm_.cursor_row = byte(2);
  vm_.cursor_col = byte(3);
  vm_.cursor_shown = byte(4) != 0;
  std::size_t at = k_frame_header;
  for (std::uint8_t& p : vm_.palette) p = byte(at++) & 15;
  for (Cell& c : vm_.cells) {
    c.ch = byte(at);
    c.fg = byte(at + 1);
    c.bg = byte(at + 2);
    c.drawn = byte(at + 3) != 0;
    at += k_cell_bytes;
  }
  // The new generation is how a PresentedScreen notices the change; pixel packets alone do not
  // raise it.
  ++vm_.generation;
  ++frames_;
  return true;
}

// A rest sends only its silence, so it relies on sound_ms being 0, as Note::rest makes it.
std::string note_packet(const Note& note) {
  if (note.is_rest()) {
    std::string out(1, k_rest);
    append(out, note.silence_ms);
    return out;
  }
  std::string out(1, k_tone);
  append(out, static_cast<std::int32_t>(note.freq_hz));
  append(out, note.sound_ms);
  append(out, note.silence_ms);
  return out;
}

// A tone is 21 bytes: the kind, the frequency at 1, the sound at 5 and the silence at 13. A rest
// is 9.
std::optional<Note> read_note(std::string_view packet) {
  if (packet.size() == 1 + sizeof(std::int32_t) + 2 * sizeof(double) && packet[0] == k_tone) {
    return Note{take<std::int32_t>(packet, 1), take<double>(packet, 5), take<double>(packet, 13)};
  }
  if (packet.size() == 1 + sizeof(double) && packet[0] == k_rest) return Note::rest(take<double>(packet, 1));
  return std::nullopt;
}

std::string bell_packet() { return std::string(1, k_bell); }

bool is_bell(std::string_view packet) { return packet.size() == 1 && packet[0] == k_bell; }

std::string wait_packet() { return std::string(1, k_wait); }

bool is_wait(std::string_view packet) { return packet.size() == 1 && packet[0] == k_wait; }

std::string log_line_packet(std::string_view utf8) {
  return std::string(1, k_log_line) + std::string(utf8.substr(0, k_max_log_line));
}

// The limit is the one log_line_packet cuts to, plus the kind byte; a longer packet is refused,
// not cut.
std::optional<std::string> read_log_line(std::string_view packet) {
  if (packet.empty() || packet[0] != k_log_line || packet.size() > 1 + k_max_log_line) return std::nullopt;
  return std::string(packet.substr(1));
}

std::string key_packet(Key key) { return std::string(1, k_key) + key.bytes(); }

std::optional<Key> read_key(std::string_view packet) {
  if (packet.empty() || packet[0] != k_key) return std::nullopt;
  return Key::from_bytes(packet.substr(1));
}

std::string key_taken_packet(Key key, bool polled) {
  return std::string(1, k_key_taken) + (polled ? 'p' : 'w') + key.bytes();
}

// The size check also keeps substr(2) from throwing on a packet that is too short.
std::optional<TakenKey> read_key_taken(std::string_view packet) {
  if (packet.size() < 2 || packet[0] != k_key_taken || (packet[1] != 'p' && packet[1] != 'w')) return std::nullopt;
  const std::optional<Key> key = Key::from_bytes(packet.substr(2));
  if (!key) return std::nullopt;
  return TakenKey{*key, packet[1] == 'p'};
}

}  // namespace ky::remote
