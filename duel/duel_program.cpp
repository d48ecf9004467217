// A two-player program: the engine with the one bank that the build names (a row of
// quiz/topics.def), so that the program carries that bank alone.
#include "duel/duel.hpp"
#include "i18n/messages.hpp"
#include "quiz/duel_banks.hpp"

int main() {
  ky::set_up_messages(KY_LOCALE_DIRS);
  ky::run_duel_program(KY_DUEL_PROGRAM, ky::KY_DUEL_BANK());
}
