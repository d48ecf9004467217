// The terminal front end: raw keys in, the screen out as text, colours and block
// characters, on the terminal's alternate screen. The terminal is given back as it was
// however the front end ends.
#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "console/cp437.hpp"
#include "console/keys.hpp"
#include "frontend/front_end.hpp"
#include "frontend/log_lines.hpp"
#include "frontend/steady.hpp"
#include "frontend/speaker.hpp"
#include "frontend/terminal_keys.hpp"
#include "frontend/terminal_screen.hpp"
#include "frontend/terminfo.hpp"
#include "i18n/messages.hpp"
#include "platform/posix/fd.hpp"
#include "platform/posix/write_all.hpp"

namespace ky {

namespace {

// Enter the alternate screen, hide the cursor, no automatic wrap at the last column.
constexpr std::string_view k_enter_screen = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// Colours reset, wrap and cursor back, the shell's screen back.
constexpr std::string_view k_leave_screen = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// How long an Esc waits for the rest of a sequence before it counts as the Esc key.
constexpr int k_esc_wait_ms = 50;
constexpr char k_ctrl_c = 3;
constexpr char k_ctrl_z = 26;

// What the restore needs, kept where a signal handler can reach it: the modes, and the
// terminal's size where the game asked it for another (CSI 8 ; rows ; cols t).
struct termios g_saved_termios;
struct termios g_raw_termios;
volatile sig_atomic_t g_terminal_taken = 0;
char g_size_back[32];
volatile sig_atomic_t g_size_back_length = 0;
// Woken when everything must be drawn anew: the terminal's size changed, or it was given back
// and taken again.
int g_winch_pipe[2] = {-1, -1};
// Set when the terminal was taken again after a suspend: the shell had it at its own size, so a
// terminal too small for the screen is asked to grow once more.
volatile sig_atomic_t g_taken_again = 0;
// --steady: the terminal's cursor is asked not to blink (DECSCUSR 2, a steady block) while the
// game has the terminal, and for the terminal's own look (0) when it gives it back.
volatile sig_atomic_t g_steady_cursor = 0;
constexpr std::string_view k_steady_cursor = "\x1b[2 q";
constexpr std::string_view k_own_cursor = "\x1b[0 q";

// Async-signal-safe: writes and tcsetattr only.
void restore_terminal() {
  if (g_terminal_taken == 0) return;
  g_terminal_taken = 0;
  write_all(STDOUT_FILENO, k_leave_screen);
  if (g_steady_cursor != 0) write_all(STDOUT_FILENO, k_own_cursor);
  if (g_size_back_length > 0) write_all(STDOUT_FILENO, std::string_view(g_size_back, static_cast<std::size_t>(g_size_back_length)));
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
}

// The characters of the Linux console's font (GIO_UNIMAP), or none where standard output is
// not a virtual console.
std::optional<std::vector<char32_t>> console_font_glyphs() {
  unimapdesc map{};
  if (::ioctl(STDOUT_FILENO, GIO_UNIMAP, &map) != 0 && errno != ENOMEM) return std::nullopt;
  std::vector<unipair> pairs(map.entry_ct);
  map.entries = pairs.data();
  if (pairs.empty() || ::ioctl(STDOUT_FILENO, GIO_UNIMAP, &map) != 0) return std::nullopt;
  std::vector<char32_t> glyphs;
  for (std::size_t i = 0; i < std::min<std::size_t>(map.entry_ct, pairs.size()); ++i) glyphs.push_back(pairs[i].unicode);
  return glyphs;
}

void on_winch(int) { wake_through(g_winch_pipe[1]); }

// Async-signal-safe: the modes the shell left the terminal in are kept for the restore.
void take_terminal() {
  if (g_terminal_taken != 0) return;
  ::tcgetattr(STDIN_FILENO, &g_saved_termios);
  g_terminal_taken = 1;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_termios);
  write_all(STDOUT_FILENO, k_enter_screen);
  if (g_steady_cursor != 0) write_all(STDOUT_FILENO, k_steady_cursor);
}

void on_cont(int) {
  const int saved_errno = errno;
  g_taken_again = 1;
  if (g_terminal_taken != 0) {
    // Stopped by SIGSTOP, which no handler sees: the shell had the terminal meanwhile and set
    // its own modes, so the game's are set again, on a screen of its own.
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_termios);
    write_all(STDOUT_FILENO, k_enter_screen);
  }
  take_terminal();
  on_winch(0);  // repaint everything
  errno = saved_errno;
}

void install_suspend_handlers();

// Suspended (Ctrl+Z, or SIGTSTP from outside): the shell gets its screen and modes back, and
// the front end stops as the signal's default would have it; SIGCONT takes the terminal again.
void on_tstp(int) {
  const int saved_errno = errno;
  restore_terminal();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);
  // Continued here, after on_cont has run.
  install_suspend_handlers();
  take_terminal();
  errno = saved_errno;
}

void install_suspend_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_tstp;
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &sa, nullptr);
  sa.sa_handler = on_cont;
  ::sigaction(SIGCONT, &sa, nullptr);
}

class TerminalFrontEnd final : public FrontEnd, ProgramSink {
 public:
  explicit TerminalFrontEnd(const FrontEndOptions& options)
      : painter_(TermColours::sixteen), bell_(options.bell), blink_(options.steady) {}
  ~TerminalFrontEnd() override {
    restore_terminal();
    if (saved_stderr_.ok()) ::dup2(saved_stderr_.get(), STDERR_FILENO);
    release_log_lines(STDERR_FILENO);
  }

  std::string open() {
    if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
      return tr("--terminal needs a terminal on standard input and output");
    }
    const char* colorterm = std::getenv("COLORTERM");
    charset_ = TermCharset::of_locale();
    if (auto glyphs = console_font_glyphs()) charset_.limit_to(std::move(*glyphs));
    painter_ =
        TermPainter(term_colours(colorterm != nullptr ? colorterm : "", terminfo_colours(STDOUT_FILENO)), charset_);
    if (::tcgetattr(STDIN_FILENO, &g_saved_termios) != 0)
      return filled(tr("cannot use the terminal: %s"), std::strerror(errno));
    if (::pipe2(g_winch_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
      return filled(tr("cannot watch the terminal's size: %s"), std::strerror(errno));
    struct termios raw = g_saved_termios;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_raw_termios = raw;
    install_end_handlers(restore_terminal);
    g_terminal_taken = 1;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
      g_terminal_taken = 0;
      return filled(tr("cannot use the terminal: %s"), std::strerror(errno));
    }
    write_all(STDOUT_FILENO, k_enter_screen);
    if (blink_.steady()) {
      g_steady_cursor = 1;
      write_all(STDOUT_FILENO, k_steady_cursor);
    }
    // Nothing but the game may write on the screen now; what the front end itself has to say
    // at the end goes to the saved stream once the terminal is back.
    if (::isatty(STDERR_FILENO) != 0) {
      hold_log_lines();
      saved_stderr_.reset(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3));
      const Fd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
      if (null.ok()) ::dup2(null.get(), STDERR_FILENO);
    }
    struct sigaction sa {};
    sa.sa_handler = on_winch;
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &sa, nullptr);
    install_suspend_handlers();
    return {};
  }

  RunEnd run(ProgramLink& program, Speaker& speaker) override {
    measure();
    std::vector<Key> keys;
    auto esc_deadline = std::chrono::steady_clock::time_point::max();
    while (true) {
      if (dirty_) paint();
      dirty_ = false;
      int timeout_ms = -1;
      const auto now = std::chrono::steady_clock::now();
      auto wake = decoder_.pending() ? esc_deadline : std::chrono::steady_clock::time_point::max();
      if (note_until_) wake = std::min(wake, *note_until_);
      if (const auto blink_ends = blink_.ends(now)) wake = std::min(wake, *blink_ends);
      if (wake != std::chrono::steady_clock::time_point::max()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now);
        timeout_ms = static_cast<int>(std::max<long long>(0, left.count() + 1));
      }
      // Keys that found the socket full go as soon as the program makes room.
      const short program_events = program.keys_waiting() ? POLLIN | POLLOUT : POLLIN;
      pollfd fds[3] = {{program.fd(), program_events, 0}, {STDIN_FILENO, POLLIN, 0}, {g_winch_pipe[0], POLLIN, 0}};
      const int ready = ::poll(fds, 3, timeout_ms);
      if (ready < 0 && errno != EINTR) return RunEnd::closed;
      if ((fds[0].revents & POLLOUT) != 0) program.flush_keys();

      // Everything that has arrived, then one paint.
      if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !program.drain(*this, speaker, false)) {
        return RunEnd::program_ended;
      }
      keys.clear();
      if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        char bytes[256];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return RunEnd::closed;  // the terminal is gone
        if (n > 0) {
          std::string typed(bytes, static_cast<std::size_t>(n));
          // A terminal of one byte a character: its letters are read as the UTF-8 of the decoder.
          if (!charset_.utf8()) {
            std::string utf8;
            for (const char b : typed) append_utf8(utf8, charset_.decode(static_cast<unsigned char>(b)));
            typed = utf8;
          }
          decoder_.feed(typed, keys);
          if (decoder_.pending())
            esc_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(k_esc_wait_ms);
        }
      } else if (ready == 0 && decoder_.pending() && std::chrono::steady_clock::now() >= esc_deadline) {
        decoder_.flush(keys);
      }
      if (note_until_ && std::chrono::steady_clock::now() >= *note_until_) drop_note();
      hold_blink();
      for (const Key key : keys) {
        if (key == Key::of(k_ctrl_c)) return RunEnd::interrupted;
        // Raw mode takes Ctrl+Z as a key; it suspends the game as the shell's Ctrl+Z would.
        if (key == Key::of(k_ctrl_z)) {
          ::raise(SIGTSTP);
          continue;
        }
        if (key == Key::extended(keys::k_f12)) {
          // The terminal's screen is the game's: a failure is told after the game, with the
          // other log lines.
          static const VideoMemory k_blank;
          const SavedPicture saved = program.save_picture(screen_ != nullptr ? *screen_ : k_blank, true);
          show_note(saved.error.empty() ? filled(tr("saved %s"), saved.file) : saved.error, saved.error.empty());
        } else if (held_.size() < ProgramLink::k_keys_waiting) {
          held_.push_back(key);
        } else {
          ProgramLink::note_keys_dropped();
        }
      }
      if ((fds[2].revents & POLLIN) != 0) {
        char drain[64];
        while (::read(g_winch_pipe[0], drain, sizeof drain) > 0) {
        }
        measure();
        if (g_taken_again != 0) {
          g_taken_again = 0;
          asked_to_grow_ = false;
        }
        // Taken again after a suspend, the terminal shows nothing of the game, cursor hidden.
        cursor_shown_ = false;
        dirty_ = true;
      }
      if (large_enough()) {
        for (const Key key : held_) program.send_key(key);
        held_.clear();
      }
    }
  }

 private:
  void show(const VideoMemory& screen) override {
    screen_ = &screen;
    cells_ = term_cells(screen);
    blink_.screen(std::any_of(cells_.begin(), cells_.end(), [](const TermCell& c) { return c.blink; }),
                  std::chrono::steady_clock::now());
    hold_blink();
    dirty_ = true;
  }
  // Steady, once blinking text has blinked its while: shown, without the blink.
  void hold_blink() {
    if (blink_.text_blinks(std::chrono::steady_clock::now())) return;
    for (TermCell& c : cells_) {
      if (c.blink) dirty_ = true;
      c.blink = false;
    }
  }
  void ring_bell() override {
    if (bell_) write_all(STDOUT_FILENO, "\a");
  }

  // The rows of the screen the terminal shows: all 25, or on a smaller terminal 24 where the
  // last is blank (as it is on most screens).
  [[nodiscard]] int rows_shown() const {
    if (rows_ < k_rows && (screen_ == nullptr || last_row_blank(cells_, *screen_))) return k_rows - 1;
    return k_rows;
  }
  [[nodiscard]] bool large_enough() const { return cols_ >= k_cols && rows_ >= rows_shown(); }

  // A terminal too small for the screen is asked once to grow to 80x25, as xterm and many
  // others do when asked; its own size is given back when the game ends.
  void ask_to_grow() {
    if (asked_to_grow_) return;
    asked_to_grow_ = true;
    const std::string grow =
        "\x1b[8;" + std::to_string(std::max(rows_, k_rows)) + ";" + std::to_string(std::max(cols_, k_cols)) + "t";
    const std::string back = "\x1b[8;" + std::to_string(rows_) + ";" + std::to_string(cols_) + "t";
    std::memcpy(g_size_back, back.data(), std::min(back.size(), sizeof g_size_back));
    g_size_back_length = static_cast<sig_atomic_t>(std::min(back.size(), sizeof g_size_back));
    write_all(STDOUT_FILENO, grow);
  }

  // F12's note, for a moment, where the player looks and the game writes nothing: the row
  // below the screen where the terminal has one, else above it, else over the screen's last
  // row where it is blank (as every screen of the game leaves it). A terminal with none of
  // these (80x24 showing 24 rows) hears of it after the game, with the log lines.
  void show_note(const std::string& text, bool saved) {
    // Told at once where there is no row for it, so that a game ended with the next key
    // still tells it.
    const int shown = rows_shown();
    if (note_row_for((rows_ - shown) / 2, shown).first == 0) {
      log_line_once("kysymora: " + text);
      return;
    }
    note_ = text;
    note_until_ = std::chrono::steady_clock::now() + (saved ? std::chrono::seconds(2) : std::chrono::seconds(6));
    note_drawn_ = false;
    dirty_ = true;
  }

  void drop_note() {
    if (note_row_ != 0) {
      // Over the screen's own row the painter draws it again; elsewhere the row is cleared.
      if (note_over_screen_) {
        painter_.invalidate();
      } else {
        write_all(STDOUT_FILENO, "\x1b[" + std::to_string(note_row_) + ";1H\x1b[0m\x1b[2K");
      }
    }
    note_.clear();
    note_until_.reset();
    note_row_ = 0;
    note_drawn_ = false;
    dirty_ = true;
  }

  // The terminal's row for the note (from 1; 0: none) and whether it is the screen's own.
  [[nodiscard]] std::pair<int, bool> note_row_for(int top, int shown) const {
    if (top + shown < rows_) return {top + shown + 1, false};
    if (top > 0) return {top, false};
    if (shown == k_rows && screen_ != nullptr && last_row_blank(cells_, *screen_)) return {top + k_rows, true};
    return {0, false};
  }

  // The escape sequences that draw the note, once; empty when it is drawn or there is none.
  std::string note_sequence(int top, int left, int shown) {
    if (note_.empty() || note_drawn_) return {};
    note_drawn_ = true;
    std::tie(note_row_, note_over_screen_) = note_row_for(top, shown);
    if (note_row_ == 0) {
      // The terminal shrank meanwhile.
      log_line_once("kysymora: " + note_);
      return {};
    }
    std::string text;
    int columns = 0;
    for (std::size_t i = 0; i < note_.size() && columns < k_cols;) {
      char32_t c = next_utf8(note_, i);
      if (!charset_.has(c)) c = U'?';
      charset_.encode(text, c);
      ++columns;
    }
    const int column = left + 1 + std::max(0, (k_cols - columns) / 2);
    return "\x1b[" + std::to_string(note_row_) + ";" + std::to_string(column) + "H\x1b[0m\x1b[7m" + text + "\x1b[0m";
  }

  void measure() {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      cols_ = ws.ws_col;
      rows_ = ws.ws_row;
    } else {
      cols_ = k_cols;
      rows_ = k_rows;
    }
    painter_.invalidate();
    told_too_small_ = false;
    note_drawn_ = false;  // the whole screen is drawn again, and the note with it
  }

  void paint() {
    if (!large_enough()) {
      if (screen_ != nullptr) ask_to_grow();
      if (told_too_small_) return;
      told_too_small_ = true;
      std::string out = "\x1b[?25l\x1b[0m\x1b[2J\x1b[H";
      const std::vector<std::string> lines = too_small_message(cols_, rows_, rows_shown());
      for (std::size_t i = 0; i < lines.size(); ++i) out += (i == 0 ? "" : "\r\n") + lines[i];
      write_all(STDOUT_FILENO, out);
      cursor_shown_ = false;
      painter_.invalidate();
      return;
    }
    told_too_small_ = false;
    if (screen_ == nullptr) return;
    const VideoMemory& vm = *screen_;
    const int shown = rows_shown();
    const int top = (rows_ - shown) / 2;
    const int left = (cols_ - k_cols) / 2;
    if (shown != painted_rows_) painter_.invalidate();
    painted_rows_ = shown;
    std::string out = painter_.update(cells_, top, left, shown);
    out += note_sequence(top, left, shown);
    // The terminal's own cursor stands for the hardware cursor, blinking as the terminal
    // blinks it; hidden while the screen is drawn, so that it never runs across it.
    if (!out.empty() && cursor_shown_) out.insert(0, "\x1b[?25l");
    if (vm.cursor_shown) {
      if (!out.empty() || !cursor_shown_ || cursor_at_ != std::pair{vm.cursor_row, vm.cursor_col}) {
        out += "\x1b[" + std::to_string(top + vm.cursor_row) + ";" + std::to_string(left + std::min(vm.cursor_col, k_cols)) +
               "H\x1b[?25h";
      }
      cursor_at_ = {vm.cursor_row, vm.cursor_col};
    } else if (cursor_shown_ && out.empty()) {
      out = "\x1b[?25l";
    }
    cursor_shown_ = vm.cursor_shown;
    write_all(STDOUT_FILENO, out);
  }

  TermCharset charset_;
  TermPainter painter_;
  TermCells cells_{};  // the screen as terminal cells
  int painted_rows_ = k_rows;
  bool asked_to_grow_ = false;
  TerminalKeys decoder_;
  const VideoMemory* screen_ = nullptr;  // the link's, once a screen has come
  bool dirty_ = true;
  int cols_ = k_cols;
  int rows_ = k_rows;
  bool told_too_small_ = false;
  Fd saved_stderr_;
  bool bell_;
  SteadyBlink blink_;
  // Keys typed while the terminal is too small, which wait for it to fit, as many as wait for a
  // busy program.
  std::vector<Key> held_;
  std::string note_;  // F12's note while it shows, UTF-8
  std::optional<std::chrono::steady_clock::time_point> note_until_;
  int note_row_ = 0;  // the terminal's row it stands on, from 1; 0: none
  bool note_over_screen_ = false;
  bool note_drawn_ = false;
  bool cursor_shown_ = false;
  std::pair<int, int> cursor_at_;
};

}  // namespace

OpenedFrontEnd open_terminal(const FrontEndOptions& options) {
  auto front = std::make_unique<TerminalFrontEnd>(options);
  std::string error = front->open();
  if (!error.empty()) return {nullptr, std::move(error)};
  return {std::move(front), {}};
}

}  // namespace ky
