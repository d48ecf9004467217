// The terminal front end's two translations: the terminal's key bytes into the console's
// key codes, and the screen into terminal cells (text, or quadrant blocks for the logo).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/headless.hpp"
#include "console/render.hpp"
#include "frontend/terminal_keys.hpp"
#include "frontend/terminal_screen.hpp"
#include "tests/key_text.hpp"

namespace ky {
namespace {

// The keys the bytes give, as a key script writes them.
std::string decode(std::string_view bytes, bool byte_by_byte = false) {
  TerminalKeys decoder;
  std::vector<Key> keys;
  if (byte_by_byte) {
    for (const char b : bytes) decoder.feed(std::string_view(&b, 1), keys);
  } else {
    decoder.feed(bytes, keys);
  }
  decoder.flush(keys);
  return test::script_text(keys);
}

TEST(TerminalKeys, SequencesOfTheCommonTerminalsBecomeConsoleKeys) {
  const struct {
    const char* what;
    std::string bytes;
    const char* keys;  // as a key script writes them
  } cases[] = {
      {"letters and digits", "a1 ", "a1 "},
      {"Enter as CR and LF", "\r\n", "\n\n"},
      {"Backspace as DEL and BS", "\x7f\b", "{BS}{BS}"},
      {"Tab", "\t", "{TAB}"},
      {"ä ö å Ä Ö Å in UTF-8", "äöåÄÖÅ", "äöåÄÖÅ"},
      {"a character outside the code page", "€x", "x"},
      {"an overlong form and a surrogate, which are not UTF-8", "\xC0\xB0\xED\xA0\x80x", "x"},
      {"arrows, CSI and SS3", "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA", "{UP}{DOWN}{RIGHT}{LEFT}{UP}"},
      {"arrows with Ctrl", "\x1b[1;5C", "{RIGHT}"},
      {"Home and End of xterm, tmux and rxvt", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1bOH\x1bOF",
       "{HOME}{END}{HOME}{END}{HOME}{END}{HOME}{END}"},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "{INS}{DEL}{PGUP}{PGDN}"},
      {"F1-F4 of xterm and tmux", "\x1bOP\x1bOQ\x1bOR\x1bOS", "{F1}{F2}{F3}{F4}"},
      {"F1-F5 of the Linux console", "\x1b[[A\x1b[[B\x1b[[E", "{F1}{F2}{F5}"},
      {"F5-F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       "{F5}{F6}{F7}{F8}{F9}{F10}{F11}{F12}"},
      {"F1 of rxvt", "\x1b[11~", "{F1}"},
      {"Shift+Tab", "\x1b[Z", "{SHIFT+TAB}"},
      {"a lone Esc", "\x1b", "{ESC}"},
      {"Esc before a letter (Alt)", "\x1bx", "{ESC}x"},
      {"Esc Esc", "\x1b\x1b", "{ESC}{ESC}"},
      {"unknown sequences are passed over", "\x1b[200~x\x1b[I", "x"},
      {"a sequence cut off", "\x1b[1", "{ESC}[1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
    EXPECT_EQ(decode(c.bytes, true), c.keys) << c.what << ", byte by byte";
  }
}

// Alt+Enter arrives as Esc and Enter at once: in the line input Esc would clear the answer
// and Enter submit it empty. Esc typed and Enter after it come in reads of their own.
TEST(TerminalKeys, AltEnterInOneReadIsNoKey) {
  const struct {
    const char* what;
    std::vector<std::string> reads;
    const char* keys;  // as a key script writes them
  } cases[] = {
      {"Alt+Enter", {"\x1b\r"}, ""},
      {"Alt+Enter as Esc LF", {"\x1b\n"}, ""},
      {"Alt+Enter between letters", {"a\x1b\rb"}, "ab"},
      {"Esc, then Enter", {"\x1b", "\r"}, "{ESC}\n"},
      {"Esc Esc Enter: Esc, then Alt+Enter", {"\x1b\x1b\r"}, "{ESC}"},
      // A broken character is let go where it stops, not waited for across the next read.
      {"Alt+Enter after a broken character", {"\xf5", "\x1b\r", "x"}, "x"},
  };
  for (const auto& c : cases) {
    TerminalKeys decoder;
    std::vector<Key> keys;
    for (const std::string& read : c.reads) decoder.feed(read, keys);
    decoder.flush(keys);
    EXPECT_EQ(test::script_text(keys), c.keys) << c.what;
  }
}

TEST(TerminalKeys, AnEscWaitsForWhatFollowsUntilFlushed) {
  TerminalKeys decoder;
  std::vector<Key> keys;
  decoder.feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.pending());
  decoder.feed("[", keys);
  EXPECT_TRUE(decoder.pending());
  decoder.feed("A", keys);
  EXPECT_EQ(keys, std::vector<Key>{Key::extended(keys::k_up)});
  EXPECT_FALSE(decoder.pending());
  keys.clear();
  decoder.feed("\xc3", keys);  // the first byte of ä
  EXPECT_TRUE(decoder.pending());
  decoder.feed("\xa4", keys);
  EXPECT_EQ(keys, std::vector<Key>{Key::of('\x84')});
}

// A graphics screen on background colour 1.
std::unique_ptr<VideoMemory> graphics_screen() {
  auto vm = std::make_unique<VideoMemory>();
  vm->mode = Mode::graphics;
  vm->palette[0] = 1;
  return vm;
}

// Pixels of the cell at row, col drawn over, as the drawing language draws them.
void fill(VideoMemory& vm, int row, int col, int x0, int y0, int w, int h, std::uint8_t colour) {
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) vm.pixel((col - 1) * k_cell_w + x, (row - 1) * k_cell_h + y) = colour;
  }
  vm.cell(row, col).drawn = true;
}

TEST(TerminalScreen, TextModeCellsKeepTheirCharacterColoursAndBlink) {
  VideoMemory vm;
  vm.cell(3, 4) = Cell{0x84, 14, 1};
  vm.cell(3, 5) = Cell{0xDB, 16 + 12, 4};
  EXPECT_EQ(term_cell(vm, 3, 4), (TermCell{U'ä', 14, 1, false}));
  EXPECT_EQ(term_cell(vm, 3, 5), (TermCell{U'█', 12, 4, true}));
  EXPECT_EQ(term_cell(vm, 1, 1), (TermCell{U' ', 7, 0, false}));
}

TEST(TerminalScreen, PrintedTextInTheGraphicsModeStaysText) {
  auto vm = graphics_screen();
  vm->cell(5, 10) = Cell{'K', 14, 1};
  draw_glyph(*vm, 5, 10, 'K', 14);
  vm->palette[14] = 14;
  EXPECT_EQ(term_cell(*vm, 5, 10), (TermCell{U'K', 14, 1, false}));
  // An empty cell is a blank on the background.
  EXPECT_EQ(term_cell(*vm, 6, 10).ch, U' ');
  EXPECT_EQ(term_cell(*vm, 6, 10).bg, 1);
  // Drawing over the text makes it a picture.
  fill(*vm, 5, 10, 0, 0, 8, 7, 7);
  EXPECT_NE(term_cell(*vm, 5, 10).ch, U'K');
}

// As the programs make a screen: what the console prints is read as text; where the drawing
// language drew, the pixels are looked at, until a character is printed there again.
TEST(TerminalScreen, PrintedTextIsReadAsTextUntilDrawnOver) {
  HeadlessDevice device(KeyScript{}, "");
  Console con(device, "test");
  con.select_graphics();
  con.set_colour(14, 1);
  con.locate(13, 39);
  con.print_inline("ABCDE");
  con.draw("c15 bl8 r16");  // through the middle of columns 40 to 42 of row 13, from the pen at (320, 175)
  const VideoMemory& vm = con.video();
  EXPECT_EQ(term_cell(vm, 13, 39), (TermCell{U'A', 14, 1, false}));
  EXPECT_EQ(term_cell(vm, 13, 43), (TermCell{U'E', 14, 1, false}));
  for (int col = 40; col <= 42; ++col) EXPECT_NE(term_cell(vm, 13, col).ch, U"ABCDE"[col - 39]) << col;
  con.locate(13, 41);
  con.print_inline("X");
  EXPECT_EQ(term_cell(vm, 13, 41), (TermCell{U'X', 14, 1, false}));
  EXPECT_NE(term_cell(vm, 13, 40).ch, U'B');
  // Scrolling takes the notes along with the pixels.
  con.locate(25, 1);
  con.print("");
  EXPECT_EQ(term_cell(vm, 12, 39), (TermCell{U'A', 14, 1, false}));
  EXPECT_NE(term_cell(vm, 12, 40).ch, U'B');
  EXPECT_EQ(term_cell(vm, 12, 41), (TermCell{U'X', 14, 1, false}));
}

TEST(TerminalScreen, PicturesBecomeTheNearestQuadrantBlocks) {
  struct Rect {
    int x0, y0, w, h;
  };
  const struct {
    const char* what;
    std::vector<Rect> yellow;  // on the blue background
    TermCell want;
  } cases[] = {
      {"upper half", {{0, 0, 8, 7}}, {U'▀', 14, 1, false}},
      {"lower half", {{0, 7, 8, 7}}, {U'▄', 14, 1, false}},
      {"left half", {{0, 0, 4, 14}}, {U'▌', 14, 1, false}},
      {"lower right quarter", {{4, 7, 4, 7}}, {U'▗', 14, 1, false}},
      {"three quarters", {{0, 0, 8, 7}, {0, 7, 4, 7}}, {U'▛', 14, 1, false}},
      {"diagonal quarters", {{0, 0, 4, 7}, {4, 7, 4, 7}}, {U'▚', 14, 1, false}},
      {"the whole cell", {{0, 0, 8, 14}}, {U' ', 7, 14, false}},
      {"a thin line at the top rounds to nothing", {{0, 0, 8, 2}}, {U' ', 7, 1, false}},
      {"most of the upper left quarter", {{0, 0, 4, 5}}, {U'▘', 14, 1, false}},
  };
  for (const auto& c : cases) {
    auto vm = graphics_screen();
    for (const Rect& r : c.yellow) fill(*vm, 2, 3, r.x0, r.y0, r.w, r.h, 14);
    EXPECT_EQ(term_cell(*vm, 2, 3), c.want) << c.what;
  }
}

TEST(TerminalScreen, ThreeColoursKeepTheTwoThatCoverMost) {
  // The logo's letters: yellow with a grey shadow on the blue background.
  auto vm = graphics_screen();
  fill(*vm, 2, 3, 0, 0, 4, 14, 14);
  fill(*vm, 2, 3, 4, 0, 1, 14, 7);
  const TermCell got = term_cell(*vm, 2, 3);
  EXPECT_EQ(got, (TermCell{U'▌', 14, 1, false}));
}

int count(const std::string& s, std::string_view what) {
  int n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(TerminalScreen, PainterRewritesOnlyChangedCells) {
  VideoMemory vm;
  vm.cell(1, 1) = Cell{'A', 15, 1};
  TermPainter painter(TermColours::sixteen);
  const std::string first = painter.update(term_cells(vm), 0, 0);
  EXPECT_EQ(count(first, "A"), 1);
  EXPECT_EQ(count(first, " "), k_rows * k_cols - 1);
  EXPECT_EQ(painter.update(term_cells(vm), 0, 0), "");

  vm.cell(10, 20) = Cell{0x94, 14, 1};
  const std::string second = painter.update(term_cells(vm), 2, 5);
  EXPECT_EQ(second, "\x1b[12;25H\x1b[0;93;44m" + utf8_from_cp437("\x94"));

  painter.invalidate();
  EXPECT_EQ(count(painter.update(term_cells(vm), 0, 0), "\x1b[2J"), 1);
}

TEST(TerminalScreen, ColoursAsTheTerminalCanShowThem) {
  VideoMemory vm;
  vm.cell(1, 1) = Cell{'x', 16 + 3, 1};
  TermPainter sixteen(TermColours::sixteen);
  TermPainter truecolor(TermColours::direct);
  EXPECT_NE(sixteen.update(term_cells(vm), 0, 0).find("\x1b[0;5;36;44mx"), std::string::npos);
  EXPECT_NE(truecolor.update(term_cells(vm), 0, 0).find("\x1b[0;5;38;2;0;170;170;48;2;0;0;170mx"), std::string::npos);
}

TEST(TerminalScreen, ColourCountFromColortermAndTerminfo) {
  const struct {
    const char* colorterm;
    int terminfo_colours;
    TermColours want;
  } cases[] = {
      {"", 8, TermColours::eight},  // linux, xterm, screen
      {"", 16, TermColours::sixteen},
      {"", 256, TermColours::sixteen},
      {"", -1, TermColours::sixteen},  // no entry: as most terminals
      {"truecolor", 8, TermColours::direct},
      {"24bit", 256, TermColours::direct},
      {"yes", 8, TermColours::eight},
  };
  for (const auto& c : cases) EXPECT_EQ(term_colours(c.colorterm, c.terminfo_colours), c.want) << c.colorterm << c.terminfo_colours;
}

TEST(TerminalScreen, EightBackgroundsInvertBlockCellsToKeepTheirColours) {
  const struct {
    TermCell cell;
    TermCell shown;
  } cases[] = {
      {{U'▀', 1, 14, false}, {U'▄', 14, 1, false}},
      {{U'▌', 0, 9, false}, {U'▐', 9, 0, false}},
      {{U'▘', 4, 9, false}, {U'▟', 9, 4, false}},
      {{U'▞', 2, 12, false}, {U'▚', 12, 2, false}},
      {{U'░', 2, 11, false}, {U'▓', 11, 2, false}},
      {{U' ', 15, 12, false}, {U'█', 12, 0, false}},  // a blank's foreground is never seen
      {{U'█', 9, 10, false}, {U'█', 9, 2, false}},    // nor a full block's background
      // Nothing to invert into: the dark background, the foreground kept.
      {{U'A', 15, 12, false}, {U'A', 15, 4, false}},
      {{U'▀', 14, 12, false}, {U'▀', 14, 4, false}},
      {{U'▀', 1, 14, true}, {U'▀', 1, 6, true}},
      {{U'x', 3, 1, false}, {U'x', 3, 1, false}},
  };
  for (const auto& c : cases) {
    const TermCell got = with_dark_background(c.cell);
    EXPECT_EQ(got, c.shown) << static_cast<int>(c.cell.fg) << "/" << static_cast<int>(c.cell.bg);
  }
  // What the painter sends: bright foregrounds in bold, no bright backgrounds.
  VideoMemory vm;
  vm.cell(1, 1) = Cell{'K', 14, 1};
  vm.cell(1, 2) = Cell{0xDF, 1, 14};  // ▀
  TermPainter eight(TermColours::eight);
  const std::string out = eight.update(term_cells(vm), 0, 0);
  EXPECT_NE(out.find("\x1b[0;1;33;44mK" + utf8_from_cp437("\xDC")), std::string::npos) << out.substr(0, 40);
  for (const char* bright : {";100", ";101", ";102", ";103", ";104", ";105", ";106", ";107"}) {
    EXPECT_EQ(out.find(bright), std::string::npos) << bright;
  }
}

// ISO-8859-1's upper half: each byte is the character of its own number.
TermCharset latin1() {
  std::array<char32_t, 128> upper{};
  for (std::size_t i = 0; i < upper.size(); ++i) upper[i] = static_cast<char32_t>(0x80 + i);
  return TermCharset::one_byte(upper);
}

// A font of a Debian console: ASCII, the Finnish letters, the full block and what is given.
TermCharset console_font(std::u32string_view more) {
  std::vector<char32_t> glyphs = {U'ä', U'ö', U'å', U'Ä', U'Ö', U'Å', U'█'};
  for (char32_t c = 0x20; c < 0x7F; ++c) glyphs.push_back(c);
  glyphs.insert(glyphs.end(), more.begin(), more.end());
  TermCharset font;
  font.limit_to(glyphs);
  return font;
}

// Where the terminal lacks a character: the blocks of the logo become the nearest it has, in
// the same colours or swapped, never a character it would garble.
TEST(TerminalScreen, CharactersTheTerminalLacksBecomeTheNearestItHas) {
  const TermCharset halves = console_font(U"▀▄▌▐");
  const TermCharset full_only = console_font(U"");
  const TermCharset iso = latin1();
  const struct {
    const char* what;
    const TermCharset& charset;
    TermCell cell;
    TermCell shown;
  } cases[] = {
      {"a quadrant in a font of halves", halves, {U'▘', 14, 1, false}, {U' ', 14, 1, false}},
      {"three quadrants in a font of halves", halves, {U'▛', 14, 1, false}, {U'▀', 14, 1, false}},
      {"a half it has", halves, {U'▐', 14, 1, false}, {U'▐', 14, 1, false}},
      {"a half, full blocks only", full_only, {U'▀', 14, 1, false}, {U' ', 14, 1, false}},
      {"three quadrants, full blocks only", full_only, {U'▟', 14, 1, false}, {U'█', 14, 1, false}},
      {"a full block in ISO-8859-1: a blank in its colour", iso, {U'█', 12, 1, false}, {U' ', 1, 12, false}},
      {"three quadrants in ISO-8859-1", iso, {U'▙', 12, 1, true}, {U' ', 1, 12, true}},
      {"ä in ISO-8859-1", iso, {U'ä', 15, 1, false}, {U'ä', 15, 1, false}},
      {"a box drawing in ISO-8859-1", iso, {U'═', 15, 1, false}, {U'-', 15, 1, false}},
      {"a corner in ISO-8859-1", iso, {U'╗', 15, 1, false}, {U'+', 15, 1, false}},
      {"a character beyond it", iso, {U'☺', 15, 1, false}, {U'?', 15, 1, false}},
      {"UTF-8 shows everything", TermCharset(), {U'▚', 14, 1, false}, {U'▚', 14, 1, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_with(c.cell, c.charset), c.shown) << c.what;
}

// A terminal of ISO-8859-1 gets its own bytes, in and out.
TEST(TerminalScreen, OneByteCharsetSendsAndReadsItsOwnBytes) {
  VideoMemory vm;
  const std::string text(std::string_view("Tänään"_cp));
  for (std::size_t i = 0; i < text.size(); ++i) vm.cell(1, static_cast<int>(i) + 1) = Cell{static_cast<std::uint8_t>(text[i]), 7, 0};
  vm.cell(2, 1) = Cell{0xDB, 7, 0};  // █
  TermPainter painter(TermColours::sixteen, latin1());
  const std::string out = painter.update(term_cells(vm), 0, 0);
  EXPECT_NE(out.find("T\xe4n\xe4\xe4n"), std::string::npos);
  EXPECT_EQ(out.find("\xc3"), std::string::npos) << "no UTF-8";
  EXPECT_EQ(out.find("\xe2"), std::string::npos) << "no block character";
  EXPECT_EQ(latin1().decode(0xe4), U'ä');
  EXPECT_EQ(latin1().decode('a'), U'a');
}

// The common 80x24 terminal shows a screen whose last row is blank in 24 rows.
TEST(TerminalScreen, LastRowIsBlankWhenNothingShowsThere) {
  const struct {
    const char* what;
    void (*change)(VideoMemory&);
    bool blank;
  } cases[] = {
      {"an empty screen", [](VideoMemory&) {}, true},
      {"a blank row on the background of the screen", [](VideoMemory& vm) {
         for (int row = 1; row <= k_rows; ++row) {
           for (int col = 1; col <= k_cols; ++col) vm.cell(row, col) = Cell{' ', 7, 1};
         }
       }, true},
      {"a letter in the last row", [](VideoMemory& vm) { vm.cell(k_rows, 40) = Cell{'x', 7, 0}; }, false},
      {"a coloured blank in the last row", [](VideoMemory& vm) { vm.cell(k_rows, 1) = Cell{' ', 7, 4}; }, false},
      {"the cursor in the last row", [](VideoMemory& vm) {
         vm.cursor_shown = true;
         vm.cursor_row = k_rows;
       }, false},
  };
  for (const auto& c : cases) {
    VideoMemory vm;
    c.change(vm);
    EXPECT_EQ(last_row_blank(term_cells(vm), vm), c.blank) << c.what;
  }
  // Painted in 24 rows, nothing goes to the 25th.
  VideoMemory vm;
  vm.cell(k_rows, 1) = Cell{'x', 7, 0};
  TermPainter painter(TermColours::sixteen);
  EXPECT_EQ(painter.update(term_cells(vm), 0, 0, k_rows - 1).find("\x1b[25;"), std::string::npos);
}

TEST(TerminalScreen, TooSmallMessageFitsTheTerminal) {
  const std::string whole =
      "Kysymora needs a terminal of at least 80x24 characters; this one is 70x20. Make it larger and the game goes "
      "on: what you type now waits.";
  const struct {
    int cols;
    int rows;
  } cases[] = {{70, 20}, {40, 24}, {8, 25}, {79, 1}, {3, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    const std::vector<std::string> lines = too_small_message(c.cols, c.rows, k_rows - 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), static_cast<std::size_t>(c.rows));
    for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<std::size_t>(c.cols)) << line;
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
    // Where the longest word fits and the rows suffice.
    if (c.cols >= 11 && lines.size() < static_cast<std::size_t>(c.rows)) {
      std::string want = whole;
      want.replace(want.find("70x20"), 5, std::to_string(c.cols) + "x" + std::to_string(c.rows));
      EXPECT_EQ(joined, want);  // every word, none cut
    }
  }
}

}  // namespace
}  // namespace ky
