// kysf30: the main program.
#include "i18n/messages.hpp"
#include "main/program.hpp"

int main() {
  // Only what the system says around the game (a pack's faults) follows the player's
  // language; the screens are the old program's.
  ky::set_up_messages(KY_LOCALE_DIRS);
  // The packs as the platform has them: read and checked here on the desktop, handed on in the
  // page by the twin that reads them (kysf30_toml.cpp).
  ky::run_kysf30(ky::read_session_packs);
}
