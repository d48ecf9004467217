// The line input: keys typed at a prompt anywhere on either screen, edited, scrolled and
// refused ("Redo from start"), read until the keys run out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "fuzz/fuzz_device.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Mode, row and column of the prompt, then the keys.
  const bool graphics = (data[0] & 1) != 0;
  const int row = 1 + data[1] % ky::k_rows;
  const int col = 1 + data[2] % ky::k_cols;
  ky::fuzz::FuzzDevice device(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3));
  ky::Console con(device, "fuzz");
  if (graphics) con.select_graphics();
  con.locate(row, col);
  try {
    while (true) {
      const std::string item = con.read_line("? ");
      ky::fuzz::expect(item.size() <= ky::ItemReader::k_longest_line, "an item no longer than a line");
      const ky::VideoMemory& vm = con.video();
      ky::fuzz::expect(vm.cursor_row >= 1 && vm.cursor_row <= ky::k_rows, "cursor row on the screen");
      ky::fuzz::expect(vm.cursor_col >= 1 && vm.cursor_col <= ky::k_cols + 1, "cursor column on the screen");
    }
  } catch (const ky::fuzz::Stop&) {
  }
  return 0;
}
