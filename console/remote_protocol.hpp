// The socket between a program and the front end that shows its screen, plays its
// notes and types its keys. It is a SOCK_SEQPACKET pair: every packet arrives whole and
// alone, its first byte telling its kind. Both ends are on the same machine, so numbers
// travel in the machine's own byte order.
//
// Program to front end: pixel rows, a frame (everything else of the screen: the cells with
// their notes of what was drawn over, so that a front end reads the text from them, and the
// hardware cursor among it; it completes a screen), the speaker's notes (a tone or a rest
// each), the bell, a wait (the program has shown its screen and sleeps until a key comes: a
// front end that hands keys over only when asked, as the plain one does, waits for it), log
// lines: lines for whoever debugs the game, which the front end writes on its standard error
// (a command the program runs, such as the WAV player, shares the program's socket and sends
// them too), and each key the program takes, so that the front end can record the game as a
// key script. Front end to program: keys, one per packet, so that a program never takes more
// of the queue than the key it asked for and whatever it leaves waiting stays in the socket
// for the next program of the chain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"
#include "console/note.hpp"
#include "console/video.hpp"

namespace ky::remote {

inline constexpr char k_pixels = 'P';
inline constexpr char k_frame = 'F';
inline constexpr char k_tone = 'T';
inline constexpr char k_rest = 'R';
inline constexpr char k_key = 'K';
inline constexpr char k_bell = 'B';
inline constexpr char k_log_line = 'N';
inline constexpr char k_key_taken = 'k';
inline constexpr char k_wait = 'W';

// Pixel rows travel two pixels a byte, at most this many rows a packet (about 20 KB).
inline constexpr int k_rows_per_packet = 64;
inline constexpr int k_packed_row_bytes = k_width / 2;
// The largest packet either side sends.
inline constexpr std::size_t k_max_packet = 4 + static_cast<std::size_t>(k_rows_per_packet * k_packed_row_bytes);

// The program side of the screen: what has been sent, so that a present sends only the
// pixel rows that changed.
class ScreenSender {
 public:
  // The packets that bring the front end's copy of the screen up to vm: the changed pixel rows
  // (every row the first time) and then the frame.
  std::vector<std::string> packets(const VideoMemory& vm);

 private:
  std::vector<std::uint8_t> sent_;  // the pixels as last sent; empty before the first frame
};

// The front end's side: the screen as the packets build it.
class ScreenReceiver {
 public:
  // Takes a pixel or frame packet; true when it completed a frame, false for a pixel packet
  // and for anything malformed (which is ignored).
  bool apply(std::string_view packet);
  [[nodiscard]] const VideoMemory& screen() const { return vm_; }
  // How many frames have been completed.
  [[nodiscard]] std::uint64_t frames() const { return frames_; }

 private:
  VideoMemory vm_;
  std::uint64_t frames_ = 0;
};

// A note travels as a tone packet, or a shorter rest packet for a rest.
std::string note_packet(const Note& note);
// A tone or rest packet read back; nothing for any other packet.
std::optional<Note> read_note(std::string_view packet);

// The bell: a sound that a player far from the machine can hear, where the front end has
// been asked to ring it.
std::string bell_packet();
bool is_bell(std::string_view packet);

// The program waits for a key, none being there; the screen last sent is the one it waits at
// (its hardware cursor shown while a line is read). Front ends that type ahead ignore it.
std::string wait_packet();
bool is_wait(std::string_view packet);

// A log line of at most k_max_log_line bytes of UTF-8 text; longer text is cut.
inline constexpr std::size_t k_max_log_line = 1000;
std::string log_line_packet(std::string_view utf8);
std::optional<std::string> read_log_line(std::string_view packet);

// A key travels as its bytes (Key::bytes).
std::string key_packet(Key key);
// The key of a key packet; nothing for any other packet.
std::optional<Key> read_key(std::string_view packet);

// A key the program has taken: waited for, or found waiting when it only looked (polled),
// as a key script's {AHEAD} key is.
struct TakenKey {
  Key key;
  bool polled = false;
};
std::string key_taken_packet(Key key, bool polled);
std::optional<TakenKey> read_key_taken(std::string_view packet);

}  // namespace ky::remote
