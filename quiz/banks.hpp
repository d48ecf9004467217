// The main program's four single-player banks and their lookup by topic code.
#pragma once

#include <string_view>

#include "quiz/question.hpp"

namespace ky {

const TopicBank& bank_urheilu();
const TopicBank& bank_maantieto();
const TopicBank& bank_tietotekniikka();
const TopicBank& bank_yleistieto();

// The bank whose code is "urh", "maa", "atk" or "yle"; nothing for any other text.
const TopicBank* find_bank(std::string_view code);

}  // namespace ky
