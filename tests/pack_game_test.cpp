// Question packs as players and pack authors meet them: through the launcher, headless, with
// key scripts and shots. Packs that only show their screens are stored screens of their own
// (tests/screens/*.args name them).
#include <gtest/gtest.h>
#include <sys/stat.h>


#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "console/cp437.hpp"
#include "quiz/duel_banks.hpp"
#include "quiz/topics.hpp"
#include "tests/game_fixture.hpp"
#include "tests/stored_screens.hpp"

namespace ky::test {
namespace {

const TopicBank& (*const k_duel_banks[])() = {
#define KY_TOPIC(key, menu_row, code, name, bank, program) duel_bank_##bank,
#include "quiz/topics.def"
#undef KY_TOPIC
};

// The keys of one answer to question n: right ones in turn in each accepted form, every third
// answer wrong, and the key that ends the feedback.
std::string answer(const Question& q, std::size_t n) {
  const bool right = n % 3 != 2;
  if (q.kind == QuestionKind::choice) {
    const char wrong = q.right_option == 'c' ? 'a' : static_cast<char>(q.right_option + 1);
    return std::string(1, right ? q.right_option : wrong) + " ";
  }
  if (!right) return "Aasia\n ";
  return utf8_from_cp437(q.accepted[n % q.accepted.size()]) + "\n ";
}

// A whole visit of a topic: its single-player game, the player-count prompt again, its
// two-player game, and back to the main menu; every screen shot as the program waits.
std::string visit(const Topic& topic, const TopicBank& duel) {
  std::vector<std::string> keys = {std::string(1, topic.key), "1"};
  for (std::size_t n = 0; n < 10; ++n) keys.push_back(answer(topic.bank->questions[n], n));
  keys.insert(keys.end(), {"0", "2"});
  for (std::size_t n = 0; n < 10; ++n) keys.push_back(answer(duel.questions[n], n + 1));
  keys.emplace_back("1");
  std::string script;
  int shot = 0;
  for (const std::string& k : keys) {
    for (std::size_t i = 0; i < k.size();) {
      const std::size_t start = i;
      next_utf8(k, i);
      script += "{SHOT " + std::to_string(++shot) + "}" + k.substr(start, i - start);
    }
  }
  return script + "{SHOT last}";
}

// Every file a play left in the shots directory, by name.
std::vector<std::pair<std::string, std::string>> shots_of(const GameDir& game) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::directory_iterator(game.shots())) {
    files.emplace_back(entry.path().filename().string(), read_bytes(entry.path()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// As TOML, and as GIFT, whose comment lines "// kysymora:" carry what GIFT has no place for.
TEST(PackGame, EveryBuiltInTopicAsAPackPlaysExactlyAsTheTopic) {
  GameDir game;
  game.set_settings("PC", "ON");  // the melodies stand in events.log beside the screens
  for (std::size_t i = 0; i < built_in_topics().size(); ++i) {
    const Topic& topic = built_in_topics()[i];
    const std::string key(1, topic.key);
    const std::string keys = visit(topic, k_duel_banks[i]());
    game.options.clear();
    ASSERT_EQ(game.play(keys), 3) << game.output();
    const auto built_in = shots_of(game);
    ASSERT_TRUE(game.shot("last"));
    for (const std::string format : {"toml", "gift"}) {
      SCOPED_TRACE(std::string(topic.name) + " as " + format);
      const ProgramRun exported = launch({"--export-pack", key, "--format", format});
      ASSERT_EQ(exported.status, 0) << exported.output;
      const fs::path pack = game.temp().path() / ("topic" + key + "." + format);
      write_bytes(pack, exported.output);
      const ProgramRun checked = launch({"--check-pack", pack.string()});
      EXPECT_EQ(checked.status, 0) << checked.output;
      EXPECT_EQ(checked.output, pack.string() + ": a good pack: \"" + std::string(topic.name) +
                                    "\" in the place of topic " + key + ", " + std::string(topic.name) + "\n");
      game.options = {"--pack", pack.string()};
      ASSERT_EQ(game.play(keys), 3) << game.output();
      const auto from_pack = shots_of(game);
      ASSERT_EQ(from_pack.size(), built_in.size());
      for (std::size_t s = 0; s < built_in.size(); ++s) {
        EXPECT_EQ(from_pack[s].first, built_in[s].first);
        EXPECT_TRUE(from_pack[s].second == built_in[s].second) << built_in[s].first << " differs";
      }
    }
  }
}

// The pack of the README, ten times "Missä maanosassa Kiina on?": it accepts the inessive only.
std::string readme_pack() { return read_bytes(stored_screens_dir() / "packs" / "maanosat.toml"); }

// A pack by name in its topic's place, and two packs at once with a choice pack in a typed
// topic's place, are stored screens: tests/screens/pack_by_name and
// tests/screens/two_packs_choice_in_a_typed_place, with their packs in tests/screens/packs/.

TEST(PackGame, ABadPackStartsNothingAndGivesTheListOfCheckPack) {
  GameDir game;
  const fs::path bad = game.temp().path() / "bad.toml";
  std::string text = readme_pack();
  text.replace(text.find("\"Aasiassa\""), 10, "\"Aasiassa\", \"0\"");
  text.replace(text.find("Kiina"), 5, "€-maa");
  write_bytes(bad, text);
  const ProgramRun checked = launch({"--check-pack", bad.string()});
  EXPECT_EQ(checked.status, 1);
  const std::string list = bad.string() + ":7:28: error: question 1: \"lines\" 1: \"€\" is not in the game's character "
                                          "set (code page 437)\n" +
                           bad.string() + ":8:25: error: question 1: \"accepted\" 2: \"0\" is how a player leaves the "
                                          "game, never an answer\n";
  const std::string verdict = bad.string() + ": not a good pack: 2 faults\n";
  // The same question nine times over: warnings, after the faults, and the verdict.
  std::string warnings;
  for (int q = 3; q <= 10; ++q) {
    warnings += bad.string() + ":" + std::to_string(15 + 4 * (q - 3)) + ":9: warning: question " + std::to_string(q) +
                ": the same question as question 2\n";
  }
  EXPECT_EQ(checked.output, list + warnings + verdict);

  game.options = {"--pack", bad.string()};
  EXPECT_EQ(game.play("1"), 2);
  EXPECT_EQ(game.output(), list + "kysymora: nothing was started: the packs above have faults\n");
  EXPECT_TRUE(game.events().empty());

  // A pack spoilt after the launcher checked it: the program refuses it before it shows a
  // question, with the same list on standard error and on its screen.
  const fs::path keys = game.temp().path() / "one-key.txt";
  write_bytes(keys, " ");
  const ProgramRun direct =
      run_and_read({(shipped_game_dir() / "kysf30.exe").string()},
                   {"KYSYMORA_DEVICE=headless", "KYSYMORA_SHOTS=" + game.shots().string(),
                    "KYSYMORA_KEYS=" + keys.string(), "KYSYMORA_PACKS=" + bad.string()});
  EXPECT_EQ(direct.status, 1);
  EXPECT_EQ(direct.output, list + verdict);
  EXPECT_EQ(game.events(), (std::vector<std::string>{"start kysf30", "fatal Bad question pack", "exit 1"}));
  const auto words = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
  };
  // In the player's language, every fault whole, word for word, each row parted at a word.
  for (const auto& [language, refusal, closing] :
       {std::tuple<const char*, const char*, const char*>{"C", "Bad question pack", "Hit any key to return to system"},
        {"fi", "Viallinen kysymyspaketti", "Palaa järjestelmään painamalla mitä tahansa näppäintä"}}) {
    SCOPED_TRACE(language);
    const ProgramRun run = run_and_read({(shipped_game_dir() / "kysf30.exe").string()},
                                        {"LC_ALL=C.UTF-8", std::string("LANGUAGE=") + language,
                                         "KYSYMORA_DEVICE=headless", "KYSYMORA_SHOTS=" + game.shots().string(),
                                         "KYSYMORA_KEYS=" + keys.string(), "KYSYMORA_PACKS=" + bad.string()});
    EXPECT_EQ(run.status, 1);
    std::string faults = run.output;  // the list of standard error, as the character set shows it
    faults.replace(faults.find("€"), std::string("€").size(), "?");
    const auto shown = game.shot("exit");
    ASSERT_TRUE(shown);
    std::string screen;
    for (int r = 1; r <= k_rows; ++r) {
      screen += shown->row(r) + "\n";
      EXPECT_EQ(shown->text(r, k_cols, 1), " ") << "row " << r << " runs to the screen's edge";
    }
    const std::size_t refused = screen.find(refusal);
    ASSERT_NE(refused, std::string::npos) << screen;
    EXPECT_EQ(words(screen.substr(0, refused)), words(faults)) << screen;
    EXPECT_NE(screen.find(closing, refused), std::string::npos) << screen;
  }
}

// Every --check-pack is checked; the status tells the worst: 2 for a pack that is no file,
// 1 for faults, 0 for good packs with or without warnings.
TEST(PackGame, CheckPackChecksEveryPackItIsGiven) {
  GameDir game;
  const fs::path good = game.temp().path() / "good.toml";
  const fs::path bad = game.temp().path() / "bad.toml";
  const fs::path missing = game.temp().path() / "missing.toml";
  write_bytes(good, readme_pack());
  std::string text = readme_pack();
  text.replace(text.find("kind = \"typed\""), 14, "kind = \"Typed\"");
  write_bytes(bad, text);
  const std::string good_line = good.string() + ": a good pack: \"Maanosat\" in the place of topic 1, Maantieto\n";
  const ProgramRun checked = launch({"--check-pack", good.string(), "--check-pack", bad.string()});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.output.substr(0, good.string().size()), good.string()) << checked.output;
  EXPECT_NE(checked.output.find(bad.string() + ":4:8: error: \"kind\" must be"), std::string::npos) << checked.output;
  EXPECT_NE(checked.output.find(good_line), std::string::npos) << checked.output;
  const ProgramRun with_missing = launch({"--check-pack", missing.string(), "--check-pack", bad.string()});
  EXPECT_EQ(with_missing.status, 2);
  EXPECT_NE(with_missing.output.find(missing.string() + ": there is no such file\n"), std::string::npos)
      << with_missing.output;
  EXPECT_NE(with_missing.output.find(bad.string() + ":4:8:"), std::string::npos) << with_missing.output;
  EXPECT_EQ(launch({"--check-pack", good.string()}).status, 0);  // with its warnings of the same question
  // What is no pack file is a wrong command line, said with the launcher's prefix, whatever
  // stands in the pack's place.
  const fs::path folder = game.temp().path() / "folder.toml";
  const fs::path fifo = game.temp().path() / "fifo.toml";
  fs::create_directory(folder);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& no_pack : {folder, fifo}) {
    const ProgramRun refused = launch({"--check-pack", no_pack.string()});
    EXPECT_EQ(refused.status, 2) << no_pack;
    EXPECT_EQ(refused.output, "kysymora: " + no_pack.string() + ": not a file but a directory or device\n");
  }
}

// A teacher's pack for every user of a shared desktop, in a data folder of the machine: found
// by its name after the player's own packs/, and played; a pack named without an option (as
// the desktop entry opens a file) plays as with --pack.
TEST(PackGame, APackOfTheSharedFoldersAndAPackWithoutAnOptionPlay) {
  GameDir game;
  const fs::path shared = game.temp().path() / "share";
  fs::create_directories(shared / "kysymora" / "packs");
  write_bytes(shared / "kysymora" / "packs" / "maanosat.toml", readme_pack());
  const fs::path file = game.temp().path() / "oma.toml";
  write_bytes(file, readme_pack());
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--pack", "maanosat"}, std::vector<std::string>{file.string()}}) {
    game.options = options;
    game.env = {"XDG_DATA_DIRS=/nowhere:" + shared.string()};
    ASSERT_EQ(game.play("11{SHOT question}"), 3) << game.output();
    const std::optional<Shot> question = game.shot("question");
    ASSERT_TRUE(question);
    std::string screen;
    for (int r = 1; r <= 25; ++r) screen += question->row(r) + "\n";
    EXPECT_NE(screen.find("Missä maanosassa Kiina on?"), std::string::npos) << screen;
    // Its warnings (the same question ten times) are said as the game starts, as
    // --check-pack says them.
    EXPECT_NE(game.output().find(".toml:11:9: warning: question 2: the same question as question 1\n"), std::string::npos)
        << game.output();
  }
}

// A file's name alone finds the pack in packs/ when there is no such file here, as the folder
// lists it: a teacher need not know that a name without ".toml" would do.
TEST(PackGame, CheckPackFindsAFileNameInThePacksFolder) {
  GameDir game;
  fs::create_directories(game.dir() / "packs");
  write_bytes(game.dir() / "packs" / "suomi.toml", readme_pack());
  const ScopedCurrentDir elsewhere(game.temp().path());
  for (const char* name : {"suomi.toml", "suomi"}) {
    const ProgramRun checked = launch({"--dir", game.dir().string(), "--check-pack", name});
    EXPECT_EQ(checked.status, 0) << name << ": " << checked.output;
    EXPECT_NE(checked.output.find((game.dir() / "packs" / "suomi.toml").string() + ": a good pack"), std::string::npos)
        << checked.output;
  }
}

// A pool of sixty questions: each game shows ten drawn from it. --seed repeats the draws of a
// whole run, another seed draws others, and each game of a run draws anew, also where the
// two-player game's program and the main program are started again for the next game; the
// two-player game draws ten in the two-player wording.
TEST(PackGame, APoolPlaysTenDrawnQuestionsAndASeedRepeatsThem) {
  GameDir game;
  game.set_settings("PC", "OFF");
  std::string text = "menu_key = 1\nname = \"Sekalaiset\"\ntitle = \"S E K A L A I S E T\"\nkind = \"typed\"\n";
  for (int i = 1; i <= 60; ++i) {
    text += "\n[[questions]]\nlines = [\"Kysymys " + std::to_string(i) + "?\"]\naccepted = [\"Vastaus\"]\n" +
            "[questions.two_player]\nlines = [\"Kaksinpelin kysymys " + std::to_string(i) + "?\"]\n";
  }
  const fs::path pool = game.temp().path() / "pool.toml";
  write_bytes(pool, text);
  const ProgramRun checked = launch({"--check-pack", pool.string()});
  EXPECT_EQ(checked.output, pool.string() +
                                ": a good pack: \"Sekalaiset\" in the place of topic 1, Maantieto; 60 "
                                "questions, ten drawn at random for each game\n");
  // In one run: two single-player games, two two-player games (the first question of each), and
  // a single-player game again in the main program started anew, each question as it is shown.
  struct Run {
    std::vector<std::string> first_game, second_game, duels, third_game;
    bool operator==(const Run&) const = default;
  };
  const auto run_of = [&](const std::string& seed) {
    game.options = {"--pack", pool.string(), "--seed", seed};
    const auto game_keys = [](const std::string& name) {
      std::string keys = "11";
      for (int n = 1; n <= 10; ++n) keys += "{SHOT " + name + std::to_string(n) + "}Vastaus\n ";
      return keys;
    };
    const std::string keys =
        game_keys("a") + "0" + game_keys("b").substr(1) + "02{SHOT duel1}0\n1" + "12{SHOT duel2}0\n1" + game_keys("c");
    EXPECT_EQ(game.play(keys), 3) << game.output();
    Run run;
    for (int n = 1; n <= 10; ++n) {
      for (const auto& [name, shown] :
           {std::pair{"a", &run.first_game}, std::pair{"b", &run.second_game}, std::pair{"c", &run.third_game}}) {
        if (const auto q = game.shot(name + std::to_string(n))) shown->push_back(q->row(6));
      }
    }
    for (const char* name : {"duel1", "duel2"}) {
      if (const auto duel = game.shot(name)) run.duels.push_back(duel->row(7));
    }
    return run;
  };
  const Run first = run_of("1");
  ASSERT_EQ(first.first_game.size(), 10u);
  ASSERT_EQ(first.second_game.size(), 10u);
  ASSERT_EQ(first.third_game.size(), 10u);
  ASSERT_EQ(first.duels.size(), 2u);
  for (const std::vector<std::string>* shown : {&first.first_game, &first.second_game, &first.third_game}) {
    for (const std::string& q : *shown) {
      EXPECT_EQ(q.substr(0, 22), "              Kysymys ") << q;
      EXPECT_EQ(std::count(shown->begin(), shown->end(), q), 1) << q << " shown twice";
    }
  }
  for (const std::string& q : first.duels) EXPECT_EQ(q.substr(0, 34), "              Kaksinpelin kysymys ") << q;
  EXPECT_NE(first.second_game, first.first_game) << "the next game of the run draws anew";
  EXPECT_NE(first.third_game, first.second_game) << "the main program started anew draws anew";
  EXPECT_NE(first.duels[1], first.duels[0]) << "the next two-player game of the run draws anew";
  EXPECT_EQ(run_of("1"), first);
  EXPECT_NE(run_of("2"), first);
}

// An exported topic with one question edited: the two-player wording left from the old
// question is a warning, and the two-player game shows the new question; once rewritten as
// the warning says, the two-player game shows the rewritten wording.
TEST(PackGame, AnEditedExportWarnsOfItsOldTwoPlayerWording) {
  GameDir game;
  game.set_settings("PC", "OFF");
  const ProgramRun exported = launch({"--export-pack", "4"});
  ASSERT_EQ(exported.status, 0);
  std::string text = exported.output;
  const auto replace = [&](std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace(
      "lines = [\"Mikä pankki syntyi silloin kun KOP ja SYP yhdistyivät?\"]\noptions = [\"Leonia\", \"Merita\", "
      "\"Okobank\"]\nright_option = \"b\"",
      "lines = [\"Missä kaupungissa syntyi pankki, kun KOP ja SYP yhdistyivät?\"]\noptions = [\"Helsingissä\", "
      "\"Tukholmassa\", \"Oslossa\"]\nright_option = \"a\"");
  const fs::path pack = game.temp().path() / "oma.toml";
  write_bytes(pack, text);
  const ProgramRun checked = launch({"--check-pack", pack.string()});
  EXPECT_EQ(checked.status, 0);
  const std::size_t mark = text.find("written_for = ", text.find("[[questions]]  # 3"));
  const int line =
      static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(mark), '\n')) + 1;
  EXPECT_EQ(checked.output.substr(0, checked.output.find('\n') + 1),
            pack.string() + ":" + std::to_string(line) +
                ":15: warning: question 3, two-player wording: the question's lines or hint have changed since this "
                "two-player wording was written for them, so a two-player game shows the question's own: write its "
                "\"lines\" and \"hint\" for the new question and delete \"written_for\", or delete them all\n");
  game.options = {"--pack", pack.string()};
  // The players take turns: the third question is player 1's second.
  ASSERT_EQ(game.play("42a a {SHOT edited}"), 3) << game.output();
  const auto edited = game.shot("edited");
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->row(7), "              Missä kaupungissa syntyi pankki, kun KOP ja SYP yhdistyivät?");

  replace(text.substr(mark, text.find('\n', mark) + 1 - mark), "");
  replace("lines = [\"Mikä pankki syntyi silloin, kun KOP ja SYP yhdistyivät?\"]",
          "lines = [\"Missä kaupungissa pankki syntyi, kun KOP ja SYP yhdistyivät?\"]");
  write_bytes(pack, text);
  EXPECT_EQ(launch({"--check-pack", pack.string()}).output,
            pack.string() + ": a good pack: \"Yleistieto\" in the place of topic 4, Yleistieto\n");
  game.options = {"--pack", pack.string()};
  // The players take turns: the third question is player 1's second.
  ASSERT_EQ(game.play("42a a {SHOT third}"), 3) << game.output();
  const auto third = game.shot("third");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->row(7), "              Missä kaupungissa pankki syntyi, kun KOP ja SYP yhdistyivät?");
  EXPECT_EQ(third->text(8, 15, 10), "a)Helsingi");
}

TEST(PackGame, PacksThatCannotAllBePlayed) {
  GameDir game;
  const fs::path a = game.temp().path() / "a.toml";
  const fs::path b = game.temp().path() / "b.toml";
  write_bytes(a, readme_pack());
  write_bytes(b, readme_pack());
  game.options = {"--pack", a.string(), "--pack", b.string()};
  EXPECT_EQ(game.play("1"), 2);
  EXPECT_EQ(game.output(), "kysymora: " + a.string() + " and " + b.string() + " both take the place of topic 1\n");
  // The same two given to a program by its session, as a pack changed since the launcher
  // checked it may come to be, or as the page gives them: refused in the same words.
  const fs::path keys = game.temp().path() / "one-key.txt";
  write_bytes(keys, " ");
  const ProgramRun direct = run_and_read(
      {(shipped_game_dir() / "kysf30.exe").string()},
      {"KYSYMORA_DEVICE=headless", "KYSYMORA_SHOTS=" + game.shots().string(), "KYSYMORA_KEYS=" + keys.string(),
       "KYSYMORA_PACKS=" + a.string() + "\n" + b.string()});
  EXPECT_EQ(direct.status, 1);
  EXPECT_EQ(direct.output, a.string() + " and " + b.string() + " both take the place of topic 1\n");
  EXPECT_EQ(game.events(), (std::vector<std::string>{"start kysf30", "fatal Bad question pack", "exit 1"}));
  game.options = {"--pack", "nosuch"};
  game.env = {"XDG_DATA_DIRS=/nowhere/a:relative:/nowhere/b"};
  EXPECT_EQ(game.play("1"), 2);
  EXPECT_EQ(game.output(), "nosuch: there is no such file, nor a pack of that name in " +
                               (game.dir() / "packs").string() +
                               " or the shared folders /nowhere/a/kysymora/packs, /nowhere/b/kysymora/packs"
                               "\nkysymora: nothing was started: the packs above have faults\n");
  game.env = {};
  game.options = {"--pack", a.string(), "--pack", a.string(), "--pack", a.string(), "--pack", a.string(),
                  "--pack", a.string()};
  EXPECT_EQ(game.play("1"), 2);
  EXPECT_EQ(game.output(), "kysymora: --pack: at most four packs, one for each topic\n");
}

}  // namespace
}  // namespace ky::test
