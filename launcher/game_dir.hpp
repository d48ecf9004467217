// Where the launcher finds the game it belongs to, and the game directory it prepares.
//
// The five programs keep their old rule: they live and run in one directory, the game
// directory, and find each other, the sounds and kyasetus.30 there by name. The launcher's
// own programs stay where they were installed (or built); a game directory holds links to
// them and its own copy of kyasetus.30, which is the player's and is never replaced.
//
// A directory the launcher makes is whole or absent: it is filled under a temporary name
// beside its place and renamed into place when complete, so that a launcher stopped halfway
// leaves no half-filled directory and twenty launchers starting at once all find a whole one.
// The per-user directory is the launcher's: every start points its links at the programs of
// the launcher that runs (after an upgrade, a moved build, from a second installation) and
// puts back what is missing. A directory named with --dir that holds files is the player's:
// it is used exactly as it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ky::launcher {

// The files of the game this launcher belongs to.
struct Installation {
  std::filesystem::path programs;   // kysf30.exe, the .dat programs, kyplay
  std::filesystem::path data;       // the sounds and the delivered kyasetus.30
  std::filesystem::path front_end;  // the front-end program kysymora-frontend
  std::filesystem::path class_server;  // kysymora-class
  std::filesystem::path web;           // the web folder the class server serves
  std::filesystem::path share;         // kysymora-share, a pack's link and QR code
};

// Found from the launcher's own place: installed (PREFIX/bin/kysymora beside
// PREFIX/lib/kysymora and PREFIX/share/kysymora) or in the build tree (build/kysymora
// beside build/game/). Nothing when neither is there.
std::optional<Installation> find_installation();

// $XDG_DATA_HOME/kysymora, else ~/.local/share/kysymora.
std::filesystem::path default_game_dir();

// Makes the game directory ready to play: fills a new or empty one, mends the per-user one
// (managed), leaves any other one as it is. Refuses with one line when it cannot.
void prepare_game_dir(const std::filesystem::path& dir, bool managed, const std::optional<Installation>& game);

// Refuses with one line, saying how to go on, a game directory that another user owns or may
// write: the programs are started and the files read from it by name, so whoever may change it
// chooses what this user runs. `dir` is looked at (the current directory once entered), `named`
// is the name the player knows it by.
void refuse_foreign_game_dir(const std::filesystem::path& dir, const std::filesystem::path& named);

// The names among the game directory's files that are missing or are links to nothing, in the
// order of the shipped files.
std::vector<std::string> missing_files(const std::filesystem::path& dir);

}  // namespace ky::launcher
