// Files of the current directory, named in code page 437 and matched regardless of letter
// case, as the old file system did.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ky {

// The name as the file system spells it (UTF-8).
std::string fs_name(std::string_view cp437_name);
// Letter case folded the way the old file system compared names (a-z and the accented
// letters of the code page).
std::string fold_case(std::string_view cp437_name);
// The entry of the current directory whose name matches regardless of case.
std::optional<std::filesystem::path> find_file(std::string_view cp437_name);

// Durable writes, provided per platform.
// Writes the bytes to the path and flushes them to the disk; false on any failure.
bool write_durably(const std::filesystem::path& path, std::string_view bytes);
// Flushes a directory's entries (a rename in it) to the disk.
void sync_directory(const std::filesystem::path& dir);

}  // namespace ky
