// The launcher's side of question packs: finding a pack by file or name, checking it, writing
// a built-in topic as one, and the checked packs that the session hands to the programs.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ky::launcher {

// The game directory, found only when a pack is named rather than given as a file.
using GameDirOf = std::function<std::filesystem::path()>;

// The --topic of each pack that was given one, by the FILE or NAME as given.
using PackTopics = std::map<std::string, int>;

// A pack's file by its FILE or NAME, as --pack finds it.
std::filesystem::path found_pack(const std::string& file_or_name, const GameDirOf& game_dir);

// --check-pack, once or more: each pack's faults and warnings on standard output, or a line
// that it is good. The exit status: 2 when a pack cannot be read at all (no such file), else
// 1 when any pack has faults, else 0; warnings alone leave it 0.
int check_packs(const std::vector<std::string>& files_or_names, const PackTopics& topics, const GameDirOf& game_dir);

// --export-pack: the built-in topic of that menu key (1-4) as a pack on standard output, in
// the format named ("toml" when empty); what the format cannot hold is named on standard error.
int export_pack(int menu_key, const std::string& format);

// --convert-pack: a pack of any format, checked, in another format on standard output (TOML
// when `format` is empty). A pack with faults is not written: its faults are listed, status 1.
int convert_pack(const std::string& file_or_name, const std::string& format, const PackTopics& topics,
                 const GameDirOf& game_dir);

// --pack: every pack checked, and their absolute paths for the session. A pack with faults,
// or two packs in one place, refuse the start: the same list as --check-pack, exit status 2.
// Each pack's --topic, in the same order, goes into `topics_out`.
std::vector<std::string> checked_packs(const std::vector<std::string>& files_or_names, const PackTopics& topics,
                                       const GameDirOf& game_dir, std::vector<int>& topics_out);

}  // namespace ky::launcher
