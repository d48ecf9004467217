// The main program's single-player banks, bank_maantieto() and so on, one for each row of
// quiz/topics.def, generated from quiz/topics/BANK.toml, and their lookup by topic code.
#pragma once

#include <string_view>

#include "quiz/question.hpp"

namespace ky {

#define KY_TOPIC(key, menu_row, code, name, bank, program) const TopicBank& bank_##bank();
#include "quiz/topics.def"
#undef KY_TOPIC

// The bank whose code is "urh", "maa", "atk" or "yle"; nothing for any other text.
const TopicBank* find_bank(std::string_view code);

}  // namespace ky
