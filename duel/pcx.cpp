// pcx: the two-player Yleistieto game.
#include "duel/duel.hpp"
#include "quiz/duel_banks.hpp"

int main() { ky::run_duel_program("pcx", ky::duel_bank_yleistieto()); }
