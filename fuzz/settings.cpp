// The settings file reader and its items: any file gives the two codes or the fatal error
// a damaged file gives, and every item of it can be read to the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "fuzz/fuzz_device.hpp"
#include "shared/settings.hpp"

namespace {

// The reader opens the file in the current directory: a directory of its own, entered for
// each input and left again, since libFuzzer names its corpus relative to where it started.
class InGameDirectory {
 public:
  InGameDirectory() : back_(std::filesystem::current_path()) { std::filesystem::current_path(dir()); }
  ~InGameDirectory() { std::filesystem::current_path(back_); }
  InGameDirectory(const InGameDirectory&) = delete;
  InGameDirectory& operator=(const InGameDirectory&) = delete;

 private:
  static const std::filesystem::path& dir() {
    static const std::filesystem::path made = [] {
      std::string d = (std::filesystem::temp_directory_path() / "ky-fuzz-settings-XXXXXX").string();
      if (::mkdtemp(d.data()) == nullptr) std::abort();
      return std::filesystem::path(d);
    }();
    return made;
  }

  std::filesystem::path back_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const InGameDirectory here;
  {
    std::ofstream out("kyasetus.30", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // No keys: a fatal error's "Hit any key" ends the run.
  ky::fuzz::FuzzDevice device({});
  ky::Console con(device, "fuzz");
  try {
    const ky::Settings s = ky::read_settings(con);
    // An item ends at a comma or a line end, so none is longer than the file.
    ky::fuzz::expect(s.output.size() <= size && s.sound.size() <= size, "items from the file");
  } catch (const ky::fuzz::Stop&) {
  }
  try {
    ky::ItemReader in = con.open_input("KYASETUS.30");
    std::size_t items = 0;
    while (const std::optional<std::string> item = in.next()) {
      ky::fuzz::expect(item->size() <= size, "an item from the file");
      // Every item takes at least one byte of the file, so the reader ends.
      ky::fuzz::expect(++items <= size, "the items end");
    }
  } catch (const ky::fuzz::Stop&) {
  }
  return 0;
}
