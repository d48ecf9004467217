// The settings file reader and its items: any file gives the two codes or the fatal error
// a damaged file gives; the items are the same however the file's reads are cut, none is
// longer than a line, and a reader that stopped stays stopped. Codes written and read again
// are the same two codes, and the settings they name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/item_reader.hpp"
#include "fuzz/fuzz_device.hpp"
#include "game/settings.hpp"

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
  // Made at the first input, removed when the process exits.
  struct Made {
    std::filesystem::path path;
    Made() {
      std::string d = (std::filesystem::temp_directory_path() / "ky-fuzz-settings-XXXXXX").string();
      if (::mkdtemp(d.data()) == nullptr) std::abort();
      path = d;
    }
    ~Made() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
  };
  static const std::filesystem::path& dir() {
    static const Made made;
    return made.path;
  }

  std::filesystem::path back_;
};

// A file whose reads come in pieces of 1 to 8 bytes, as a pipe or a slow disk may give them,
// and that fails after `fail_after` bytes when that is within the file.
class PiecesSource : public ky::ByteSource {
 public:
  PiecesSource(std::string_view bytes, unsigned pattern, std::size_t fail_after)
      : bytes_(bytes), pattern_(pattern), fail_after_(fail_after) {}
  std::ptrdiff_t read(char* buf, std::size_t n) override {
    if (pos_ >= fail_after_ && pos_ < bytes_.size()) return -1;
    const std::size_t piece = 1 + ((pattern_ >> (reads_++ % 6)) & 7);
    const std::size_t count = std::min({n, piece, bytes_.size() - pos_});
    std::copy_n(bytes_.data() + pos_, count, buf);
    pos_ += count;
    return static_cast<std::ptrdiff_t>(count);
  }

 private:
  std::string_view bytes_;
  unsigned pattern_;
  std::size_t fail_after_;
  std::size_t pos_ = 0;
  unsigned reads_ = 0;
};

// A code the settings screen could write: letters and digits, from the input's bytes.
std::string code_from(std::string_view bytes) {
  static constexpr char k_chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string code;
  for (const char b : bytes.substr(0, 16)) code += k_chars[static_cast<unsigned char>(b) % (sizeof k_chars - 1)];
  return code.empty() ? std::string("SB") : code;
}

std::vector<std::string> all_items(ky::ItemReader& in);

// Codes written then read are the same two codes in their places; they give the settings of
// those names, exactly as written ("SB", "PC", "ON", "OFF"), and `other` for any other code.
void expect_round_trip(const std::string& output, const std::string& sound) {
  const std::string bytes = ky::settings_file_bytes(output, sound);
  ky::ItemReader items{std::string(bytes)};
  const std::vector<std::string> all = all_items(items);
  ky::fuzz::expect(all.size() >= 4 && all[2] == output && all[3] == sound, "written codes read back in their places");
  ky::ItemReader in{std::string(bytes)};
  const ky::SettingsRead read = ky::read_settings_items(in);
  ky::fuzz::expect(read.error.empty(), "written settings read back");
  using ky::SoundOutput;
  using ky::SoundSwitch;
  const SoundOutput want_output = output == "SB"   ? SoundOutput::sound_card
                                  : output == "PC" ? SoundOutput::speaker
                                                   : SoundOutput::other;
  const SoundSwitch want_sound = sound == "ON" ? SoundSwitch::on : sound == "OFF" ? SoundSwitch::off : SoundSwitch::other;
  ky::fuzz::expect(read.settings.output == want_output && read.settings.sound == want_sound,
                   "written codes read back as the settings they name");
}

// Each of the settings the screen can choose, written and read again, is itself.
void expect_settings_round_trip() {
  for (const ky::SoundOutput output : {ky::SoundOutput::sound_card, ky::SoundOutput::speaker}) {
    for (const ky::SoundSwitch sound : {ky::SoundSwitch::on, ky::SoundSwitch::off}) {
      const ky::Settings settings{output, sound};
      ky::ItemReader in{ky::settings_file_bytes(settings)};
      ky::fuzz::expect(ky::read_settings_items(in).settings == settings, "written settings read back as themselves");
    }
  }
}

std::vector<std::string> all_items(ky::ItemReader& in) {
  std::vector<std::string> items;
  while (std::optional<std::string> item = in.next()) {
    ky::fuzz::expect(item->size() <= ky::ItemReader::k_longest_line, "an item no longer than a line");
    items.push_back(std::move(*item));
  }
  ky::fuzz::expect(in.stop() != ky::ItemReader::Stop::none, "a reader that gives nothing says why");
  ky::fuzz::expect(!in.next(), "a stopped reader stays stopped");
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte cuts the reads; the rest is the file.
  const unsigned pattern = data[0];
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);

  {
    const InGameDirectory here;
    {
      std::ofstream out("kyasetus.30", std::ios::binary | std::ios::trunc);
      out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    // No keys: a fatal error's "Hit any key" ends the run.
    ky::fuzz::FuzzDevice device({});
    ky::Console con(device, "fuzz");
    try {
      (void)ky::read_settings(con);
    } catch (const ky::fuzz::Stop&) {
    }
  }

  ky::ItemReader whole{std::string(file)};
  const std::vector<std::string> items = all_items(whole);
  ky::ItemReader pieces(std::make_unique<PiecesSource>(file, pattern, file.size()));
  ky::fuzz::expect(all_items(pieces) == items, "the same items however the reads are cut");
  ky::fuzz::expect(pieces.stop() == whole.stop(), "the same stop however the reads are cut");

  // A read that fails partway: the items before it, then the failure (or the end when it
  // came after the last item needed no more bytes).
  ky::ItemReader failing(std::make_unique<PiecesSource>(file, pattern, pattern % (file.size() + 1)));
  const std::vector<std::string> before = all_items(failing);
  ky::fuzz::expect(before.size() <= items.size() && std::equal(before.begin(), before.end(), items.begin()),
                   "the items before a failed read are the file's");

  expect_settings_round_trip();
  expect_round_trip("SB", "ON");
  expect_round_trip("PC", "OFF");
  const std::size_t half = file.size() / 2;
  expect_round_trip(code_from(file.substr(0, half)), code_from(file.substr(half)));
  return 0;
}
