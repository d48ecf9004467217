#include <cstdio>

#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/program_services.hpp"
#include "pack/pack.hpp"

namespace ky {

std::vector<std::unique_ptr<Pack>> read_session_packs(std::string_view program) {
  std::vector<std::unique_ptr<Pack>> packs;
  std::string faults;
  for (const std::string& file : program_services().session().pack_files) {
    PackReading r = read_pack_file(file);
    faults += describe_faults(file, r.faults);
    if (r.pack) packs.push_back(std::move(r.pack));
  }
  if (faults.empty()) return packs;
  std::fputs(faults.c_str(), stderr);
  // The window and the terminal show no standard error: the list stands on the screen too,
  // and the program ends as one ends that cannot go on.
  auto device = open_device(program);
  Console con(*device, program);
  for (std::size_t start = 0; start < faults.size();) {
    const std::size_t end = faults.find('\n', start);
    std::string line;
    const std::string_view utf8 = std::string_view(faults).substr(start, end - start);
    for (std::size_t i = 0; i < utf8.size();) line += static_cast<char>(cp437_from_unicode(next_utf8(utf8, i)).value_or('?'));
    con.print(line);
    start = end + 1;
  }
  con.fatal("Bad question pack");
}

}  // namespace ky
