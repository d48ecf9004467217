#include "pack/nesting.hpp"

#include <string>
#include <vector>

#include "i18n/messages.hpp"

namespace ky {

namespace {

bool bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : s_(text) {}

  std::optional<PackFault> run() {
    while (i_ < s_.size() && !fault_) step();
    return fault_;
  }

 private:
  // An open inline table or list, with the depth of what stands in it.
  struct Open {
    bool table;
    int depth;
  };

  void next() {
    const auto c = static_cast<unsigned char>(s_[i_++]);
    if (c == '\n') {
      ++line_;
      col_ = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++col_;  // columns count characters, as the parser's do
    }
  }

  void check(int depth) {
    if (depth <= k_deepest_nesting || fault_) return;
    fault_ = PackFault{line_, col_,
                       filled(tr("tables, lists and the parts of dotted keys nest more than %d deep here; a pack "
                                 "needs five"),
                              k_deepest_nesting)};
  }

  [[nodiscard]] bool at(std::string_view word) const { return s_.substr(i_, word.size()) == word; }

  // A quoted string, from its opening quote to behind its closing one, the way TOML ends it.
  void skip_string() {
    const char quote = s_[i_];
    const bool basic = quote == '"';
    const std::string triple(3, quote);
    if (at(triple)) {
      for (int n = 0; n < 3; ++n) next();
      while (i_ < s_.size() && !at(triple)) {
        if (basic && s_[i_] == '\\' && i_ + 1 < s_.size()) next();
        next();
      }
      for (int n = 0; n < 3 && i_ < s_.size(); ++n) next();
      // Up to two quotes of the text itself may stand before the closing three.
      for (int n = 0; n < 2 && i_ < s_.size() && s_[i_] == quote; ++n) next();
      return;
    }
    next();
    while (i_ < s_.size() && s_[i_] != quote && s_[i_] != '\n') {
      if (basic && s_[i_] == '\\' && i_ + 1 < s_.size() && s_[i_ + 1] != '\n') next();
      next();
    }
    if (i_ < s_.size() && s_[i_] == quote) next();
  }

  [[nodiscard]] int base() const {
    if (header_) return 0;
    return open_.empty() ? section_ : open_.back().depth;
  }

  // The depth of a value that starts here.
  [[nodiscard]] int value_depth() const {
    return open_.empty() || open_.back().table ? value_depth_ : open_.back().depth;
  }

  void key_part() {
    if (parts_ == 0) parts_ = 1;
    check(base() + parts_);
  }

  void step() {
    const char c = s_[i_];
    if (c == '#') {
      while (i_ < s_.size() && s_[i_] != '\n') next();
      return;
    }
    if (c == '"' || c == '\'') {
      if (in_key_) key_part();
      skip_string();
      return;
    }
    if (in_key_ && bare_key_char(c)) {
      key_part();
      next();
      return;
    }
    switch (c) {
      case '\n':
        if (open_.empty()) {
          in_key_ = true;
          header_ = false;
          parts_ = 0;
        }
        break;
      case '.':
        if (in_key_) {
          ++parts_;
          check(base() + parts_);
        }
        break;
      case '=':
        if (in_key_) {
          value_depth_ = base() + parts_;
          in_key_ = false;
          parts_ = 0;
        }
        break;
      case ',':
        if (!open_.empty() && open_.back().table) {
          in_key_ = true;
          parts_ = 0;
        }
        break;
      case '[':
        if (open_.empty() && in_key_ && parts_ == 0 && !header_) {
          header_ = true;
          if (i_ + 1 < s_.size() && s_[i_ + 1] == '[') next();
        } else {
          open_.push_back({false, value_depth() + 1});
          check(open_.back().depth);
          in_key_ = false;
        }
        break;
      case ']':
        if (header_) {
          // An array of tables is a list and then a table in it: one more level.
          section_ = parts_ + 1;
          header_ = false;
          in_key_ = false;
          parts_ = 0;
        } else if (!open_.empty()) {
          open_.pop_back();
        }
        break;
      case '{':
        open_.push_back({true, value_depth()});
        check(open_.back().depth + 1);
        in_key_ = true;
        parts_ = 0;
        break;
      case '}':
        if (!open_.empty()) open_.pop_back();
        in_key_ = false;
        parts_ = 0;
        break;
      default:
        break;
    }
    next();
  }

  std::string_view s_;
  std::size_t i_ = 0;
  int line_ = 1;
  int col_ = 1;
  std::optional<PackFault> fault_;
  std::vector<Open> open_;  // never deeper than the bound: the scan stops beyond it
  int section_ = 0;         // the depth of the table that the last header opened
  bool header_ = false;     // between a header's [ and ]
  bool in_key_ = true;      // where a key stands, not a value
  int parts_ = 0;           // the parts of the key read so far
  int value_depth_ = 0;     // the depth of the value behind the last "="
};

}  // namespace

std::optional<PackFault> nesting_fault(std::string_view text) { return Scanner(text).run(); }

}  // namespace ky
