// kysymys: the two-player Urheilu game.
#include "duel/duel.hpp"
#include "quiz/duel_banks.hpp"

int main() { ky::run_duel_program("kysymys", ky::duel_bank_urheilu()); }
