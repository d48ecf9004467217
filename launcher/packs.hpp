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

// --check-pack, once or more: each pack's faults and warnings on standard output, or a line
// that it is good. The exit status: 2 when a pack cannot be read at all (no such file), else
// 1 when any pack has faults, else 0; warnings alone leave it 0.
int check_packs(const std::vector<std::string>& files_or_names, const GameDirOf& game_dir);

// --export-pack: the built-in topic of that menu key (1-4) as a pack on standard output.
int export_pack(int menu_key);

// --pack: every pack checked, and their absolute paths for the session. A pack with faults,
// or two packs in one place, refuse the start: the same list as --check-pack, exit status 2.
std::vector<std::string> checked_packs(const std::vector<std::string>& files_or_names, const GameDirOf& game_dir);

}  // namespace ky::launcher
