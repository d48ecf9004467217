// vastaus: the two-player Maantieto game.
#include "duel/duel.hpp"
#include "quiz/duel_banks.hpp"

int main() { ky::run_duel_program("vastaus", ky::duel_bank_maantieto()); }
