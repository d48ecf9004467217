#include "console/item_reader.hpp"

#include <algorithm>
#include <utility>

#include "console/text.hpp"

namespace ky {

namespace {

// Bytes in memory as a source.
class BytesSource : public ByteSource {
 public:
  explicit BytesSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::ptrdiff_t read(char* buf, std::size_t n) override {
    const std::size_t count = std::min(n, bytes_.size() - pos_);
    std::copy_n(bytes_.data() + pos_, count, buf);
    pos_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// A whole line and its CR LF: the most an item may take from the window.
constexpr std::size_t k_window = ItemReader::k_longest_line + 2;

bool ends_item(char c) { return c == ',' || c == '\r' || c == '\n'; }

}  // namespace

ItemReader::ItemReader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

ItemReader::ItemReader(std::string bytes) : source_(std::make_unique<BytesSource>(std::move(bytes))) {}

bool ItemReader::fill() {
  char buf[k_window];
  while (!at_end_ && window_.size() < k_window) {
    const std::ptrdiff_t n = source_->read(buf, k_window - window_.size());
    if (n < 0) return false;
    if (n == 0) at_end_ = true;
    window_.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<std::string> ItemReader::next() {
  if (stop_ != Stop::none) return std::nullopt;
  if (!fill()) {
    stop_ = Stop::failed;
    return std::nullopt;
  }
  if (window_.empty()) {
    stop_ = Stop::end;
    return std::nullopt;
  }
  std::size_t pos = 0;
  ScannedItem item = scan_item(window_, pos);
  // Whatever follows a closing quote up to the end of the item is passed over.
  while (pos < window_.size() && !ends_item(window_[pos])) ++pos;
  // The comma or line end must stand within the longest line; then a CR's LF is in the
  // window too.
  if (pos > k_longest_line || (pos == window_.size() && !at_end_)) {
    stop_ = Stop::too_long;
    return std::nullopt;
  }
  if (pos < window_.size()) {
    if (window_[pos] == '\r' && pos + 1 < window_.size() && window_[pos + 1] == '\n') ++pos;
    ++pos;
  }
  window_.erase(0, pos);
  return std::move(item.text);
}

std::string_view stop_message(ItemReader::Stop stop) {
  switch (stop) {
    case ItemReader::Stop::end:
      return "Input past end of file";
    case ItemReader::Stop::too_long:
      return "Line buffer overflow";
    case ItemReader::Stop::failed:
    case ItemReader::Stop::none:
      break;
  }
  return "File not found";
}

}  // namespace ky
