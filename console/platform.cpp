/*
 * Hands out the installed program services, or the platform's own while none are installed, and
 * ends a program through them.
 */
#include "console/platform.hpp"

namespace ky {

namespace {
ProgramServices* installed = nullptr;
}

ProgramServices& program_services() { return installed ? *installed : platform_program_services(); }

// Keeps only the address, so the services must outlive their use.
void install_program_services(ProgramServices& services) { installed = &services; }

void leave_program(int status) {
  program_services().end_program(status);
  throw ProgramLeft{status};
}

}  // namespace ky
