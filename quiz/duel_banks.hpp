// The two-player programs' banks, duel_bank_maantieto() and so on, one for each row of
// quiz/topics.def, generated from quiz/topics/BANK.toml: each two-player program links the one
// library of its own topic.
#pragma once

#include "quiz/question.hpp"

namespace ky {

#define KY_TOPIC(key, menu_row, code, name, bank, program) const TopicBank& duel_bank_##bank();
#include "quiz/topics.def"
#undef KY_TOPIC

}  // namespace ky
