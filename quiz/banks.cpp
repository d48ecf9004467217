/*
 * Holds the single-player banks, each a static inside its function: built from the shared texts on
 * the first call and given by reference afterwards, valid until the program ends. Two of them add
 * this program's own wording. find_bank reaches a bank through the table of topics instead of by
 * name.
 */
#include "quiz/banks.hpp"

#include "quiz/bank_texts.hpp"
#include "quiz/topics.hpp"

namespace ky {

const TopicBank& bank_urheilu() {
  // The wording itself is a temporary that ends with this statement; the literals its views point
  // to live on.
  static const TopicBank bank = bank_texts::urheilu_bank({
      .count_hint = "Vastaa numeroin.",
      .uefa_shown_answer = "UEFA",
      .formula_lines = {"Kuka voitti 1. Formula 1 -maailmanmestaruutensa vuonna 1998?"},
      .mile_lines = {"Mikä on 1. alle neljän minuutin mailin juosseen miehen sukunimi?"_cp},
  });
  return bank;
}

const TopicBank& bank_maantieto() {
  static const TopicBank bank = bank_texts::maantieto_bank();
  return bank;
}

const TopicBank& bank_tietotekniikka() {
  static const TopicBank bank = bank_texts::tietotekniikka_bank();
  return bank;
}

const TopicBank& bank_yleistieto() {
  static const TopicBank bank = bank_texts::yleistieto_bank({
      .merita_line = "Mikä pankki syntyi silloin kun KOP ja SYP yhdistyivät?"_cp,
      // The doubled "on" is kept as the question has always read; the two-player
      // program has it once.
      .helsingfors_line = "Mikä on on Helsingin nimi ruotsiksi?"_cp,
      .kivi_line = "Kuka seuraavista on romaanin Seitsemän veljestä kirjoittaja?"_cp,
      .digital_tv_line = "Minä vuonna tehtiin 1. digitaalinen TV-lähetys?"_cp,
      .kysymora_line = "Missä kaupungissa Kysymora keksittiin? ;-)"_cp,
  });
  return bank;
}

// Searches the built-in topics only. An unknown code gives null, so the caller has to test the
// result before using it.
const TopicBank* find_bank(std::string_view code) {
  const Topic* topic = find_topic(built_in_topics(), code);
  return topic == nullptr ? nullptr : topic->bank;
}

}  // namespace ky
