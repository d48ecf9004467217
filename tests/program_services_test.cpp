// A platform that cannot replace its process, as a browser page: the programs of a chain
// replace each other inside one process, each entry point started afresh. The chain must
// leave the very screens and events that the desktop's chain of exec'd programs leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "console/program_services.hpp"
#include "duel/duel.hpp"
#include "main/program.hpp"
#include "quiz/duel_banks.hpp"
#include "tests/game_fixture.hpp"

namespace ky::test {
namespace {

// Every program file of the game directory and its entry point.
const std::map<std::string, std::function<void()>> k_entry_points = {
    {"kysf30.exe", [] { run_kysf30(); }},
#define KY_TOPIC(key, menu_row, code, name, bank, program) \
  {#program ".dat", [] { run_duel_program(#program, duel_bank_##bank()); }},
#include "quiz/topics.def"
#undef KY_TOPIC
};

// The page's services: the session in memory, a replacement recorded for the loop.
class InPageServices final : public ProgramServices {
 public:
  explicit InPageServices(Session first) : session_(std::move(first)) { install_program_services(*this); }
  InPageServices(const InPageServices&) = delete;
  InPageServices& operator=(const InPageServices&) = delete;
  ~InPageServices() override { install_program_services(platform_program_services()); }

  const Session& session() override { return session_; }
  std::optional<std::string> run_command(const std::vector<std::string>& argv) override {
    return platform_program_services().run_command(argv);
  }
  Replacement replace_program(const std::filesystem::path& file, const Session& next, int*) override {
    next_file_ = file.filename().string();
    next_session_ = next;
    return Replacement::pending;
  }
  void end_program(int status) override { ended_ = status; }
  [[noreturn]] void start_outside_session() override {
    ADD_FAILURE() << "a program of the page asked for a launcher";
    std::abort();
  }

  // The page's loop: each program's entry point until one ends; the last status, and the
  // program files in the order they ran. A chain that does not end (programs that start
  // over on the same keys) is cut short.
  int run_chain(std::string file, std::vector<std::string>& ran) {
    while (true) {
      if (ran.size() == 10) {
        ADD_FAILURE() << "the chain does not end";
        return -1;
      }
      ran.push_back(file);
      next_file_.clear();
      ended_.reset();
      const auto entry = k_entry_points.find(file);
      if (entry == k_entry_points.end()) {
        ADD_FAILURE() << "no entry point for " << file;
        return -1;
      }
      const int status = run_program_entry(entry->second);
      if (next_file_.empty()) {
        EXPECT_EQ(ended_, status) << file << " left without ending";
        return status;
      }
      session_ = next_session_;
      file = next_file_;
    }
  }

 private:
  Session session_;
  Session next_session_;
  std::string next_file_;
  std::optional<int> ended_;
};

TEST(InPagePrograms, AChainLeavesTheScreensAndEventsOfTheExecChain) {
  const Question& first_question = duel_bank_tietotekniikka().questions[0];
  const std::string wrong =
      first_question.kind == QuestionKind::typed ? "\n " : (first_question.right_option == 'a' ? "b " : "a ");
  const struct {
    const char* what;
    std::string keys;
    int status;
    std::vector<std::string> ran;
    std::vector<std::string> shots;
  } cases[] = {
      // From the main menu into a two-player program, one question answered wrong (the
      // speaker's feedback), its quit screen, back to a new main program and out through
      // its main menu.
      {"ended by the game",
       "{SHOT menu}32{SHOT duel}" + wrong + "0{SHOT quit}1{SHOT back}0",
       0,
       {"kysf30.exe", "sound.dat", "kysf30.exe"},
       {"back.txt", "duel.txt", "exit.txt", "menu.txt", "quit.txt"}},
      // The key script runs out in the second program, with a key typed ahead still waiting.
      {"ended by the key script", "3{SHOT prompt}2{AHEAD}" + wrong, 3, {"kysf30.exe", "sound.dat"}, {"end.txt", "prompt.txt"}},
  };
  for (const auto& c : cases) {
    GameDir exec_game;
    exec_game.set_settings("PC", "ON");
    ASSERT_EQ(exec_game.play(c.keys), c.status) << c.what << exec_game.output();

    GameDir page_game;
    page_game.set_settings("PC", "ON");
    const fs::path key_file = page_game.dir().parent_path() / "keys.txt";
    write_bytes(key_file, c.keys);
    Session first;
    first.device = DeviceKind::headless;
    first.keys_path = key_file.string();
    first.shots_dir = page_game.shots().string();
    first.date = k_default_date;
    std::vector<std::string> ran;
    {
      ScopedCurrentDir cwd(page_game.dir());
      InPageServices services(first);
      EXPECT_EQ(services.run_chain("kysf30.exe", ran), c.status) << c.what;
    }
    EXPECT_EQ(ran, c.ran) << c.what;

    EXPECT_EQ(page_game.events(), exec_game.events()) << c.what;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(exec_game.shots())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    for (const std::string& expected : c.shots) {
      EXPECT_TRUE(std::binary_search(names.begin(), names.end(), expected)) << c.what << ": " << expected;
    }
    for (const std::string& name : names) {
      EXPECT_EQ(read_bytes(page_game.shots() / name), read_bytes(exec_game.shots() / name)) << c.what << ": " << name;
    }
  }
}

}  // namespace
}  // namespace ky::test
