// The keys of an ANSI terminal: the bytes it sends (escape sequences of xterm, the Linux
// console, rxvt and tmux; UTF-8 text) turned into the console's key codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"

namespace ky {

class TerminalKeys {
 public:
  // Takes the bytes of one read from the terminal and appends the keys they complete. Bytes
  // that may still be the start of a sequence wait for more.
  void feed(std::string_view bytes, std::vector<Key>& keys);
  // Whether bytes are waiting: a lone Esc, so far, or a sequence cut in the middle.
  [[nodiscard]] bool pending() const { return !buf_.empty(); }
  // No more bytes came in time: a waiting Esc is the Esc key, and whatever followed it is
  // typed as it stands.
  void flush(std::vector<Key>& keys);

 private:
  // Decodes from the start of buf_; false when it must wait for more bytes.
  bool take_one(std::vector<Key>& keys);

  std::string buf_;
  std::size_t read_start_ = 0;  // where the bytes of the latest read begin in buf_
};

}  // namespace ky
