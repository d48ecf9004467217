#include <cstdio>

#include "console/program_services.hpp"
#include "pack/pack.hpp"

namespace ky {

std::vector<std::unique_ptr<Pack>> read_session_packs() {
  std::vector<std::unique_ptr<Pack>> packs;
  std::string faults;
  for (const std::string& file : program_services().session().pack_files) {
    PackReading r = read_pack_file(file);
    faults += describe_faults(file, r.faults);
    if (r.pack) packs.push_back(std::move(r.pack));
  }
  if (faults.empty()) return packs;
  std::fputs(faults.c_str(), stderr);
  program_services().end_program(1);
  throw ProgramLeft{1};  // where ending the program returns (see console/program_services.hpp)
}

}  // namespace ky
