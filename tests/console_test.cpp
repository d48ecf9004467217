// The console core: numbers, the item rules, printing, scrolling and the line input.
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/headless.hpp"
#include "console/shot.hpp"

namespace ky {
namespace {

std::string row_text(const VideoMemory& vm, int row) {
  std::string out;
  for (int c = 1; c <= k_cols; ++c) out += static_cast<char>(vm.cell(row, c).ch);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A console whose keys come from a script, as a player would type them.
struct Typed {
  explicit Typed(std::string_view keys) : device(parse_key_script(keys), ""), con(device, "test") {}
  HeadlessDevice device;
  Console con;
};

TEST(Numbers, PrintAsTheOldMachineDid) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0, " 0 "},
      {5, " 5 "},
      {10, " 10 "},
      {-3, "-3 "},
      {0.5F, " .5 "},
      {1234567, " 1234567 "},
      {12345678, " 1.234568E+07 "},
      {1e-7F, " .0000001 "},
      {1e-8F, " 1E-08 "},
      {-0.25F, "-.25 "},
      {1e7F, " 1E+07 "},
      {3.5F, " 3.5 "},
      {1.0F / 3, " .3333333 "},
  };
  for (const auto& c : cases) EXPECT_EQ(format_number(c.value), c.text) << c.value;
}

TEST(Text, UpperCaseChangesOnlyAtoZ) {
  EXPECT_EQ(upper("abc xyz"), "ABC XYZ");
  EXPECT_EQ(upper("ä ö å"_cp), "ä ö å"_cp);
  EXPECT_EQ(upper(std::string("\0;", 2)), std::string("\0;", 2));
}

TEST(Text, ValAndParts) {
  EXPECT_EQ(val("12-22-2026"), 12);
  EXPECT_EQ(val("07-01-1996"), 7);
  EXPECT_EQ(val("x"), 0);
  EXPECT_EQ(mid("12-05-1996", 4, 2), "05");
  EXPECT_EQ(right("12-05-1996", 4), "1996");
  EXPECT_EQ(mid("abc", 9, 2), "");
}

TEST(LineItems, ItemsAndRefusals) {
  const struct {
    const char* line;
    const char* item;
    bool refused;
  } cases[] = {
      {"Montevideo", "Montevideo", false},
      {"   Montevideo   ", "Montevideo", false},
      {"\t Montevideo", "Montevideo", false},
      {"\"Montevideo\"", "Montevideo", false},
      {"  \"Monte video\"  ", "Monte video", false},
      {"\"a,b\"", "a,b", false},
      {"\"open", "open", false},
      {"", "", false},
      {"   ", "", false},
      {"0", "0", false},
      {" 0 ", "0", false},
      {"a b", "a b", false},
      {"a,b", "a", true},
      {",", "", true},
      {"a,", "a", true},
      {"\"a\" b", "a", true},
      {"\"a\",b", "a", true},
      {"\"\"", "", false},
  };
  for (const auto& c : cases) {
    const LineItem item = line_item(c.line);
    EXPECT_EQ(item.refused, c.refused) << '"' << c.line << '"';
    if (!c.refused) {
      EXPECT_EQ(item.item, c.item) << '"' << c.line << '"';
    }
  }
}

TEST(FileItems, ReadAcrossLines) {
  ItemReader r(std::string("              SB            ON            \r\n\"\",\"SB\",\"ON\",\"\"\r\n"));
  EXPECT_EQ(r.next(), "SB            ON");
  EXPECT_EQ(r.next(), "");
  EXPECT_EQ(r.next(), "SB");
  EXPECT_EQ(r.next(), "ON");
  EXPECT_EQ(r.next(), "");
  EXPECT_EQ(r.next(), std::nullopt);
  ItemReader empty_line(std::string("\r\nx\r\n"));
  EXPECT_EQ(empty_line.next(), "");
  EXPECT_EQ(empty_line.next(), "x");
  EXPECT_EQ(empty_line.next(), std::nullopt);
}

// Items of every length up to the longest line, across many lines, come back as written,
// whatever the reads of the file deliver at a time; one character more is too long.
TEST(FileItems, UpToTheLongestLineAndNoFurther) {
  const std::size_t longest = ItemReader::k_longest_line;
  struct Case {
    std::string what, bytes;
    std::vector<std::string> items;
    ItemReader::Stop stop;
  };
  const std::string full(longest, 'a');
  const std::vector<Case> cases = {
      {"a whole line and its CR LF", full + "\r\nb", {full, "b"}, ItemReader::Stop::end},
      {"a whole line and a comma", full + ",b", {full, "b"}, ItemReader::Stop::end},
      {"a whole line at the end of the file", full, {full}, ItemReader::Stop::end},
      {"a quoted item filling the line", "\"" + full.substr(2) + "\"\r\n", {full.substr(2)}, ItemReader::Stop::end},
      {"a quoted item across a line end", "\"a\r\nb\",c", {"a\r\nb", "c"}, ItemReader::Stop::end},
      {"one character more", full + "a\r\n", {}, ItemReader::Stop::too_long},
      {"one character more at the end", full + "a", {}, ItemReader::Stop::too_long},
      {"blanks after a closing quote", "\"x\"" + std::string(longest, ' ') + "\r\n", {}, ItemReader::Stop::too_long},
      {"a quote that never closes", "x,\"" + std::string(100000, 'q'), {"x"}, ItemReader::Stop::too_long},
      {"a line end after a long one", "x\r\n" + full + "a\r\n", {"x"}, ItemReader::Stop::too_long},
  };
  for (const Case& c : cases) {
    ItemReader r(c.bytes);
    std::vector<std::string> items;
    while (auto item = r.next()) items.push_back(*item);
    EXPECT_EQ(items, c.items) << c.what;
    EXPECT_EQ(r.stop(), c.stop) << c.what;
    EXPECT_EQ(r.next(), std::nullopt) << c.what;
  }

  // Lines of every length up to the longest, read back in order.
  std::string bytes;
  std::vector<std::string> written;
  for (std::size_t n = 0; n <= longest; ++n) {
    written.push_back(std::string(n, static_cast<char>('a' + n % 26)));
    bytes += written.back() + (n % 3 == 0 ? "," : "\r\n");
  }
  ItemReader r(bytes);
  std::vector<std::string> items;
  while (auto item = r.next()) items.push_back(*item);
  EXPECT_EQ(items, written);
  EXPECT_EQ(r.stop(), ItemReader::Stop::end);
}

// A file that never ends is read only as far as the items asked for, or one line beyond the
// longest; a read that fails stops the reader.
TEST(FileItems, ReadOnlyAsFarAsNeeded) {
  // An endless file of one pattern, counting what was taken from it.
  class Endless : public ByteSource {
   public:
    Endless(std::string pattern, std::size_t& taken) : pattern_(std::move(pattern)), taken_(taken) {}
    std::ptrdiff_t read(char* buf, std::size_t n) override {
      for (std::size_t i = 0; i < n; ++i) buf[i] = pattern_[(taken_ + i) % pattern_.size()];
      taken_ += n;
      return static_cast<std::ptrdiff_t>(n);
    }

   private:
    std::string pattern_;
    std::size_t& taken_;
  };
  const std::size_t bound = 2 * (ItemReader::k_longest_line + 2);

  std::size_t taken = 0;
  ItemReader lines(std::make_unique<Endless>("x\r\n", taken));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines.next(), "x");
  EXPECT_LE(taken, bound);

  taken = 0;
  ItemReader zeros(std::make_unique<Endless>(std::string(1, '\0'), taken));
  EXPECT_EQ(zeros.next(), std::nullopt);
  EXPECT_EQ(zeros.stop(), ItemReader::Stop::too_long);
  EXPECT_EQ(stop_message(zeros.stop()), "Line buffer overflow");
  EXPECT_LE(taken, bound);

  // Two items, then the disk fails.
  class Failing : public ByteSource {
   public:
    std::ptrdiff_t read(char* buf, std::size_t n) override {
      if (done_ || n < 4) return -1;
      done_ = true;
      std::copy_n("a,b,", 4, buf);
      return 4;
    }

   private:
    bool done_ = false;
  };
  ItemReader failing(std::make_unique<Failing>());
  EXPECT_EQ(failing.next(), std::nullopt) << "an item is read only from a whole line";
  EXPECT_EQ(failing.stop(), ItemReader::Stop::failed);
  EXPECT_EQ(stop_message(failing.stop()), "File not found");
}

TEST(Printing, LineEndsWrapAndScroll) {
  Typed t("");
  Console& con = t.con;
  con.select_text();
  con.set_colour(14, 1);
  con.clear();
  con.print("one");
  con.print_inline("two");
  EXPECT_EQ(con.video().cursor_row, 2);
  EXPECT_EQ(con.video().cursor_col, 4);
  // Eighty characters and a line end take one row, not two.
  con.locate(5, 1);
  con.print(std::string(80, 'x'));
  EXPECT_EQ(con.video().cursor_row, 6);
  con.locate(7, 79);
  con.print_inline("abc");
  EXPECT_EQ(row_text(con.video(), 7), std::string(78, ' ') + "ab");
  EXPECT_EQ(row_text(con.video(), 8), "c");
  // A line end on row 25 scrolls everything up a row.
  con.locate(25, 1);
  con.print("bottom");
  EXPECT_EQ(row_text(con.video(), 24), "bottom");
  EXPECT_EQ(row_text(con.video(), 1), "two");
  EXPECT_EQ(con.video().cursor_row, 25);
  EXPECT_EQ(con.video().cell(25, 1).bg, 1);
}

TEST(Printing, GraphicsModeScrollsThePixelsToo) {
  Typed t("");
  Console& con = t.con;
  con.select_graphics();
  con.set_colour(14, 1);
  con.clear();
  con.locate(25, 1);
  con.print_inline("\xDB");
  EXPECT_EQ(con.video().pixel(0, 24 * 14), 14);
  con.print("");
  EXPECT_EQ(con.video().pixel(0, 23 * 14), 14);
  EXPECT_EQ(con.video().pixel(0, 24 * 14), 0);
  EXPECT_EQ(con.video().cell(24, 1).ch, 0xDB);
}

TEST(Colours, GraphicsBackgroundChangesAtOnce) {
  Typed t("");
  Console& con = t.con;
  con.select_graphics();
  EXPECT_EQ(con.video().fg, 15);
  EXPECT_EQ(con.video().palette[0], 0);
  con.set_colour(3, 1);
  EXPECT_EQ(con.video().palette[0], 1);
  con.clear();
  EXPECT_EQ(con.pen().x, 320 * 256 + 128);
  EXPECT_EQ(con.pen().y, 175 * 256 + 128);
  EXPECT_EQ(con.video().cell(10, 10).fg, 3);
}

TEST(Colours, TextModeBackgroundReachesTheWholeScreenAtTheNextClear) {
  Typed t("");
  Console& con = t.con;
  con.select_text();
  con.set_colour(14, 1);
  con.print("a");
  EXPECT_EQ(con.video().cell(1, 1).bg, 1);
  EXPECT_EQ(con.video().cell(1, 2).bg, 0);
  EXPECT_EQ(con.video().palette[0], 0);
  con.clear();
  EXPECT_EQ(con.video().cell(1, 1).ch, ' ');
  EXPECT_EQ(con.video().cell(25, 80).bg, 1);
  EXPECT_EQ(con.video().cell(25, 80).fg, 14);
}

TEST(Numbers, PrintedWithALineEnd) {
  Typed t("");
  Console& con = t.con;
  con.select_text();
  con.locate(4, 10);
  con.print_number(5);
  EXPECT_EQ(row_text(con.video(), 4), std::string(9, ' ') + " 5");
  EXPECT_EQ(con.video().cell(4, 12).ch, ' ');
  EXPECT_EQ(con.video().cursor_row, 5);
  EXPECT_EQ(con.video().cursor_col, 1);
}

// The text form of a shot: a header, 25 rows of characters, "--", 25 rows of foregrounds as
// 0-9a-v, "--", 25 rows of backgrounds as 0-f.
TEST(Shots, TextFormHoldsCharactersForegroundsAndBackgrounds) {
  auto lines_of = [](const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
      lines.push_back(text.substr(start, nl - start));
      start = nl + 1;
    }
    EXPECT_EQ(start, text.size()) << "the last line has no line end";
    return lines;
  };
  Typed t("");
  Console& con = t.con;

  // Text mode: blinking foregrounds count on to v; a NUL shows as a blank.
  con.select_text();
  con.set_colour(31, 4);
  con.clear();
  con.locate(3, 5);
  std::string text(1, '\0');
  text += "ä─"_cp;
  con.print_inline(text);
  std::vector<std::string> lines = lines_of(shot_text(con.video()));
  ASSERT_EQ(lines.size(), 78U);
  EXPECT_EQ(lines[0], "mode=text cursor=3,8 colour=31,4");
  EXPECT_EQ(lines[3], std::string(5, ' ') + "ä─" + std::string(73, ' '));
  EXPECT_EQ(lines[26], "--");
  EXPECT_EQ(lines[52], "--");
  EXPECT_EQ(lines[27], std::string(80, 'v'));
  EXPECT_EQ(lines[53], std::string(80, '4'));

  // Graphics mode: every cell's background is palette entry 0, which "set colour" changes at
  // once, also under the texts printed before.
  con.select_graphics();
  EXPECT_EQ(lines_of(shot_text(con.video()))[0], "mode=graphics cursor=1,1 colour=15,0");
  con.set_colour(14, 1);
  con.clear();
  con.locate(25, 79);
  con.print_inline("ab");
  con.set_colour(3, 5);
  lines = lines_of(shot_text(con.video()));
  ASSERT_EQ(lines.size(), 78U);
  EXPECT_EQ(lines[0], "mode=graphics cursor=25,80 colour=3,5");
  EXPECT_EQ(lines[25], std::string(78, ' ') + "ab");
  EXPECT_EQ(lines[51], std::string(80, 'e'));
  for (int r = 0; r < k_rows; ++r) EXPECT_EQ(lines[static_cast<std::size_t>(53 + r)], std::string(80, '5')) << r;
}

TEST(LineInput, EchoBackspaceAndRefusal) {
  Typed t("ab{BS}c\nx,y\n\"q\"\n");
  Console& con = t.con;
  con.select_text();
  con.set_colour(15, 1);
  con.clear();
  con.locate(9, 1);
  EXPECT_EQ(con.read_line("Vastaus:"), "ac");
  EXPECT_EQ(row_text(con.video(), 9), "Vastaus:ac");
  EXPECT_EQ(con.video().cursor_row, 10);
  // A refused line: the row below it stays empty, then "Redo from start", then the prompt.
  EXPECT_EQ(con.read_line("Vastaus:"), "q");
  EXPECT_EQ(row_text(con.video(), 10), "Vastaus:x,y");
  EXPECT_EQ(row_text(con.video(), 11), "");
  EXPECT_EQ(row_text(con.video(), 12), "Redo from start");
  EXPECT_EQ(row_text(con.video(), 13), "Vastaus:\"q\"");
}

TEST(LineInput, TabIsTheBlankItShows) {
  // Inside the line and inside quotes, where a blank counts, the line holds what the screen shows.
  Typed t("Sri{TAB}Lanka\n\"{TAB}q{TAB}\"\n");
  Console& con = t.con;
  con.select_text();
  con.clear();
  EXPECT_EQ(con.read_line("Vastaus:"), "Sri Lanka");
  EXPECT_EQ(row_text(con.video(), 1), "Vastaus:Sri Lanka");
  EXPECT_EQ(con.read_line(""), " q ");
  EXPECT_EQ(row_text(con.video(), 2), "\" q \"");
}

TEST(LineInput, LongestLineAndEditingKeys) {
  std::string keys(300, 'k');
  keys += "{LEFT}{F1}\n";
  Typed t(keys);
  Console& con = t.con;
  con.select_text();
  con.clear();
  EXPECT_EQ(con.read_line(""), std::string(255, 'k'));
  // The echo wrapped over four rows; the cursor went to the row below it.
  EXPECT_EQ(con.video().cursor_row, 5);
}

TEST(LineInput, BackspaceAcrossAWrappedRow) {
  Typed t(std::string(81, 'z') + "{BS}{BS}y\n");
  Console& con = t.con;
  con.select_text();
  con.clear();
  EXPECT_EQ(con.read_line(""), std::string(79, 'z') + "y");
  EXPECT_EQ(row_text(con.video(), 1), std::string(79, 'z') + "y");
  EXPECT_EQ(row_text(con.video(), 2), "");
}

TEST(Keyboard, ChooseIgnoresOtherKeysAndUpperCases) {
  Typed t(
      "x{F1}{ENTER}ä"
      "b");
  Console& con = t.con;
  EXPECT_EQ(con.choose("AB0"), 'B');
}

}  // namespace
}  // namespace ky
