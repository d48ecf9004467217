// The wording of the four topics' questions. The main program and every two-player program
// build their own copy of a bank from these functions, so that each program carries the data
// itself. Where a two-player program words a question differently, the caller passes its
// own text in: the differences stand side by side in quiz/banks.cpp and quiz/duel_*.cpp.
//
// Typed answers follow fixed rules: a number has the digits as its only variant; a span has
// one variant per number and is shown "lowest-highest"; any other answer has its written form
// (every word and every part of a hyphenated word capitalised), the same in lower case and
// the same in upper case, three per alternative, and is shown in the written form (an
// abbreviation in capitals). A Finnish answer is accepted only in the case that the question
// word asks for.
#pragma once

#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "quiz/question.hpp"
#include "quiz/topics.hpp"

namespace ky::bank_texts {

// The title starts two columns right of its underline's start; the underline is two
// characters longer than the title.
inline constexpr std::string_view k_urheilu_title = "                           U R H E I L U";
// The bar is made of line characters outside ASCII, hence the _cp suffix, which the titles of
// plain capitals and blanks do without. Seven letters with six blanks between them take 13 columns
// and the bar 15; it has one leading blank fewer than the title, so it stands out by one column on
// either side.
inline constexpr std::string_view k_urheilu_underline = "                          ───────────────"_cp;
inline constexpr std::string_view k_maantieto_title = "                         M A A N T I E T O";
// Nine letters and eight blanks take 17 columns, so this bar has 19. The leading blanks belong to
// the text because ask_question prints title and underline from column 1, without the indent that
// the question gets.
inline constexpr std::string_view k_maantieto_underline = "                        ───────────────────"_cp;
// The longest title has the fewest leading blanks. Nothing computes the centring, so a changed
// title needs its blanks and its underline counted anew: here 14 letters and 13 blanks take 27
// columns, and the bar 29.
inline constexpr std::string_view k_tietotekniikka_title = "                     T I E T O T E K N I I K K A";
inline constexpr std::string_view k_tietotekniikka_underline = "                    ─────────────────────────────"_cp;
inline constexpr std::string_view k_yleistieto_title = "                        Y L E I S T I E T O";
inline constexpr std::string_view k_yleistieto_underline = "                       ─────────────────────"_cp;

// The Urheilu texts that the two-player program words differently.
struct UrheiluWording {
  // One text serves both questions. Question 4, on golf, also wants a number but has its own fixed
  // hint, which a change here does not reach.
  std::string_view count_hint;                  // questions 1 and 10
  // Seen only after a wrong answer. Judging goes by the variants in the bank, which take UEFA,
  // uefa and Uefa whatever is passed here.
  std::string_view uefa_shown_answer;           // question 3
  // Each element is printed on a row of its own, in this order. print_question does not break a
  // long line, so the caller has to split the text where it should break.
  std::vector<std::string_view> formula_lines;  // question 6
  // A second element moves the leave hint and the prompt one row down, while the correct answer
  // after a wrong one keeps its fixed row.
  std::vector<std::string_view> mile_lines;     // question 8
};

// Builds the whole bank by value, and the caller keeps it in a static. The wording's texts are
// held as views, so they have to live as long as the bank does, as string literals do; a text put
// together in a temporary string would not. The wording changes only what is shown: the accepted
// variants are written out below and are the same for each caller.
inline TopicBank urheilu_bank(const UrheiluWording& wording) {
  using enum QuestionKind;
  // The members are named in the order of their declaration, as C++ requires, and those left out
  // keep their defaults; a question without .hint gets no hint row. Since answers are compared
  // exactly, "Rugby", "rugby" and "RUGBY" are right but "RuGBY" is wrong. For the last question
  // 14, 15 and 16 are each a variant, while "14-16" is only the text shown.
  return TopicBank{
      .code = topic_rows::urheilu.code,
      .name = topic_rows::urheilu.name,
      .kind = typed,
      .title = k_urheilu_title,
      .underline = k_urheilu_underline,
      .questions = {{
          {.kind = typed,
           .lines = {"Kuinka monta pelaajaa jalkapallojoukkueella saa olla kentällä?"_cp},
           .hint = wording.count_hint,
           .accepted = {"11"},
           .shown_answer = "11"},
          {.kind = typed,
           .lines = {"Mikä pallopeli on saanut nimensä englantilaisen koulun mukaan?"_cp},
           .accepted = {"Rugby", "rugby", "RUGBY"},
           .shown_answer = "Rugby"},
          {.kind = typed,
           .lines = {"Mikä on Euroopan jalkapalloliiton lyhenne?"_cp},
           .accepted = {"UEFA", "uefa", "Uefa"},
           .shown_answer = wording.uefa_shown_answer},
          {.kind = typed,
           .lines = {"Kuinka monta reikää pelataan täydellä golfkierroksella?"_cp},
           .hint = "Vastaa pelkin numeroin",
           .accepted = {"18"},
           .shown_answer = "18"},
          {.kind = typed,
           .lines = {"Minä vuonna Paavo Nurmi sytytti olympiatulen Helsingissä?"_cp},
           .accepted = {"1952"},
           .shown_answer = "1952"},
          {.kind = typed,
           .lines = wording.formula_lines,
           .hint = "Myös etunimi"_cp,
           .accepted = {"Mika Häkkinen"_cp, "mika häkkinen"_cp, "MIKA HÄKKINEN"_cp},
           .shown_answer = "Mika Häkkinen"_cp},
          {.kind = typed,
           .lines = {"Mistä kaupungista jääkiekkoseura Tappara on kotoisin?"_cp},
           .accepted = {"Tampereelta", "tampereelta", "TAMPEREELTA"},
           .shown_answer = "Tampereelta"},
          {.kind = typed,
           .lines = wording.mile_lines,
           .accepted = {"Bannister", "bannister", "BANNISTER"},
           .shown_answer = "Bannister"},
          {.kind = typed,
           .lines = {"Mikä suomalainen pallopeli kehitettiin 1920-luvulla"_cp, "amerikkalaisen baseballin pohjalta?"},
           .accepted = {"Pesäpallo"_cp, "pesäpallo"_cp, "PESÄPALLO"_cp},
           .shown_answer = "Pesäpallo"_cp},
          {.kind = typed,
           .lines = {"Kuinka monta sulkaa on aidossa sulkapallossa?"},
           .hint = wording.count_hint,
           .accepted = {"14", "15", "16"},
           .shown_answer = "14-16"},
      }},
  };
}

// Takes no wording, since the main program and the two-player program ask this topic in the same
// words; an edit here changes both. The answers stand in the case the question asks for: "Missä
// maanosassa" wants "Aasiassa", so "Aasia" is judged wrong, and "Minkä maan" wants "Kenian" and
// not "Kenia".
inline TopicBank maantieto_bank() {
  using enum QuestionKind;
  // Gibraltar has two alternatives in three spellings each, which makes six variants, and the
  // shown answer joins the two written forms with a slash. Capitals such as "VENÄJÄ" are written
  // out because read_answer folds no case. No question here has a hint, so the leave hint follows
  // the question's lines directly.
  return TopicBank{
      .code = topic_rows::maantieto.code,
      .name = topic_rows::maantieto.name,
      .kind = typed,
      .title = k_maantieto_title,
      .underline = k_maantieto_underline,
      .questions = {{
          {.kind = typed,
           .lines = {"Mikä on Uruguayn pääkaupunki?"_cp},
           .accepted = {"Montevideo", "montevideo", "MONTEVIDEO"},
           .shown_answer = "Montevideo"},
          {.kind = typed,
           .lines = {"Mikä on Suomen suurin järvi?"_cp},
           .accepted = {"Saimaa", "saimaa", "SAIMAA"},
           .shown_answer = "Saimaa"},
          {.kind = typed,
           .lines = {"Missä maanosassa sijaitsee Gobin autiomaa?"_cp},
           .accepted = {"Aasiassa", "aasiassa", "AASIASSA"},
           .shown_answer = "Aasiassa"},
          {.kind = typed,
           .lines = {"Mikä on pinta-alaltaan maailman suurin valtio?"_cp},
           .accepted = {"Venäjä"_cp, "venäjä"_cp, "VENÄJÄ"_cp},
           .shown_answer = "Venäjä"_cp},
          {.kind = typed,
           .lines = {"Mikä valtio tunnettiin ennen nimellä Ceylon?"_cp},
           .accepted = {"Sri Lanka", "sri lanka", "SRI LANKA"},
           .shown_answer = "Sri Lanka"},
          {.kind = typed,
           .lines = {"Mikä on maailman suurin saari?"_cp},
           .accepted = {"Grönlanti"_cp, "grönlanti"_cp, "GRÖNLANTI"_cp},
           .shown_answer = "Grönlanti"_cp},
          {.kind = typed,
           .lines = {"Mikä on Suomen pohjoisin kunta?"_cp},
           .accepted = {"Utsjoki", "utsjoki", "UTSJOKI"},
           .shown_answer = "Utsjoki"},
          {.kind = typed,
           .lines = {"Mikä on Euroopan pisin joki?"_cp},
           .accepted = {"Volga", "volga", "VOLGA"},
           .shown_answer = "Volga"},
          {.kind = typed,
           .lines = {"Minkä maan pääkaupunki on Nairobi?"_cp},
           .accepted = {"Kenian", "kenian", "KENIAN"},
           .shown_answer = "Kenian"},
          {.kind = typed,
           .lines = {"Mille maalle kuuluu Gibraltar?"},
           .accepted = {"Englannille", "englannille", "ENGLANNILLE", "Isolle-Britannialle", "isolle-britannialle",
                        "ISOLLE-BRITANNIALLE"},
           .shown_answer = "Englannille/Isolle-Britannialle"},
      }},
  };
}

// A choice bank, where right_option names the option by its place: 'b' for the DOS question means
// the second one, "Disk Operating System". Whoever reorders the options of a question has to
// change its letter too, as nothing checks that the two agree.
inline TopicBank tietotekniikka_bank() {
  using enum QuestionKind;
  // Each question has three options, to match the letters a) to c) and the keys A, B and C. The
  // members accepted and shown_answer are left out because neither judging nor feedback reads them
  // for a choice question. Questions 6 and 9 take two rows, which moves their options one row
  // down.
  return TopicBank{
      .code = topic_rows::tietotekniikka.code,
      .name = topic_rows::tietotekniikka.name,
      .kind = choice,
      .title = k_tietotekniikka_title,
      .underline = k_tietotekniikka_underline,
      .questions = {{
          {.kind = choice,
           .lines = {"Mitä tarkoittaa DOS?"_cp},
           .options = {"Data Over Stacks", "Disk Operating System", "Drive Of Space"},
           .right_option = 'b'},
          {.kind = choice,
           .lines = {"Minä vuonna Linus Torvalds julkaisi Linuxin ensimmäisen version?"_cp},
           .options = {"1991", "1995", "1999"},
           .right_option = 'a'},
          {.kind = choice,
           .lines = {"Mikä DOS-komento luettelee hakemiston tiedostot?"_cp},
           .options = {"DEL", "DIR", "CLS"},
           .right_option = 'b'},
          {.kind = choice,
           .lines = {"Mikä oli viimeinen erikseen myyty MS-DOS-versio?"_cp},
           .options = {"6.22", "7.0", "8.0"},
           .right_option = 'a'},
          {.kind = choice,
           .lines = {"Mitä tarkoittaa RAM?"_cp},
           .options = {"Read And Modify", "Rapid Access Memory", "Random Access Memory"},
           .right_option = 'c'},
          {.kind = choice,
           .lines = {"Kuinka monta käyttäjää Internetillä arvioitiiin"_cp, "olleen v.1995?"},
           .options = {"n.12 milj.", "n.24 milj.", "n.47 milj."},
           .right_option = 'b'},
          {.kind = choice,
           .lines = {"Mikä on bitti?"_cp},
           .options = {"Kahdeksan tavua", "Muistipiiri", "Tiedon pienin yksikkö"_cp},
           .right_option = 'c'},
          {.kind = choice,
           .lines = {"Mikä on LCD?"_cp},
           .options = {"Näyttö"_cp, "CD-ROM asema", "Tietokone"},
           .right_option = 'a'},
          {.kind = choice,
           .lines = {"Mihin tietokoneen osaan liitetään sekä suoritin"_cp, "että keskusmuisti?"_cp},
           .options = {"Emolevyyn", "Virtalähteeseen"_cp, "Kiintolevyyn"},
           .right_option = 'a'},
          {.kind = choice,
           .lines = {"Mikä seuraavista yrityksistä EI ole yhdysvaltalainen?"_cp},
           .options = {"Microsoft", "Nokia", "Intel"},
           .right_option = 'b'},
      }},
  };
}

// The Yleistieto texts that the two-player program words differently.
struct YleistietoWording {
  // A single view, unlike the line lists of UrheiluWording, so each of these questions has exactly
  // one row. The options stay in the bank, and "Merita" must remain the right answer to whatever
  // is passed.
  std::string_view merita_line;       // question 3
  std::string_view helsingfors_line;  // question 5
  // The options are three persons with the author first, so a rewording may change the tense, but
  // it has to go on asking who wrote the novel.
  std::string_view kivi_line;         // question 7
  // The options are the years 1956, 1976 and 1996, so the text has to ask for a year.
  std::string_view digital_tv_line;   // question 8
  // The options are places in the form that answers "missä", such as "Kuopiossa", and the text has
  // to ask in that way.
  std::string_view kysymora_line;     // question 10
};

// Five questions take their line from the caller and five have it fixed here. Options and right
// letters are the same for every caller, so the two programs judge a key alike even where their
// wording differs. As in urheilu_bank, the views passed in must outlive the bank.
inline TopicBank yleistieto_bank(const YleistietoWording& wording) {
  using enum QuestionKind;
  // The right letters run c, b, b, c, a, c, a, c, a, b. The wording fields are tied to their
  // questions by place alone, so when questions are moved, the numbers noted in YleistietoWording
  // have to follow.
  return TopicBank{
      .code = topic_rows::yleistieto.code,
      .name = topic_rows::yleistieto.name,
      .kind = choice,
      .title = k_yleistieto_title,
      .underline = k_yleistieto_underline,
      .questions = {{
          {.kind = choice,
           .lines = {"Kuka oli Suomen ensimmäinen presidentti?"_cp},
           .options = {"Svinhufvud", "Relander", "Ståhlberg"_cp},
           .right_option = 'c'},
          {.kind = choice,
           .lines = {"Kuka astui ensimmäisenä ihmisenä Kuun pinnalle?"_cp},
           .options = {"Juri Gagarin", "Neil Armstrong", "Buzz Aldrin"},
           .right_option = 'b'},
          {.kind = choice,
           .lines = {wording.merita_line},
           .options = {"Leonia", "Merita", "Okobank"},
           .right_option = 'b'},
          {.kind = choice,
           .lines = {"Mikä seuraavista yrityksistä EI ole perustettu Suomessa?"_cp},
           .options = {"Fazer", "Marimekko", "Ikea"},
           .right_option = 'c'},
          {.kind = choice,
           .lines = {wording.helsingfors_line},
           .options = {"Helsingfors", "Åbo"_cp, "Tammerfors"},
           .right_option = 'a'},
          {.kind = choice,
           .lines = {"Mikä seuraavista yrityksistä EI ole japanilainen?"_cp},
           .options = {"Sony", "Toyota", "Samsung"},
           .right_option = 'c'},
          {.kind = choice,
           .lines = {wording.kivi_line},
           .options = {"Aleksis Kivi", "Tauno Palo", "Ansa Ikonen"},
           .right_option = 'a'},
          {.kind = choice,
           .lines = {wording.digital_tv_line},
           .options = {"1956", "1976", "1996"},
           .right_option = 'c'},
          {.kind = choice,
           .lines = {"Minkä meren rannalla Barcelona sijaitsee?"_cp},
           .options = {"Välimeren"_cp, "Pohjanmeren", "Itämeren"_cp},
           .right_option = 'a'},
          {.kind = choice,
           .lines = {wording.kysymora_line},
           .options = {"Pariisissa", "Kuopiossa", "Tokiossa"},
           .right_option = 'b'},
      }},
  };
}

}  // namespace ky::bank_texts
