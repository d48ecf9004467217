#include "launcher/packs.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "console/cp437.hpp"
#include "console/message_text.hpp"
#include "i18n/messages.hpp"
#include "launcher/options.hpp"
#include "platform/posix/launcher.hpp"
#include "pack/formats.hpp"
#include "pack/pack.hpp"
#include "quiz/duel_banks.hpp"
#include "quiz/topics.hpp"

namespace fs = std::filesystem;

namespace ky::launcher {

namespace {

// Each topic's two-player bank, in the order of the topic table.
const TopicBank& (*const k_duel_banks[])() = {
#define KY_TOPIC(key, menu_row, code, name, bank, program) duel_bank_##bank,
#include "quiz/topics.def"
#undef KY_TOPIC
};

// A name with neither a path nor a pack's ending finds NAME.toml in packs/ of the game
// directory first, then NAME.gift, .csv, .aiken, .txt and NAME there; anything else, and a
// name not found there, is the file named.
// The folders a pack's name is looked up in: the player's own packs/ of the game directory,
// then the machine's shared ones, where a teacher puts packs for every user of a shared
// desktop: kysymora/packs in each of the desktop's data folders ($XDG_DATA_DIRS, else
// /usr/local/share and /usr/share).
std::vector<fs::path> pack_folders(const GameDirOf& game_dir) {
  std::vector<fs::path> folders{game_dir() / "packs"};
  std::string data_dirs = environment_variable("XDG_DATA_DIRS");
  if (data_dirs.empty()) data_dirs = "/usr/local/share:/usr/share";
  for (std::size_t start = 0; start <= data_dirs.size();) {
    const std::size_t end = std::min(data_dirs.find(':', start), data_dirs.size());
    const fs::path dir(data_dirs.substr(start, end - start));
    // A relative entry would name a different folder from every working directory.
    if (dir.is_absolute()) folders.push_back(dir / "kysymora" / "packs");
    start = end + 1;
  }
  return folders;
}

// A file's name alone, "suomi.toml", is the file here when there is one, else the pack of
// that name in the pack folders: a teacher who saved it in packs/ and names it as the folder
// lists it finds it too.
fs::path find_pack(const std::string& file_or_name, const GameDirOf& game_dir) {
  std::error_code ec;
  const fs::path given(file_or_name);
  if (file_or_name.find('/') != std::string::npos) return given;
  // The endings of the formats a pack may be written in (pack/formats.hpp), TOML's first.
  static constexpr std::string_view k_endings[] = {".toml", ".gift", ".csv", ".aiken", ".txt"};
  const bool has_ending = std::any_of(std::begin(k_endings), std::end(k_endings),
                                      [&](std::string_view e) { return file_or_name.ends_with(e); });
  if (has_ending && fs::exists(fs::symlink_status(given, ec))) return given;
  for (const fs::path& packs : pack_folders(game_dir)) {
    for (const std::string_view ending : k_endings) {
      if (const fs::path candidate = packs / (file_or_name + std::string(ending)); fs::exists(candidate, ec)) return candidate;
    }
    if (fs::exists(packs / file_or_name, ec)) return packs / file_or_name;
  }
  return given;
}

bool no_such_file(const PackReading& reading) {
  return !reading.faults.empty() && reading.faults.front().kind == PackFaultKind::no_such_file;
}

// A name that finds no file, a directory or FIFO in a pack's place, or a file that cannot be
// opened: the command line is wrong, not the pack, and it is said as the launcher says so.
bool no_pack_file(const PackReading& reading) {
  if (reading.faults.empty()) return false;
  const PackFaultKind kind = reading.faults.front().kind;
  return kind == PackFaultKind::no_such_file || kind == PackFaultKind::not_a_file || kind == PackFaultKind::unreadable;
}

struct Checked {
  PackReading reading;
  std::string faults;  // as --check-pack lists them
};

int topic_of_pack(const PackTopics& topics, const std::string& file_or_name) {
  const auto found = topics.find(file_or_name);
  return found == topics.end() ? 0 : found->second;
}

Checked check(const std::string& file_or_name, const PackTopics& topics, const GameDirOf& game_dir) {
  const fs::path file = find_pack(file_or_name, game_dir);
  Checked c{read_pack_file(file, topic_of_pack(topics, file_or_name)), {}};
  if (no_such_file(c.reading) && file_or_name.find('/') == std::string::npos) {
    const std::vector<fs::path> folders = pack_folders(game_dir);
    std::string shared;
    for (std::size_t i = 1; i < folders.size(); ++i) shared += (i > 1 ? ", " : "") + folders[i].string();
    c.reading.faults.front().message =
        shared.empty() ? filled(tr("there is no such file, nor a pack of that name in %s"), folders.front().string())
                       : filled(tr("there is no such file, nor a pack of that name in %s or the shared folders %s"),
                                folders.front().string(), shared);
  }
  // A file that is no pack at all is a wrong command line, said without the label.
  c.faults = no_pack_file(c.reading) ? describe_faults(file.string(), c.reading.faults)
                                     : describe_errors(file.string(), c.reading.faults);
  return c;
}

// The options and the checker let through only menu keys that name a topic.
const Topic& topic_of(int menu_key) { return *topic_of_menu_key(built_in_topics(), menu_key); }

}  // namespace

fs::path found_pack(const std::string& file_or_name, const GameDirOf& game_dir) { return find_pack(file_or_name, game_dir); }

int check_packs(const std::vector<std::string>& files_or_names, const PackTopics& topics, const GameDirOf& game_dir) {
  int status = 0;
  for (const std::string& file_or_name : files_or_names) {
    const Checked c = check(file_or_name, topics, game_dir);
    const fs::path file = find_pack(file_or_name, game_dir);
    // A pack that is not there has no faults to list: that is a wrong command line, said as
    // the launcher says one, and the packs after it are checked still.
    if (no_pack_file(c.reading)) {
      std::fputs(("kysymora: " + c.faults).c_str(), stderr);
      status = 2;
      continue;
    }
    std::fputs(c.faults.c_str(), stdout);
    std::fputs(describe_warnings(file.string(), c.reading.warnings).c_str(), stdout);
    if (!c.reading.pack) {
      std::fputs(bad_pack_verdict(file.string(), c.reading.faults.size()).c_str(), stdout);
      status = std::max(status, 1);
      continue;
    }
    const Pack& pack = *c.reading.pack;
    const std::size_t count = pack.pool.size();
    const std::string pool =
        count > k_questions
            ? filled(tr_n("; %zu question, ten drawn at random for each game",
                          "; %zu questions, ten drawn at random for each game", count),
                     count)
            : "";
    const std::string good = filled(tr("%s: a good pack: \"%s\" in the place of topic %d, %s\n"), file.string(),
                                    utf8_from_cp437(pack.single.name), pack.menu_key,
                                    std::string(topic_of(pack.menu_key).name));
    // The pool's words stand before the line's end.
    std::fputs(shown_safely(good.substr(0, good.size() - 1) + pool + "\n").c_str(), stdout);
  }
  return status;
}

namespace {

// A pack written out, and what its format could not hold said on standard error.
int write_out(const PackContents& pack, const std::string& format) {
  std::vector<std::string> warnings;
  const std::string text = write_pack_as(format_named(format).value_or(PackFormat::toml), pack, warnings);
  // A format that holds nothing of the pack says why as the refusal.
  for (const std::string& w : warnings) {
    std::fputs(("kysymora: " + (text.empty() ? w : filled(tr("warning: %s"), w)) + "\n").c_str(), stderr);
  }
  if (text.empty()) return 2;
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int export_pack(int menu_key, const std::string& format) {
  const Topic& topic = topic_of(menu_key);
  const auto index = static_cast<std::size_t>(&topic - built_in_topics().data());
  const TopicBank& duel = k_duel_banks[index]();
  return write_out({menu_key, topic.bank, topic.bank->questions, duel.questions}, format);
}

int convert_pack(const std::string& file_or_name, const std::string& format, const PackTopics& topics,
                 const GameDirOf& game_dir) {
  const Checked c = check(file_or_name, topics, game_dir);
  const fs::path file = find_pack(file_or_name, game_dir);
  if (no_pack_file(c.reading)) {
    std::fputs(("kysymora: " + c.faults).c_str(), stderr);
    return 2;
  }
  std::fputs(c.faults.c_str(), stderr);
  std::fputs(describe_warnings(file.string(), c.reading.warnings).c_str(), stderr);
  if (!c.reading.pack) return 1;
  return write_out(contents_of(*c.reading.pack), format);
}

std::vector<std::string> checked_packs(const std::vector<std::string>& files_or_names, const PackTopics& topics,
                                       const GameDirOf& game_dir, std::vector<int>& topics_out) {
  std::vector<std::string> files;
  std::string faults;
  std::string warnings;
  std::vector<PackPlace> places;  // the good packs so far, all of one set
  for (const std::string& file_or_name : files_or_names) {
    const Checked c = check(file_or_name, topics, game_dir);
    faults += c.faults;
    if (!c.reading.pack) continue;
    const fs::path file = find_pack(file_or_name, game_dir);
    warnings += describe_warnings(file.string(), c.reading.warnings);
    places.push_back({file.string(), c.reading.pack->menu_key, 0});
    if (const PackPlacing placing = place_packs(built_in_topics(), places); !placing.faults.empty()) {
      fail(placing.faults.front());
    }
    std::error_code ec;
    topics_out.push_back(topic_of_pack(topics, file_or_name));
    files.push_back(fs::absolute(file, ec).string());
    if (ec) fail(filled(tr("cannot find the pack %s from here: %s"), file.string(), ec.message()));
    // The session lists the packs one a line.
    if (files.back().find('\n') != std::string::npos) {
      fail(filled(tr("a pack's path cannot hold a line break: %s"), file.string()));
    }
  }
  if (!faults.empty()) {
    std::fputs((faults + warnings).c_str(), stderr);
    fail(tr("nothing was started: the packs above have faults"));
  }
  // A good pack's warnings are said as the game starts, as --check-pack says them: a teacher
  // who plays a pack without checking it first learns of them too.
  std::fputs(warnings.c_str(), stderr);
  return files;
}

}  // namespace ky::launcher
