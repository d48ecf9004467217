// Sequential text files read item by item, the way the programs read their data files.
//
// The reader takes bytes from its source only as items are asked for, and holds at most one
// line's worth of them: a file that never ends (a link to an endless device, a huge file
// without line ends) costs no more memory than a short one, and an item longer than the
// longest line is an error instead of a reason to read on.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ky {

// Where a text file's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to n bytes into buf: how many were read, 0 at the end, -1 when reading failed.
  virtual std::ptrdiff_t read(char* buf, std::size_t n) = 0;
};

class ItemReader {
 public:
  // The longest line, of a text file or typed at a prompt (Console::read_line): an item of
  // a file, and what follows it up to its comma or line end, must fit in it.
  static constexpr std::size_t k_longest_line = 255;

  // Why the reader gave no item.
  enum class Stop {
    none,      // it gave every item asked for
    end,       // the end of the file
    too_long,  // an item longer than the longest line
    failed,    // reading the file failed
  };

  explicit ItemReader(std::unique_ptr<ByteSource> source);
  // Over bytes in memory, read by the same rules as a file.
  explicit ItemReader(std::string bytes);

  // The next item, or nothing when the reader stops (see stop()). After a stop it gives
  // nothing more.
  std::optional<std::string> next();
  [[nodiscard]] Stop stop() const { return stop_; }

 private:
  // Reads until the window holds a whole line after the read position, or the file ends.
  bool fill();

  std::unique_ptr<ByteSource> source_;
  std::string window_;
  bool at_end_ = false;
  Stop stop_ = Stop::none;
};

// The fatal error of a reader that stopped: "Input past end of file", "Line buffer overflow",
// or for a file that could not be read the same "File not found" as one that cannot be opened.
std::string_view stop_message(ItemReader::Stop stop);

}  // namespace ky
