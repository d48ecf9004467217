// What the launcher needs of the desktop around it: the environment it reads and hands on,
// its terminal, its change into the game directory and the start of what it becomes. The
// launcher is the desktop's alone (a page prepares its game directory itself), but its logic
// reads the same without these calls in it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ky {

// The value of an environment variable, or empty when it is unset.
std::string environment_variable(const char* name);
// Sets an environment variable for the programs this process becomes, unless it is set.
void set_environment_default(const char* name, const char* value);
// Whether standard input and output are both a terminal.
bool standard_streams_are_terminal();
// Whether something feeds standard input and takes standard output that is no person at a
// terminal: input from a pipe or a file, output to no terminal.
bool standard_streams_are_a_script();
// Whether the file may be run by this user.
bool is_executable(const std::filesystem::path& file);
// Makes the directory this process's current one: 0, or the errno of why not.
int enter_directory(const std::filesystem::path& dir);
// Whether a process of that number runs (also one of another user's).
bool process_is_running(long pid);
// Who besides this user may change a directory: the owner's name where another user owns it,
// and whether others may write it (everybody, or a group that is not this user's own alone).
struct DirectoryOthers {
  int error = 0;      // the errno of why it could not be looked at, else 0
  std::string owner;  // the owning user's name (or number) where that is not this user
  bool may_write = false;
};
DirectoryOthers others_of_directory(const std::filesystem::path& dir);
// The name of the user this process runs as (or its number).
std::string user_name();
// Replaces this process by the program argv[0] with the arguments: returns only when it
// could not be started, with the errno of why not.
int become_program(const std::vector<std::string>& argv);

}  // namespace ky
