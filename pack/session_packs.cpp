#include <algorithm>
#include <cstdio>
#include <random>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/message_text.hpp"
#include "console/platform.hpp"
#include "i18n/messages.hpp"
#include "pack/pack.hpp"

namespace ky {

namespace {

// The faults on standard error and, as the window and the terminal show no standard error,
// on the screen too; then the program ends as one ends that cannot go on. The console is
// not on the stack, which a program's start keeps small.
[[noreturn]] void refuse(std::string_view program, const std::string& faults) {
  std::fputs(faults.c_str(), stderr);
  const std::unique_ptr<Device> device = open_device();
  // A window's or terminal's front end writes the notes on its standard error once it has
  // given the terminal back, where the list stays readable after the game has ended.
  for (std::size_t start = 0; start < faults.size();) {
    const std::size_t end = faults.find('\n', start);
    device->log_line(std::string_view(faults).substr(start, end - start));
    start = end + 1;
  }
  const auto con = std::make_unique<Console>(*device, program);
  // This screen is ours, not the game's: it speaks the player's language, and a fault longer
  // than a row goes on in the next at a word, where the game's own print would cut it.
  auto print_utf8 = [&](std::string_view utf8) {
    std::string line;
    for (std::size_t i = 0; i < utf8.size();) line += static_cast<char>(cp437_from_unicode(next_utf8(utf8, i)).value_or('?'));
    con->print(line);
  };
  constexpr std::size_t k_width = 79;  // a print that fills all 80 columns would leave a blank row
  for (std::size_t start = 0; start < faults.size();) {
    const std::size_t end = faults.find('\n', start);
    const std::string lines = wrapped_words(std::string_view(faults).substr(start, end - start), k_width, 0, "  ");
    for (std::size_t at = 0; at <= lines.size();) {
      const std::size_t line_end = std::min(lines.find('\n', at), lines.size());
      print_utf8(std::string_view(lines).substr(at, line_end - at));
      at = line_end + 1;
    }
    start = end + 1;
  }
  device->event("fatal Bad question pack");
  print_utf8(tr("Bad question pack"));
  print_utf8(tr("Hit any key to return to system"));
  con->wait_key();
  con->end_program(1);
}

}  // namespace

std::vector<std::unique_ptr<Pack>> read_session_packs(std::string_view program, std::span<const Topic> topics) {
  const Session& session = program_services().session();
  std::vector<std::unique_ptr<Pack>> read;
  std::vector<PackPlace> places;
  std::string faults;
  for (std::size_t i = 0; i < session.pack_files.size(); ++i) {
    const std::string& file = session.pack_files[i];
    PackReading r = read_pack_file(file);
    faults += describe_faults(file, r.faults);
    if (!r.pack) continue;
    places.push_back({file, r.pack->menu_key, i < session.pack_sets.size() ? session.pack_sets[i] : 0});
    read.push_back(std::move(r.pack));
  }
  const PackPlacing placing = place_packs(topics, places);
  for (const std::string& fault : placing.faults) faults += shown_safely(fault + "\n");
  if (!faults.empty()) refuse(program, faults);
  std::vector<std::unique_ptr<Pack>> packs;
  std::vector<std::pair<std::string, std::string>> checked;
  for (const std::size_t i : placing.placed) {
    checked.emplace_back(places[i].file, checked_form(*read[i]));
    packs.push_back(std::move(read[i]));
  }
  program_services().hand_on_checked_packs(checked);
  return packs;
}

QuestionDraw session_draw() {
  if (const std::optional<std::uint64_t> seed = program_services().session().seed) return QuestionDraw(*seed);
  std::random_device chance;
  return QuestionDraw((static_cast<std::uint64_t>(chance()) << 32) ^ chance());
}

}  // namespace ky
