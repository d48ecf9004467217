// Programs and files in a web page. Every program is its own WebAssembly module, so that a
// program started in place of another begins with fresh state, as a new process does; the
// page keeps what outlives them (canvas, keys typed ahead, audio, storage). The game
// directory is the browser's persistent storage, mounted by program_pre.js.
#include <emscripten.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "console/cp437.hpp"
#include "console/device.hpp"
#include "console/files.hpp"
#include "frontend/web/web_page.hpp"

namespace ky {

EM_JS(int, ky_page_start_program, (const char* file), { return Module.kyPage.startProgram(UTF8ToString(file)) ? 1 : 0; });
// This program has handed the page over to the next one: it stays suspended until the page
// drops it.
EM_ASYNC_JS(void, ky_page_park, (), { await new Promise(() => {}); });
// Plays a WAV file's bytes and returns when it has sounded: 0, or -1 when it is no WAV.
EM_ASYNC_JS(int, ky_page_play_wav, (const char* bytes, int size),
            { return await Module.kyPage.playWav(HEAPU8.slice(bytes, bytes + size)); });
// Writes the game directory to the browser's storage; 0, or -1 when the storage refused.
EM_ASYNC_JS(int, ky_page_persist, (), { return await Module.kyPersist(); });

std::unique_ptr<Device> open_device(std::string_view program) {
  (void)program;
  return open_page_device();
}

int exec_program(const std::filesystem::path& file) {
  if (ky_page_start_program(file.filename().string().c_str()) == 0) return ENOENT;
  ky_page_park();
  return ENOENT;
}

namespace {

// The WAV player of the desktop, kyplay, with its messages: here the page plays the file.
std::string kyplay(const std::vector<std::string>& argv) {
  if (argv.size() != 2) return "käyttö: kyplay TIEDOSTO.WAV\n";
  const std::string& name = argv[1];
  const auto cp = cp437_from_utf8(name);
  const auto path = cp ? find_file(*cp) : std::nullopt;
  if (!path) return "kyplay: " + name + ": tiedostoa ei löydy\n";
  std::ifstream in(*path, std::ios::binary);
  if (!in) return "kyplay: " + name + ": tiedostoa ei voi lukea\n";
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (ky_page_play_wav(bytes.data(), static_cast<int>(bytes.size())) != 0) {
    return "kyplay: " + name + ": ei kelvollinen WAV-tiedosto\n";
  }
  return {};
}

}  // namespace

std::string run_and_capture(const std::vector<std::string>& argv, bool& found) {
  found = false;
  if (argv.empty()) return {};
  // The page has one command, as the game directory has one program beside the game's own.
  const auto cp = cp437_from_utf8(argv[0]);
  if (!cp) return {};
  const std::string folded = fold_case(*cp);
  if (folded != "KYPLAY" && folded != "KYPLAY.EXE") return {};
  found = true;
  return kyplay(argv);
}

bool write_durably(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

void sync_directory(const std::filesystem::path& dir) {
  (void)dir;
  // A storage that refuses the write is told on the page, and the game goes on with the
  // change in memory.
  ky_page_persist();
}

}  // namespace ky
