// Files of the current directory, named in code page 437 and matched regardless of letter
// case, as the old file system did.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/item_reader.hpp"

namespace ky {

// The name as the file system spells it (UTF-8).
std::string fs_name(std::string_view cp437_name);
// Letter case folded the way the old file system compared names (a-z and the accented
// letters of the code page).
std::string fold_case(std::string_view cp437_name);
// The entry of the directory (the current one when empty) whose name matches regardless of
// case, as dir / its name.
std::optional<std::filesystem::path> find_file(std::string_view cp437_name, const std::filesystem::path& dir = {});

// File services, provided per platform.
// A regular file opened for reading; nothing when it cannot be opened or is anything else
// (a directory, a FIFO, a device), which is refused without waiting for a writer. Then
// *error, where given, says why: the errno of the open, EISDIR for a directory, ENODEV for
// anything else that is not a regular file.
std::unique_ptr<ByteSource> open_regular_file(const std::filesystem::path& file, int* error = nullptr);
// A regular file read whole, when it opens, reads and holds at most max_bytes; else nothing,
// and *error as for open_regular_file, the errno of a read that failed, or EFBIG.
std::optional<std::string> read_regular_file(const std::filesystem::path& file, std::size_t max_bytes,
                                             int* error = nullptr);
// Replaces a regular file whole with the bytes: a new file is written beside it under a name
// of its own, flushed to the disk and renamed over it, so that a reader at any moment finds
// the old file or the new one, and two writers at once never meet. The file keeps its
// permission bits; a link is written through to the file it points at, and stays a link. A
// file that nobody may write is refused. Gives 0, or the errno of what failed (ENOENT when
// the file is missing or not a regular file); nothing is left behind on a failure, but for
// a rename that the directory's flush could not make last.
int replace_file_whole(const std::filesystem::path& file, std::string_view bytes);
// Writes a file of the run's own (a shot, a picture) whole: under a temporary name beside it,
// renamed into place. Whatever stood at the name, a link planted by somebody else among it,
// is replaced and never written through; a name that another user's entry holds in a sticky
// folder is refused by the rename. Gives 0, or the errno of what failed; nothing is left
// behind on a failure.
int create_file_whole(const std::filesystem::path& file, std::string_view bytes);
// A file of the run's own opened to add to its end (events.log), created when missing. A link
// at its name is not followed, and anything but a regular file of this user's is refused
// (EACCES, ENODEV). Nothing, with *error, when it cannot be opened.
std::FILE* open_own_file_for_append(const std::filesystem::path& file, int* error);
// A file of the run's own started anew to be written as it goes (the record of a game's keys):
// made where nothing stands, as F12's pictures are, or else a regular file of this user's
// emptied. A link at the name is never followed (ELOOP); a FIFO or a device is refused at once,
// without waiting for a reader (ENODEV), and so is a directory (EISDIR) and another user's file
// (EACCES). Nothing, with *error, when it cannot be opened.
std::FILE* open_own_file_anew(const std::filesystem::path& file, int* error);
// Why open_own_file_anew refused, in words for a person.
std::string own_file_refusal(int error);
// Makes a directory's entries (a rename in it) last: flushed to the disk, or to whatever
// storage the platform keeps its files in. Gives 0, or the errno of what failed.
int sync_directory(const std::filesystem::path& dir);
// The fatal error of a write that failed with the errno.
std::string_view write_error_message(int error);

}  // namespace ky
