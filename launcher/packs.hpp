// The launcher's side of question packs: finding a pack by file or name, checking it, writing
// a built-in topic as one, and the checked packs that the session hands to the programs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ky::launcher {

// The game directory, found only when a pack is named rather than given as a file.
using GameDirOf = std::function<std::filesystem::path()>;

// --check-pack: the faults of the pack on standard output, or a line that it is good; the
// exit status, 0 for a good pack and 1 for one with faults.
int check_pack(const std::string& file_or_name, const GameDirOf& game_dir);

// --export-pack: the built-in topic of that menu key (1-4) as a pack on standard output.
int export_pack(int menu_key);

// --pack: every pack checked, and their absolute paths for the session. A pack with faults,
// or two packs in one place, refuse the start: the same list as --check-pack, exit status 2.
std::vector<std::string> checked_packs(const std::vector<std::string>& files_or_names, const GameDirOf& game_dir);

}  // namespace ky::launcher
