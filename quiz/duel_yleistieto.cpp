/*
 * Builds the two-player bank once, on the first call, and gives the same object afterwards. Only
 * five question lines are set here; options and right answers come from the shared
 * yleistieto_bank.
 */
#include "quiz/bank_texts.hpp"
#include "quiz/duel_banks.hpp"

namespace ky {

// The two-player wording, as pcx has always shown it.
const TopicBank& duel_bank_yleistieto() {
  // The fields are named in the order YleistietoWording declares them, which designated
  // initialisers must keep.
  static const TopicBank bank = bank_texts::yleistieto_bank({
      .merita_line = "Mikä pankki syntyi silloin, kun KOP ja SYP yhdistyivät?"_cp,
      .helsingfors_line = "Mikä on Helsingin nimi ruotsiksi?"_cp,
      .kivi_line = "Kuka seuraavista oli romaanin Seitsemän veljestä kirjoittaja?"_cp,
      .digital_tv_line = "Minä vuonna tehtin 1.digitaalinen TV-lähetys?"_cp,
      .kysymora_line = "Missä kaupungissa Kysymora keksittiin?"_cp,
  });
  return bank;
}

}  // namespace ky
