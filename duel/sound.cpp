// sound: the two-player Tietotekniikka game.
#include "duel/duel.hpp"
#include "quiz/duel_banks.hpp"

int main() { ky::run_duel_program("sound", ky::duel_bank_tietotekniikka()); }
