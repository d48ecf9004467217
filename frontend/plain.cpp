// The plain front end: the game as lines of text on standard output, the player's lines read
// from standard input, for a screen reader or a braille display following a terminal, and
// for scripts (printf '1\n1\nMontevideo\n' | kysymora --plain).
//
// It hands the program a key only when the program waits for one, so that what a line means
// depends on what the game waits for at that moment: at a menu, its characters are keys (and
// an empty line is Enter); where a line is read, it is the answer and its Enter. The prompt
// of a line ("Vastaus:") is written when the game starts reading it.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "console/item_reader.hpp"
#include "console/keys.hpp"
#include "frontend/front_end.hpp"
#include "frontend/speaker.hpp"
#include "frontend/terminal_screen.hpp"
#include "game/plain_text.hpp"
#include "platform/posix/write_all.hpp"

namespace ky {

namespace {

void no_restore() {}

class PlainFrontEnd final : public FrontEnd, ProgramSink {
 public:
  explicit PlainFrontEnd(const FrontEndOptions& options)
      : bell_(options.bell), input_is_terminal_(::isatty(STDIN_FILENO) != 0) {
    install_end_handlers(no_restore);
  }
  ~PlainFrontEnd() override {
    if (prompt_open_) write_all(STDOUT_FILENO, "\n");
  }

  RunEnd run(ProgramLink& program, Speaker& speaker) override {
    program_ = &program;
    while (true) {
      const short program_events = program.keys_waiting() ? POLLIN | POLLOUT : POLLIN;
      // Standard input is read a line ahead at most: a file or an endless pipe (yes) waits
      // in its own buffer, not in this process.
      const bool read_input = !input_ended_ && !has_line();
      pollfd fds[2] = {{program.fd(), program_events, 0}, {read_input ? STDIN_FILENO : -1, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) return RunEnd::closed;
      if ((fds[0].revents & POLLOUT) != 0) program.flush_keys();
      if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !program.drain(*this, speaker, false)) {
        return RunEnd::program_ended;
      }
      if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        char bytes[4096];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n > 0) {
          input_.append(bytes, static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
          input_ended_ = true;
        }
      }
      if (waiting_ && !give_key()) {
        if (input_ended_) return RunEnd::closed;
      }
    }
  }

  void show(const VideoMemory& screen) override {
    screen_ = &screen;
    for (const std::string& line : plain_.update(screen)) write_line(line);
  }

  void ring_bell() override {
    if (bell_) write_all(STDOUT_FILENO, "\a");
  }

  // The program waits for a key: the next of the line being typed, or a new line, asked for
  // by its prompt.
  void waiting() override {
    waiting_ = true;
    if (screen_ == nullptr) return;
    const std::string prompt = plain_.wait(*screen_);
    if (!keys_.empty() || prompt.empty()) return;
    if (prompt_open_) write_all(STDOUT_FILENO, "\n");
    write_out(prompt);
    write_all(STDOUT_FILENO, " ");
    prompt_open_ = true;
  }

 private:
  // In the locale's character set, as the terminal front end writes it: a character it
  // lacks comes as the nearest it has.
  void write_out(std::string_view cp437) {
    std::string out;
    for (const char b : cp437) {
      const TermCell cell{k_cp437_unicode[static_cast<unsigned char>(b)]};
      charset_.encode(out, shown_with(cell, charset_).ch);
    }
    write_all(STDOUT_FILENO, out);
  }

  void write_line(std::string_view cp437) {
    if (prompt_open_) write_all(STDOUT_FILENO, "\n");
    prompt_open_ = false;
    write_out(cp437);
    write_all(STDOUT_FILENO, "\n");
  }

  // Hands over the next key, reading a line for it where none is left; false while no
  // whole line has come.
  bool give_key() {
    if (keys_.empty() && !take_line()) return false;
    program_->send_key(keys_.front());
    keys_.pop_front();
    waiting_ = false;
    return true;
  }

  // A line longer than this is taken in parts of this length, far more than the line
  // input keeps.
  static constexpr std::size_t k_longest_line = 4096;

  [[nodiscard]] bool has_line() const {
    return input_.find('\n') != std::string::npos || input_.size() >= k_longest_line;
  }

  bool take_line() {
    std::size_t end = std::min(input_.find('\n'), k_longest_line);
    if (end == std::string::npos || end >= input_.size()) {
      if (!input_ended_ && input_.size() < k_longest_line) return false;
      if (input_.empty()) return false;
      end = std::min(input_.size(), k_longest_line);
    }
    std::string line = input_.substr(0, end);
    input_.erase(0, end < input_.size() && input_[end] == '\n' ? end + 1 : end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool reading_line = screen_ != nullptr && screen_->cursor_shown;
    // What a pipe or file types is not echoed by any terminal: the transcript shows it, as the
    // keys it gives and no more than the game's line input takes, so that no escape sequence of
    // the input reaches the terminal and endless input does not come back whole.
    std::string echo;
    for (std::size_t i = 0; i < line.size();) {
      const char32_t c = charset_.utf8() ? next_utf8(line, i) : charset_.decode(static_cast<unsigned char>(line[i++]));
      if (c == U'\t') {
        keys_.push_back(Key::of(keys::k_tab));
        if (echo.size() < ItemReader::k_longest_line) echo += ' ';
        continue;
      }
      const auto ch = cp437_from_unicode(c);
      if (!ch || *ch < 0x20 || *ch == 0x7F) continue;
      keys_.push_back(Key::of(static_cast<char>(*ch)));
      if (echo.size() < ItemReader::k_longest_line) echo += static_cast<char>(*ch);
    }
    if (!input_is_terminal_) {
      write_out(echo);
      write_all(STDOUT_FILENO, "\n");
    }
    prompt_open_ = false;
    if (reading_line || keys_.empty()) keys_.push_back(Key::of(keys::k_enter));
    return true;
  }

  TermCharset charset_ = TermCharset::of_locale();
  ProgramLink* program_ = nullptr;
  const VideoMemory* screen_ = nullptr;  // the link's copy of the screen last shown
  PlainText plain_;
  bool bell_;
  bool input_is_terminal_;
  std::string input_;             // read from standard input, not yet taken as lines
  std::deque<Key> keys_;          // the rest of the line being typed
  bool input_ended_ = false;
  bool waiting_ = false;      // the program waits for a key not yet handed over
  bool prompt_open_ = false;  // a prompt is written and its line not yet ended
};

}  // namespace

OpenedFrontEnd open_plain(const FrontEndOptions& options) { return {std::make_unique<PlainFrontEnd>(options), {}}; }

}  // namespace ky
