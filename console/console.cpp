#include "console/console.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "console/cp437.hpp"
#include "console/files.hpp"
#include "console/platform.hpp"
#include "console/render.hpp"

namespace ky {

Console::Console(Device& device, std::string_view program) : device_(device) {
  device_.event("start " + std::string(program));
}

// Screen.

void Console::select_graphics() {
  vm_.mode = Mode::graphics;
  vm_.fg = colour::white;
  vm_.bg = colour::black;
  vm_.palette[0] = colour::black;
  pen_.colour = colour::white;
  clear();
}

void Console::select_text() {
  vm_.mode = Mode::text;
  vm_.fg = colour::light_grey;
  vm_.bg = colour::black;
  vm_.palette[0] = colour::black;
  clear();
}

void Console::set_colour(int fg, int bg) {
  vm_.fg = fg & 31;
  vm_.bg = bg & 15;
  if (vm_.mode == Mode::graphics) {
    vm_.palette[0] = static_cast<std::uint8_t>(vm_.bg);
    pen_.colour = vm_.fg & 15;
  }
  changed();
}

void Console::clear() {
  const Cell blank{' ', static_cast<std::uint8_t>(vm_.fg), static_cast<std::uint8_t>(vm_.bg)};
  vm_.cells.fill(blank);
  if (vm_.mode == Mode::graphics) {
    if (!pixels_clear_) vm_.pixels.fill(0);
    pixels_clear_ = true;
    pen_.x = 320 * 256 + 128;
    pen_.y = 175 * 256 + 128;
  }
  vm_.cursor_row = 1;
  vm_.cursor_col = 1;
  changed();
}

void Console::locate(int row, int col) {
  vm_.cursor_row = std::clamp(row, 1, k_rows);
  vm_.cursor_col = std::clamp(col, 1, k_cols);
}

void Console::scroll_up() {
  const Cell blank{' ', static_cast<std::uint8_t>(vm_.fg), static_cast<std::uint8_t>(vm_.bg)};
  std::copy(vm_.cells.begin() + k_cols, vm_.cells.end(), vm_.cells.begin());
  std::fill(vm_.cells.end() - k_cols, vm_.cells.end(), blank);
  if (vm_.mode == Mode::graphics) {
    const auto row_bytes = static_cast<std::ptrdiff_t>(k_width * k_cell_h);
    std::copy(vm_.pixels.begin() + row_bytes, vm_.pixels.end(), vm_.pixels.begin());
    std::fill(vm_.pixels.end() - row_bytes, vm_.pixels.end(), 0);
  }
  for (auto& pos : echo_) --pos.first;
  changed();
}

void Console::line_end() {
  vm_.cursor_col = 1;
  if (vm_.cursor_row == k_rows) {
    scroll_up();
  } else {
    ++vm_.cursor_row;
  }
}

void Console::put_char(unsigned char ch) {
  // A text that reaches past column 80 goes on at the start of the next row.
  if (vm_.cursor_col > k_cols) line_end();
  Cell& c = vm_.cell(vm_.cursor_row, vm_.cursor_col);
  c.ch = ch;
  c.fg = static_cast<std::uint8_t>(vm_.fg);
  c.bg = static_cast<std::uint8_t>(vm_.bg);
  c.drawn = false;
  if (vm_.mode == Mode::graphics) {
    pixels_clear_ = false;
    draw_glyph(vm_, vm_.cursor_row, vm_.cursor_col, ch, static_cast<std::uint8_t>(vm_.fg & 15));
  }
  ++vm_.cursor_col;
}

void Console::print_inline(std::string_view text) {
  for (const char ch : text) put_char(static_cast<unsigned char>(ch));
  changed();
}

void Console::print(std::string_view text) {
  print_inline(text);
  line_end();
}

void Console::print_number(float value) { print(format_number(value)); }

void Console::draw(std::string_view commands) {
  if (vm_.mode != Mode::graphics) return;
  pixels_clear_ = false;
  run_draw(vm_, pen_, commands);
}

// Keyboard.

std::optional<Key> Console::poll_key() { return device_.poll_key(vm_); }

void Console::discard_keys() {
  while (poll_key()) {
  }
}

Key Console::wait_key() { return device_.wait_key(vm_); }

char Console::choose(std::string_view accepted) {
  discard_keys();
  while (true) {
    const Key key = wait_key();
    if (key.is_extended()) continue;
    const char ch = upper(std::string(1, static_cast<char>(key.byte)))[0];
    if (accepted.find(ch) != std::string_view::npos) return ch;
  }
}

std::string Console::read_line(std::string_view prompt) {
  while (true) {
    print_inline(prompt);
    std::string line;
    echo_.clear();
    vm_.cursor_shown = true;
    changed();
    while (true) {
      const Key key = wait_key();
      if (key.is_extended()) continue;  // function and cursor keys do not edit the line
      const unsigned char ch = key.byte;
      if (ch == keys::k_enter) break;
      if (ch == keys::k_backspace || ch == keys::k_esc) {
        // Backspace takes back the last character; Esc the whole line.
        const std::size_t keep = ch == keys::k_esc ? 0 : (line.empty() ? 0 : line.size() - 1);
        while (line.size() > keep) {
          line.pop_back();
          const auto [row, col] = echo_.back();
          echo_.pop_back();
          vm_.cursor_row = std::max(row, 1);
          vm_.cursor_col = col;
          put_char(' ');
          vm_.cursor_row = std::max(row, 1);
          vm_.cursor_col = col;
        }
        changed();
        continue;
      }
      if (ch < ' ' && ch != keys::k_tab) continue;
      if (line.size() >= ItemReader::k_longest_line) continue;
      if (vm_.cursor_col > k_cols) line_end();
      // A Tab is typed as the blank it shows, so the line holds what the player sees.
      const char typed = ch == keys::k_tab ? ' ' : static_cast<char>(ch);
      echo_.emplace_back(vm_.cursor_row, vm_.cursor_col);
      line += typed;
      put_char(static_cast<unsigned char>(typed));
      changed();
    }
    echo_.clear();
    vm_.cursor_shown = false;
    line_end();
    changed();
    LineItem item = line_item(line);
    if (!item.refused) return std::move(item.item);
    line_end();
    print("Redo from start");
  }
}

// Sound.

void Console::bell() {
  device_.present(vm_);
  device_.bell();
}

void Console::play(std::string_view music) {
  auto notes = parse_music(music_, music);
  if (!notes) return;
  device_.present(vm_);
  for (const Note& n : *notes) device_.play(n);
}

// Date and files.

std::string Console::today() { return run_date(); }

std::string run_date() {
  const std::string& fixed = program_services().session().date;
  if (!fixed.empty()) return fixed;
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", local->tm_mon + 1, local->tm_mday, local->tm_year + 1900);
  return buf;
}

ItemReader Console::open_input(std::string_view name) {
  const auto path = find_file(name);
  if (!path) fatal("File not found");
  std::unique_ptr<ByteSource> source = open_regular_file(*path);
  if (!source) fatal("File not found");
  return ItemReader(std::move(source));
}

void Console::replace_file(std::string_view name, std::string_view bytes) {
  const auto path = find_file(name);
  if (!path) fatal("File not found");
  const int error = replace_file_whole(*path, bytes);
  if (error != 0) fatal(write_error_message(error));
}

// Programs.

void Console::run_command(std::string_view command_line) {
  device_.event("run " + utf8_from_cp437(command_line));
  device_.present(vm_);
  std::vector<std::string> argv;
  std::size_t i = 0;
  while (i < command_line.size()) {
    while (i < command_line.size() && command_line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < command_line.size() && command_line[i] != ' ') ++i;
    if (i > start) argv.push_back(utf8_from_cp437(command_line.substr(start, i - start)));
  }
  const std::string output = program_services().run_command(argv).value_or("Bad command or file name\n");
  // What the command printed appears on the screen, as it would have on the old machine.
  for (std::size_t k = 0; k < output.size();) {
    const char32_t c = next_utf8(output, k);
    if (c == '\n') {
      line_end();
    } else if (c == '\r') {
      vm_.cursor_col = 1;
    } else if (c >= ' ') {
      const auto b = cp437_from_unicode(c);
      put_char(b ? *b : '?');
    }
  }
  changed();
}

void Console::replace_program(std::string_view file) {
  const auto path = find_file(file);
  if (!path) fatal("File not found");
  device_.present(vm_);
  device_.event("exec " + utf8_from_cp437(file));
  ProgramServices& services = program_services();
  Session next = services.session();
  device_.before_exec(next);
  if (before_exec) before_exec(next);
  (void)services.replace_program(*path, next);
  // A program file that is there but cannot be started fails as a missing one does.
  fatal("File not found");
}

void Console::end_program(int status) {
  device_.present(vm_);
  device_.event("exit " + std::to_string(status));
  device_.before_exit(vm_, status);
  std::fflush(nullptr);
  program_services().end_program(status);
}

void Console::fatal(std::string_view message) {
  device_.event("fatal " + utf8_from_cp437(message));
  if (vm_.cursor_col != 1) line_end();
  print(message);
  print("Hit any key to return to system");
  wait_key();
  end_program(1);
}

}  // namespace ky
