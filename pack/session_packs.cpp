#include <algorithm>
#include <cstdio>
#include <random>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/message_text.hpp"
#include "console/platform.hpp"
#include "console/text.hpp"
#include "i18n/messages.hpp"
#include "pack/pack.hpp"

namespace ky {

// The faults on standard error and, as the window and the terminal show no standard error,
// on the screen too; then the program ends as one ends that cannot go on. The console is
// not on the stack, which a program's start keeps small.
void refuse_session_packs(std::string_view program, const std::string& faults) {
  std::fputs(faults.c_str(), stderr);
  const std::unique_ptr<Device> device = open_device();
  // A window's or terminal's front end writes the notes on its standard error once it has
  // given the terminal back, where the list stays readable after the game has ended.
  for (const std::string_view line : split_lines(faults)) device->log_line(line);
  const auto con = std::make_unique<Console>(*device, program);
  // This screen is ours, not the game's: it speaks the player's language, and a fault longer
  // than a row goes on in the next at a word, where the game's own print would cut it.
  auto print_utf8 = [&](std::string_view utf8) {
    std::string line;
    for (std::size_t i = 0; i < utf8.size();) line += static_cast<char>(cp437_from_unicode(next_utf8(utf8, i)).value_or('?'));
    con->print(line);
  };
  constexpr std::size_t k_width = 79;  // a print that fills all 80 columns would leave a blank row
  for (const std::string_view fault : split_lines(faults)) {
    const std::string rows = wrapped_words(fault, k_width, 0, "  ");
    for (const std::string_view row : split_lines(rows)) print_utf8(row);
  }
  device->event("fatal Bad question pack");
  print_utf8(tr("Bad question pack"));
  print_utf8(tr("Hit any key to return to system"));
  con->wait_key();
  con->end_program(1);
}

std::vector<std::unique_ptr<Pack>> read_session_packs(std::string_view program, std::span<const Topic> topics) {
  // On the desktop every program reads and checks the files itself. The page hands its programs
  // the packs its reader read instead, and they leave the TOML reader out, as this branch is
  // the only one they compile.
  if constexpr (!k_platform_hands_on_packs) {
    return check_session_packs(program, topics);
  } else {
    std::vector<std::unique_ptr<Pack>> packs;
    std::string faults;
    for (const HandedPack& handed : program_services().handed_packs()) {
      std::unique_ptr<Pack> pack = read_checked_form(handed.form);
      if (!pack) {
        faults += describe_faults(handed.file, {{0, 0, tr("not a pack as the main program checked it"), PackFaultKind::text}});
      }
      packs.push_back(std::move(pack));
    }
    if (!faults.empty()) refuse_session_packs(program, faults);
    return packs;
  }
}

QuestionDraw session_draw() {
  if (const std::optional<std::uint64_t> seed = program_services().session().seed) return QuestionDraw(*seed);
  std::random_device chance;
  return QuestionDraw((static_cast<std::uint64_t>(chance()) << 32) ^ chance());
}

}  // namespace ky
