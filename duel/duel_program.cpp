// A two-player program: the engine with the one bank that the build names (a row of
// quiz/topics.def), so that the program carries that bank alone.
#include "duel/duel.hpp"
#include "quiz/duel_banks.hpp"

int main() { ky::run_duel_program(KY_DUEL_PROGRAM, ky::KY_DUEL_BANK()); }
