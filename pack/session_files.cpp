// A pack's file read, and the session's pack files as the main program reads and checks them
// at its start: the part of the session's packs that needs the TOML reader.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "console/files.hpp"
#include "console/message_text.hpp"
#include "console/platform.hpp"
#include "i18n/messages.hpp"
#include "pack/pack.hpp"

namespace ky {

PackReading read_pack_file(const std::filesystem::path& file, int menu_key) {
  int error = 0;
  const std::optional<std::string> text = read_regular_file(file, k_largest_pack, &error);
  if (text) return read_pack_of_file(*text, {menu_key, file.filename().string()});
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return {nullptr, {{0, 0, tr("there is no such file"), PackFaultKind::no_such_file}}, {}};
    case ELOOP:
      return {nullptr, {{0, 0, tr("a link that leads round in a loop, never to a file"), PackFaultKind::unreadable}}, {}};
    case EISDIR:
    case ENODEV:
      return {nullptr, {{0, 0, tr("not a file but a directory or device"), PackFaultKind::not_a_file}}, {}};
    case EFBIG:
      return {nullptr, {{0, 0, tr("larger than a pack can be (1 MiB)"), PackFaultKind::too_large}}, {}};
    default:
      return {nullptr, {{0, 0, filled(tr("cannot be read: %s"), std::strerror(error)), PackFaultKind::unreadable}}, {}};
  }
}

std::vector<std::unique_ptr<Pack>> check_session_packs(std::string_view program, std::span<const Topic> topics) {
  const Session& session = program_services().session();
  std::vector<std::unique_ptr<Pack>> read;
  std::vector<PackPlace> places;
  std::string faults;
  std::string warnings;
  for (std::size_t i = 0; i < session.pack_files.size(); ++i) {
    const std::string& file = session.pack_files[i];
    PackReading r = read_pack_file(file, i < session.pack_topics.size() ? session.pack_topics[i] : 0);
    // As --check-pack lists them, for the page lists them in its place.
    if (!r.faults.empty()) faults += describe_errors(file, r.faults) + bad_pack_verdict(file, r.faults.size());
    warnings += describe_warnings(file, r.warnings);
    if (!r.pack) continue;
    places.push_back({file, r.pack->menu_key, i < session.pack_sets.size() ? session.pack_sets[i] : 0});
    read.push_back(std::move(r.pack));
  }
  const PackPlacing placing = place_packs(topics, places);
  for (const std::string& fault : placing.faults) faults += shown_safely(fault + "\n");
  if (!faults.empty()) refuse_session_packs(program, faults);
  std::vector<std::unique_ptr<Pack>> packs;
  std::vector<HandedPack> handed;
  for (const std::size_t i : placing.placed) {
    // Only a platform that hands the packs on gets their checked forms: the desktop makes none.
    if constexpr (k_platform_hands_on_packs) handed.push_back({places[i].file, checked_form(*read[i])});
    packs.push_back(std::move(read[i]));
  }
  if constexpr (k_platform_hands_on_packs) {
    program_services().hand_on_packs(handed);
    // The page has no launcher, which on the desktop says a good pack's warnings as the game
    // starts, as --check-pack says them: the page lists what its reader says here.
    std::fputs(warnings.c_str(), stderr);
  }
  return packs;
}

}  // namespace ky
