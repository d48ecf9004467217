// The main program's single-player banks, bank_maantieto() and so on, one for each row of
// quiz/topics.def, generated from quiz/topics/BANK.toml.
#pragma once

#include "quiz/question.hpp"

namespace ky {

#define KY_TOPIC(key, menu_row, code, name, bank, program) const TopicBank& bank_##bank();
#include "quiz/topics.def"
#undef KY_TOPIC

}  // namespace ky
