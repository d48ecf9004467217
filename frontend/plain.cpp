// The plain front end: the game as lines of text on standard output, the player's lines read
// from standard input, for a screen reader or a braille display following a terminal, and
// for scripts (printf '1\n1\nMontevideo\n' | kysymora --plain).
//
// It hands the program a key only when the program waits for one, so that what a line means
// depends on what the game waits for at that moment: at a menu, its characters are keys (and
// an empty line is Enter); where a line is read, it is the answer and its Enter. The prompt
// of a line ("Vastaus:") is written when the game starts reading it, every time.
//
// A line is one answer or one choice: at a menu only its first key is taken and the rest is
// dropped, as the menus drop keys typed ahead, so that nothing typed for one screen becomes the
// answer of the next. A line that the end of the input cuts short is no answer.
#include <fcntl.h>
#include <signal.h>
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
#include "frontend/log_lines.hpp"
#include "frontend/speaker.hpp"
#include "frontend/terminal_screen.hpp"
#include "game/plain_text.hpp"
#include "platform/posix/write_all.hpp"

namespace ky {

namespace {

void no_restore() {}

// SIGCONT (fg after Ctrl+Z) wakes the poll through this pipe: the screen is written again.
int g_continued_pipe[2] = {-1, -1};

void on_continued(int) { wake_through(g_continued_pipe[1]); }

void watch_continue() {
  if (g_continued_pipe[0] >= 0 || ::pipe2(g_continued_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = on_continued;
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGCONT, &sa, nullptr);
}

// Whether a whole line waits to be read: in a terminal's line mode, standard input is readable
// only then.
bool line_waiting_in(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

class PlainFrontEnd final : public FrontEnd, ProgramSink {
 public:
  explicit PlainFrontEnd(const FrontEndOptions& options)
      : bell_(options.bell),
        width_(static_cast<std::size_t>(std::max(options.plain_width, 0))),
        input_is_terminal_(::isatty(STDIN_FILENO) != 0) {
    install_end_handlers(no_restore);
    watch_continue();
    // Lines of the other programs (the sound player's) wait for the end of the screen, so
    // that a reader never meets them between its lines.
    hold_log_lines();
  }
  ~PlainFrontEnd() override {
    end_prompt();
    release_log_lines(STDERR_FILENO);
  }

  RunEnd run(ProgramLink& program, Speaker& speaker) override {
    program_ = &program;
    while (true) {
      const short program_events = program.keys_waiting() ? POLLIN | POLLOUT : POLLIN;
      // Standard input is read a line ahead at most: a file or an endless pipe (yes) waits
      // in its own buffer, not in this process.
      const bool read_input = !input_ended_ && !has_line();
      pollfd fds[3] = {{program.fd(), program_events, 0},
                       {read_input ? STDIN_FILENO : -1, POLLIN, 0},
                       {g_continued_pipe[0], POLLIN, 0}};
      if (::poll(fds, 3, -1) < 0 && errno != EINTR) return RunEnd::closed;
      if ((fds[2].revents & POLLIN) != 0) continued();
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
    const std::vector<std::string> lines = plain_.update(screen);
    // What the other programs said while the screen before stood comes before the next.
    if (plain_.began_screen() && !lines.empty()) {
      end_prompt();
      release_log_lines(STDERR_FILENO);
      hold_log_lines();
    }
    write_lines(lines);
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
    if (prompt.empty()) return;
    write_prompt(prompt);
    // A line typed in a terminal before the prompt came was echoed above it: it is written
    // again behind the prompt, so that the answer and its result each have their line.
    line_typed_ahead_ = input_is_terminal_ && (has_line() || line_waiting_in(STDIN_FILENO));
  }

 private:
  void end_prompt() {
    if (prompt_open_) write_all(STDOUT_FILENO, "\n");
    prompt_open_ = false;
  }

  void write_prompt(const std::string& prompt) {
    end_prompt();
    write_out(prompt);
    write_all(STDOUT_FILENO, " ");
    prompt_open_ = true;
    prompt_ = prompt;
  }

  // fg after Ctrl+Z: the shell has written over the screen's end, so the whole screen comes
  // again, and the prompt that waits for a line.
  void continued() {
    char drain[64];
    while (::read(g_continued_pipe[0], drain, sizeof drain) > 0) {
    }
    if (screen_ == nullptr) return;
    const bool prompt_was_open = prompt_open_;
    end_prompt();
    write_lines(plain_.current());
    if (prompt_was_open) write_prompt(prompt_);
  }

  void write_lines(const std::vector<std::string>& lines) {
    for (const std::string& line : wrapped_lines(lines, width_)) write_line(line);
  }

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
    end_prompt();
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
    // Without its end a line is not yet whole, or was cut short by the end of the input: no
    // answer either way.
    std::size_t end = input_.find('\n');
    if (end == std::string::npos && input_.size() < k_longest_line) return false;
    end = std::min(end, k_longest_line);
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
    // A line typed in a terminal ahead of its prompt was echoed above the prompt: it comes
    // again behind it.
    if (!input_is_terminal_ || (line_typed_ahead_ && prompt_open_)) {
      write_out(echo);
      write_all(STDOUT_FILENO, "\n");
    }
    prompt_open_ = false;
    line_typed_ahead_ = false;
    // At a menu the line is one choice: its first key, the rest dropped.
    if (!reading_line && keys_.size() > 1) keys_.erase(keys_.begin() + 1, keys_.end());
    if (reading_line || keys_.empty()) keys_.push_back(Key::of(keys::k_enter));
    return true;
  }

  TermCharset charset_ = TermCharset::of_locale();
  ProgramLink* program_ = nullptr;
  const VideoMemory* screen_ = nullptr;  // the link's copy of the screen last shown
  PlainText plain_;
  bool bell_;
  std::size_t width_;  // --plain-width: the lines wrapped at words to this, or 0
  bool input_is_terminal_;
  std::string input_;             // read from standard input, not yet taken as lines
  std::deque<Key> keys_;          // the rest of the line being typed
  bool input_ended_ = false;
  bool waiting_ = false;      // the program waits for a key not yet handed over
  bool prompt_open_ = false;  // a prompt is written and its line not yet ended
  std::string prompt_;        // the prompt last written
  bool line_typed_ahead_ = false;  // the terminal echoed the next line before its prompt
};

}  // namespace

OpenedFrontEnd open_plain(const FrontEndOptions& options) { return {std::make_unique<PlainFrontEnd>(options), {}}; }

}  // namespace ky
