// The two-player programs' banks: each program links the one library of its own topic.
#pragma once

#include "quiz/question.hpp"

namespace ky {

const TopicBank& duel_bank_maantieto();       // vastaus
const TopicBank& duel_bank_urheilu();         // kysymys
const TopicBank& duel_bank_tietotekniikka();  // sound
const TopicBank& duel_bank_yleistieto();      // pcx

}  // namespace ky
