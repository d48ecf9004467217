// Programs and files in a web page. Every program is its own WebAssembly module, so that a
// program started in place of another begins with fresh state, as a new process does; the
// page keeps what outlives them (canvas, keys typed ahead, audio, storage). A program that
// hands over to the next one, or ends, stays suspended until the page drops it, so neither
// returns, as on the desktop. The game directory is a folder in memory that the page fills
// before the program runs (platform/web/program_pre.js).
#include <emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "console/cp437.hpp"
#include "console/device.hpp"
#include "console/files.hpp"
#include "console/message_text.hpp"
#include "console/platform.hpp"
#include "console/text.hpp"
#include "i18n/messages.hpp"
#include "platform/web/web_page.hpp"

namespace ky {

EM_JS(int, ky_page_start_program, (const char* file),
      { return Module.kyPage.startProgram(UTF8ToString(file)) ? 1 : 0; });
EM_ASYNC_JS(void, ky_page_park, (), { await new Promise(() => {}); });
// Plays a WAV file's bytes and returns when it has sounded: 0, or -1 when it is no WAV.
EM_ASYNC_JS(int, ky_page_play_wav, (const char* bytes, int size),
            { return await Module.kyPage.playWav(HEAPU8.slice(bytes, bytes + size)); });
// Hands the player's files to the page, which keeps them for the visit and in the browser's
// storage: 0, or -1 when the storage refused, which the page then tells the player.
EM_ASYNC_JS(int, ky_page_persist, (), { return await Module.kyPersist(); });
// The teacher's packs the page put in the program's file system, one a line: the set it came
// in, a tab and its path. First the text's length in bytes, then the text into a buffer of
// that many and one more.
EM_JS(int, ky_page_pack_paths_size, (), { return lengthBytesUTF8(Module.kyPage.packPaths().join('\n')); });
EM_JS(void, ky_page_pack_paths, (char* out, int size), { stringToUTF8(Module.kyPage.packPaths().join('\n'), out, size); });

// The packs as the main program checked them, handed on to the two-player programs: one call
// to start anew, then one for each pack with its path and the bytes of its checked form.
EM_JS(void, ky_page_hand_on_packs, (), { Module.kyPage.handOnPacks([]); });
EM_JS(void, ky_page_hand_on_pack, (const char* path, const char* form, int size), {
  Module.kyPage.handOnPack(UTF8ToString(path), HEAPU8.slice(form, form + size));
});
// What a two-player program takes of them: how many, the sizes in bytes of a pack's path and
// form, and then both into buffers of those sizes (the path's with one more for its end).
EM_JS(int, ky_page_handed_packs, (), { return Module.kyPage.handedPacks().length; });
EM_JS(int, ky_page_handed_path_size, (int i), { return lengthBytesUTF8(Module.kyPage.handedPacks()[i].path); });
EM_JS(int, ky_page_handed_form_size, (int i), { return Module.kyPage.handedPacks()[i].bytes.length; });
EM_JS(void, ky_page_handed_pack, (int i, char* path, int path_size, char* form), {
  const pack = Module.kyPage.handedPacks()[i];
  stringToUTF8(pack.path, path, path_size);
  HEAPU8.set(pack.bytes, form);
});

// An answer judged, for the page's class module (frontend/web/page/game.js emits it as
// 'answered'); texts in UTF-8.
EM_JS(void, ky_page_answered,
      (const char* topic, int number, int player, const char* question, const char* given, int right, double ms), {
        Module.kyPage.answered({topic: UTF8ToString(topic), number, player, question: UTF8ToString(question),
                                given: UTF8ToString(given), right: right !== 0, ms: Math.round(ms)});
      });

// The settings file is damaged: the page says so with its button that puts back the shipped one.
EM_JS(void, ky_page_damaged_settings, (), { Module.kyPage.damagedSettings(); });

namespace {

// The program stays suspended until the page drops its module.
[[noreturn]] void park() {
  ky_page_park();
  std::abort();
}

// The WAV player of the desktop, kyplay, with its messages: here the page plays the file.
std::string kyplay(const std::vector<std::string>& argv) {
  if (argv.size() != 2) return tr("usage: kyplay FILE.WAV\n");
  const std::string& name = argv[1];
  const auto cp = cp437_from_utf8(name);
  const auto path = cp ? find_file(*cp) : std::nullopt;
  if (!path) return "kyplay: " + filled(tr("%s: there is no such file"), name) + "\n";
  // The page plays it from memory, which it counts in int.
  const auto bytes = read_regular_file(*path, std::numeric_limits<int>::max());
  if (!bytes) return "kyplay: " + filled(tr("%s: the file cannot be read"), name) + "\n";
  if (ky_page_play_wav(bytes->data(), static_cast<int>(bytes->size())) != 0) {
    return "kyplay: " + filled(tr("%s: not a valid WAV file"), name) + "\n";
  }
  return {};
}

}  // namespace

// The page is the session: no launcher options reach it, and the date is the browser's. The
// packs are those of the page's address (?pack=) and those the player opened.
const Session& ProgramServices::session() {
  static const Session s = [] {
    Session out;
    out.device = DeviceKind::page;
    std::string paths(static_cast<std::size_t>(ky_page_pack_paths_size()) + 1, '\0');
    ky_page_pack_paths(paths.data(), static_cast<int>(paths.size()));
    paths.resize(paths.size() - 1);
    for (const std::string_view line : split_lines(paths)) {
      out.pack_sets.push_back(std::atoi(std::string(line).c_str()));
      out.pack_files.emplace_back(line.substr(line.find('\t') + 1));
    }
    return out;
  }();
  return s;
}

// The page has one command, as the game directory has one program beside the game's own.
std::optional<std::string> ProgramServices::run_command(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  const auto cp = cp437_from_utf8(argv[0]);
  if (!cp) return std::nullopt;
  const std::string folded = fold_case(*cp);
  if (folded != "KYPLAY" && folded != "KYPLAY.EXE") return std::nullopt;
  return kyplay(argv);
}

int ProgramServices::replace_program(const std::filesystem::path& file, const Session&) {
  if (ky_page_start_program(file.filename().string().c_str()) == 0) return ENOENT;
  park();
}

std::vector<HandedPack> ProgramServices::handed_packs() {
  std::vector<HandedPack> packs(static_cast<std::size_t>(ky_page_handed_packs()));
  for (std::size_t i = 0; i < packs.size(); ++i) {
    const int at = static_cast<int>(i);
    std::string path(static_cast<std::size_t>(ky_page_handed_path_size(at)) + 1, '\0');
    packs[i].form.resize(static_cast<std::size_t>(ky_page_handed_form_size(at)));
    ky_page_handed_pack(at, path.data(), static_cast<int>(path.size()), packs[i].form.data());
    path.resize(path.size() - 1);
    packs[i].file = std::move(path);
  }
  return packs;
}

void ProgramServices::hand_on_packs(const std::vector<HandedPack>& packs) {
  ky_page_hand_on_packs();
  for (const HandedPack& pack : packs) {
    ky_page_hand_on_pack(pack.file.c_str(), pack.form.data(), static_cast<int>(pack.form.size()));
  }
}

void ProgramServices::report_answer(const JudgedAnswer& a) {
  ky_page_answered(utf8_from_cp437(a.topic).c_str(), a.number, a.player, utf8_from_cp437(a.question).c_str(),
                   utf8_from_cp437(a.given).c_str(), a.right ? 1 : 0, static_cast<double>(a.ms));
}

void ProgramServices::report_damaged_settings() { ky_page_damaged_settings(); }

void ProgramServices::end_program(int) { park(); }

void ProgramServices::start_outside_session() { fail("the page starts the programs"); }

std::unique_ptr<Device> open_device() { return open_page_device(); }

ProgramServices& program_services() {
  static ProgramServices services;
  return services;
}

// The page shows no error output: what goes there is for whoever debugs the page, in the
// browser's console.
void fail(std::string_view message) {
  // What a file or an argument brought into the message is shown so that no terminal obeys it.
  const std::string shown = shown_safely(message);
  std::fprintf(stderr, "kysymora: %s\n", shown.c_str());
  park();
}

// A refusal of the browser's storage is the page's to tell, once, where the player sees it;
// the game goes on with its files in memory.
void end_at_once(int) { park(); }

int sync_directory(const std::filesystem::path& dir) {
  (void)dir;
  ky_page_persist();
  return 0;
}

// The page's files are its own, with no other user and no links among them: the settings file
// is written anew under a name of its own and handed to the browser's storage.
int replace_file_whole(const std::filesystem::path& file, std::string_view bytes) {
  int error = 0;
  if (!open_regular_file(file, &error)) return error == EISDIR || error == ENODEV ? ENOENT : error;
  if (const int written = create_file_whole(file, bytes); written != 0) return written;
  return sync_directory(file.parent_path());
}

}  // namespace ky
