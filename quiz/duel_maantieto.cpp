#include "quiz/bank_texts.hpp"
#include "quiz/duel_banks.hpp"

namespace ky {

// Worded exactly as the single-player bank.
const TopicBank& duel_bank_maantieto() {
  static const TopicBank bank = bank_texts::maantieto_bank();
  return bank;
}

}  // namespace ky
