#include "launcher/game_dir.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "console/cp437.hpp"
#include "console/files.hpp"
#include "i18n/messages.hpp"
#include "launcher/options.hpp"
#include "platform/posix/launcher.hpp"

namespace fs = std::filesystem;

namespace ky::launcher {

namespace {

enum class Kind { game, tool, data };
enum class How { link, copy };

struct ShippedFile {
  const char* name;
  Kind kind;
  How how;
};

// Everything a game directory holds as shipped, the rows of dist/shipped.def with the topic
// table's two-player programs among them.
constexpr ShippedFile k_shipped[] = {
#define KY_SHIPPED(name, kind, how) {name, Kind::kind, How::how},
#define KY_TOPIC(key, menu_row, code, name, bank, program) KY_SHIPPED(#program ".dat", game, link)
#include "dist/shipped.def"
#undef KY_TOPIC
#undef KY_SHIPPED
};

fs::path source_of(const ShippedFile& file, const Installation& game) {
  return (file.kind == Kind::data ? game.data : game.programs) / file.name;
}

std::string fold(const std::string& utf8_name) {
  const auto cp = cp437_from_utf8(utf8_name);
  return cp ? fold_case(*cp) : utf8_name;
}

// The directory's names by their folded form: the programs find their files regardless of
// case, so "KYASETUS.30" is the settings file as much as "kyasetus.30" is.
std::map<std::string, std::string> names_by_folded(const fs::path& dir) {
  std::map<std::string, std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    names.emplace(fold(name), name);
  }
  return names;
}

// What a launcher ended halfway (killed, the machine stopped) leaves of its temporary names:
// ".DIR.new-PID-XXXXXX" folders beside the game directory (".DIR.new-XXXXXX" from an older
// launcher), ".NAME.PID-N" entries in it. The next start removes those that are over a minute
// old and whose launcher is gone; and only names of exactly that form, entries of this user's,
// in a folder that nobody else may change (where a name could be swapped for another between
// the look and the removal). A folder is removed only when it holds shipped files alone.
constexpr auto k_leftover_age = std::chrono::minutes(1);

bool digits(std::string_view text, std::size_t most) {
  return !text.empty() && text.size() <= most && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// mkdtemp's six letters and digits.
bool temp_letters(std::string_view text) {
  constexpr std::string_view k_letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  return text.size() == 6 && text.find_first_not_of(k_letters) == std::string_view::npos;
}

// Whether the entry is this user's, of the kind wanted, old enough, and its launcher (by the
// number in its name, where it has one) gone.
bool is_leftover(const fs::path& entry, std::string_view pid, bool directory) {
  struct stat st {};
  if (::lstat(entry.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return false;
  if (directory ? !S_ISDIR(st.st_mode) : !(S_ISLNK(st.st_mode) || S_ISREG(st.st_mode))) return false;
  if (!pid.empty() && process_is_running(std::strtol(std::string(pid).c_str(), nullptr, 10))) return false;
  const auto modified = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
  return std::chrono::system_clock::now() - modified > k_leftover_age;
}

bool is_shipped_name(const std::string& name) {
  return std::any_of(std::begin(k_shipped), std::end(k_shipped), [&](const ShippedFile& f) { return name == f.name; });
}

// A half-filled folder: its shipped files, each this user's, then the folder itself.
void remove_half_filled(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (!is_shipped_name(it->path().filename().string()) || ::lstat(it->path().c_str(), &st) != 0 ||
        st.st_uid != ::geteuid() || S_ISDIR(st.st_mode)) {
      return;
    }
    entries.push_back(it->path());
  }
  if (ec) return;
  for (const fs::path& entry : entries) fs::remove(entry, ec);
  fs::remove(folder, ec);
}

bool ours_alone(const fs::path& folder) {
  const DirectoryOthers others = others_of_directory(folder);
  return others.error == 0 && others.owner.empty() && !others.may_write;
}

void remove_leftovers(const fs::path& dir) {
  std::error_code ec;
  const fs::path parent = dir.has_parent_path() ? dir.parent_path() : fs::path(".");
  const std::string new_prefix = "." + dir.filename().string() + ".new-";
  const bool parent_ours = ours_alone(parent);
  for (fs::directory_iterator it(parent, ec), end; parent_ours && !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(new_prefix)) continue;
    const std::string_view rest = std::string_view(name).substr(new_prefix.size());
    const std::size_t dash = rest.find('-');
    const std::string_view pid = dash == std::string_view::npos ? std::string_view() : rest.substr(0, dash);
    const bool exact = dash == std::string_view::npos ? temp_letters(rest) : digits(pid, 9) && temp_letters(rest.substr(dash + 1));
    if (exact && is_leftover(it->path(), pid, true)) remove_half_filled(it->path());
  }
  if (!fs::is_directory(fs::symlink_status(dir, ec)) || !ours_alone(dir)) return;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (const ShippedFile& file : k_shipped) {
      const std::string prefix = "." + std::string(file.name) + ".";
      if (!name.starts_with(prefix)) continue;
      const std::string_view rest = std::string_view(name).substr(prefix.size());
      const std::size_t dash = rest.find('-');
      if (dash == std::string_view::npos || !digits(rest.substr(0, dash), 9) || !digits(rest.substr(dash + 1), 2)) continue;
      std::error_code remove_ec;
      if (is_leftover(it->path(), rest.substr(0, dash), false)) fs::remove(it->path(), remove_ec);
    }
  }
}

// Why placing a file at `path` failed when every temporary name beside it was taken, which
// errno cannot say.
std::string all_names_taken(const fs::path& path) {
  return filled(tr("every temporary name for it is taken (.%s.%d-0 to -99)"), path.filename().string(),
                static_cast<int>(::getpid()));
}

std::string why(int error) { return std::strerror(error); }

// A unique name beside `path` for a file being made, hidden from the player.
fs::path temporary_name(const fs::path& path, int attempt) {
  return path.parent_path() /
         ("." + path.filename().string() + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt));
}

// Puts a link at `path` to `target`, replacing a link that is there in one step. Empty, or
// why it failed.
std::string place_link(const fs::path& target, const fs::path& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path temp = temporary_name(path, attempt);
    if (::symlink(target.c_str(), temp.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return why(errno);
    }
    if (::rename(temp.c_str(), path.c_str()) == 0) return {};
    const int err = errno;
    ::unlink(temp.c_str());
    return why(err);
  }
  return all_names_taken(path);
}

// Copies `source` to `path` unless something is there by then: an existing settings file is
// never replaced, even one that a running game has just written. Empty, or why it failed.
std::string place_copy(const fs::path& source, const fs::path& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path temp = temporary_name(path, attempt);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(temp, ec))) continue;
    if (!fs::copy_file(source, temp, ec)) return ec.message();
    const bool placed = ::link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST;
    const int err = errno;
    ::unlink(temp.c_str());
    return placed ? std::string() : why(err);
  }
  return all_names_taken(path);
}

// Fills `dir` with the shipped files. Empty, or the name of the first that failed and why.
std::string fill(const fs::path& dir, const Installation& game) {
  for (const ShippedFile& file : k_shipped) {
    const fs::path source = source_of(file, game);
    const fs::path target = dir / file.name;
    std::string error;
    if (file.how == How::link) {
      if (::symlink(source.c_str(), target.c_str()) != 0) error = why(errno);
    } else {
      error = place_copy(source, target);
    }
    if (!error.empty()) return std::string(file.name) + ": " + error;
  }
  return {};
}

// An empty directory, or a link to one.
bool is_empty_directory(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir, ec) && fs::is_empty(dir, ec) && !ec;
}

[[noreturn]] void fail_no_installation() {
  fail(tr("cannot find the game's programs beside this launcher (see kysymora(6), FILES)"));
}

// Makes a whole new game directory at `dir`, which is absent or an empty directory. Another
// launcher may be doing the same at this moment: whichever renames first wins, and the others
// use its directory.
void make_game_dir(const fs::path& dir, const Installation& game) {
  const fs::path parent = dir.has_parent_path() ? dir.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) fail(filled(tr("cannot create the game directory %s: %s"), dir.string(), ec.message()));
  std::string pattern =
      (parent / ("." + dir.filename().string() + ".new-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    fail(filled(tr("cannot create the game directory %s: %s"), dir.string(), std::strerror(errno)));
  }
  const fs::path temp = pattern;
  if (fs::is_symlink(fs::symlink_status(dir, ec))) {
    // A link to an empty directory elsewhere stays a link: filled where it points.
    fs::remove(temp, ec);
    if (const std::string failed = fill(dir, game); !failed.empty()) {
      fail(filled(tr("cannot fill the game directory %s: %s"), dir.string(), failed));
    }
    return;
  }
  auto give_up = [&](const std::string& why) {
    fs::remove_all(temp, ec);
    fail(filled(tr("cannot fill the game directory %s: %s"), dir.string(), why));
  };
  if (const std::string failed = fill(temp, game); !failed.empty()) give_up(failed);
  // mkdtemp made it private; it gets the modes of a directory made the usual way, or those
  // of the empty directory it takes the place of.
  struct stat st {};
  mode_t mode = 0;
  if (::lstat(dir.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0777 & ~mask;
  }
  ::chmod(temp.c_str(), mode);
  if (::rename(temp.c_str(), dir.c_str()) == 0) return;
  const int err = errno;
  fs::remove_all(temp, ec);
  if (err == ENOTEMPTY || err == EEXIST) return;  // another launcher was first: its directory is whole
  if (is_empty_directory(dir)) {
    // An empty directory that cannot be replaced (a mount point, a parent that the player may
    // not write): filled where it is.
    if (const std::string failed = fill(dir, game); !failed.empty()) {
      fail(filled(tr("cannot fill the game directory %s: %s"), dir.string(), failed));
    }
    return;
  }
  fail(filled(tr("cannot create the game directory %s: %s"), dir.string(), std::strerror(err)));
}

// Points the per-user directory's links at this launcher's files and puts back what is
// missing. A file that is not a link is the player's and stays; so does any kyasetus.30.
void mend_game_dir(const fs::path& dir, const Installation& game) {
  const std::map<std::string, std::string> names = names_by_folded(dir);
  for (const ShippedFile& file : k_shipped) {
    const fs::path source = source_of(file, game);
    const auto found = names.find(fold(file.name));
    const fs::path path = dir / (found != names.end() ? found->second : std::string(file.name));
    std::string error;
    if (file.how == How::copy) {
      if (found == names.end()) error = place_copy(source, path);
    } else if (found == names.end()) {
      error = place_link(source, path);
    } else {
      std::error_code ec;
      if (!fs::is_symlink(fs::symlink_status(path, ec))) continue;
      if (fs::read_symlink(path, ec) == source) continue;
      error = place_link(source, path);
    }
    if (!error.empty()) {
      fail(filled(tr("cannot mend the game directory %s: %s: %s"), dir.string(), file.name, error));
    }
  }
}

}  // namespace

std::optional<Installation> find_installation() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  const fs::path here = self.parent_path();
  if (const fs::path programs = (here / KY_PROGRAMS_FROM_LAUNCHER).lexically_normal();
      fs::is_directory(programs, ec)) {
    const fs::path data = (here / KY_DATA_FROM_LAUNCHER).lexically_normal();
    return Installation{programs, data, programs / "kysymora-frontend", programs / "kysymora-class", data / "web",
                        programs / "kysymora-share"};
  }
  if (fs::is_directory(here / "game", ec)) {
    return Installation{here / "game", here / "game", here / "kysymora-frontend", here / "kysymora-class", here / "web/site",
                        here / "kysymora-share"};
  }
  return std::nullopt;
}

fs::path default_game_dir() {
  if (const std::string xdg = environment_variable("XDG_DATA_HOME"); xdg.rfind('/', 0) == 0) return fs::path(xdg) / "kysymora";
  // A relative one would name a different directory from every working directory.
  if (const std::string home = environment_variable("HOME"); home.rfind('/', 0) == 0) return fs::path(home) / ".local/share/kysymora";
  fail(tr("neither XDG_DATA_HOME nor HOME is set to an absolute path; name the game directory with --dir"));
}

namespace {

// A path as the shell takes it whole: in single quotes, each quote of its own closed, escaped
// and opened again.
std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The folder that --pack NAME looks in, made with the game directory, with a word on what
// goes there for a teacher who finds it. Its commands work from any directory: the export
// names this folder, and a game directory other than the player's own is named with --dir.
std::string packs_readme(const fs::path& dir, bool managed) {
  const std::string packs = (fs::absolute(dir) / "packs").lexically_normal().string();
  const std::string dir_option = managed ? "" : " --dir " + shell_quoted(fs::absolute(dir).lexically_normal().string());
  return "Omat kysymyspaketit / your own question packs\n"
         "\n"
         "Tallenna tähän omat kysymyspakettisi nimellä NIMI.toml (UTF-8-muotoinen TOML).\n"
         "  Aloita valmiista aiheesta:  kysymora --export-pack 1 > " + shell_quoted(packs + "/NIMI.toml") + "\n"
         "  Tarkista:                   kysymora" + dir_option + " --check-pack NIMI\n"
         "  Pelaa:                      kysymora" + dir_option + " --pack NIMI\n"
         "Kentät ja rajat: man kysymora, kohta KYSYMYSPAKETIT (suomenkielinen ohje, kun\n"
         "kieliasetus on suomi; muuten englanninkielisen ohjeen kohta QUESTION PACKS).\n"
         "\n"
         "Save your question packs here as NAME.toml (UTF-8 TOML).\n"
         "  Start from a topic of the game:  kysymora --export-pack 1 > " + shell_quoted(packs + "/NAME.toml") + "\n"
         "  Check:                           kysymora" + dir_option + " --check-pack NAME\n"
         "  Play:                            kysymora" + dir_option + " --pack NAME\n"
         "The fields and their limits: man kysymora, section QUESTION PACKS.\n";
}

void make_packs_dir(const fs::path& dir, bool managed) {
  const fs::path packs = dir / "packs";
  std::error_code ec;
  fs::create_directory(packs, ec);
  if (ec) fail(filled(tr("cannot create %s: %s"), packs.string(), ec.message()));
  std::FILE* f = std::fopen((packs / "LUEMINUT.txt").c_str(), "wx");
  if (f == nullptr) return;  // one of the player's own stays as it is
  const std::string readme = packs_readme(dir, managed);
  const bool written = std::fwrite(readme.data(), 1, readme.size(), f) == readme.size();
  if (std::fclose(f) != 0 || !written) fail(filled(tr("cannot write %s"), (packs / "LUEMINUT.txt").string()));
}

}  // namespace

void refuse_foreign_game_dir(const fs::path& dir, const fs::path& named) {
  const DirectoryOthers others = others_of_directory(dir);
  if (!others.owner.empty()) {
    fail(filled(tr("the game directory %s belongs to %s, not to you (%s): play in a directory of your own "
                   "with --dir GAMEDIR, or start the game as %s"),
                named.string(), others.owner, user_name(), others.owner));
  }
  if (others.may_write) {
    fail(filled(tr("others than you may write in the game directory %s: take that right away with chmod go-w "
                   "%s, or play in a directory of your own with --dir GAMEDIR"),
                named.string(), named.string()));
  }
}

void prepare_game_dir(const fs::path& dir, bool managed, const std::optional<Installation>& game) {
  std::error_code ec;
  // Nothing is made, mended or removed in somebody else's directory.
  if (fs::exists(dir, ec)) refuse_foreign_game_dir(dir, dir);
  remove_leftovers(dir);
  if (managed && dir.has_parent_path() && !fs::exists(dir.parent_path(), ec)) {
    // The data directory of the desktop's conventions, private when we make it.
    if (fs::create_directories(dir.parent_path(), ec)) fs::permissions(dir.parent_path(), fs::perms::owner_all, ec);
    if (ec) fail(filled(tr("cannot create the data directory %s: %s"), dir.parent_path().string(), ec.message()));
  }
  const bool absent = !fs::exists(fs::symlink_status(dir, ec));
  if (absent || is_empty_directory(dir)) {
    if (!game) fail_no_installation();
    make_game_dir(dir, *game);
    make_packs_dir(dir, managed);
  }
  if (managed && fs::is_directory(dir, ec)) {
    if (!game) fail_no_installation();
    mend_game_dir(dir, *game);
  }
}

std::vector<std::string> missing_files(const fs::path& dir) {
  const std::map<std::string, std::string> names = names_by_folded(dir);
  std::vector<std::string> missing;
  for (const ShippedFile& file : k_shipped) {
    const auto found = names.find(fold(file.name));
    std::error_code ec;
    if (found == names.end() || !fs::exists(dir / found->second, ec)) missing.emplace_back(file.name);
  }
  return missing;
}

}  // namespace ky::launcher
