// Every key script stored under tests/screens/ played headless through the launcher, as a
// player would type it, and what it leaves held against what is stored beside it: one test
// per script, so a new case is a new script and its stored screens, and no code. A line
// break in a script is Enter, so a script file ends without one unless it means Enter.
//
// NAME.args beside NAME.keys, where there is one, gives the launcher further options for
// that script: words parted by blanks and line ends, each one argument as it stands (no
// quoting, no expansion, no shell), such as "--pack maanosat". Every script's game directory
// holds the packs of tests/screens/packs/ in its packs/, so that a pack is named by its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/stored_screens.hpp"

namespace ky::test {
namespace {

std::vector<std::string> stored_scripts() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(stored_screens_dir(), ec)) {
    if (entry.path().extension() == ".keys") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The words of NAME.args, none without the file.
std::vector<std::string> script_options(const std::string& name) {
  std::vector<std::string> words;
  std::istringstream in(read_bytes(stored_screens_dir() / (name + ".args")));
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

void play_as_stored(const std::string& name, const std::vector<std::string>& env) {
  const fs::path script = stored_screens_dir() / (name + ".keys");
  GameDir game;
  fs::copy(stored_screens_dir() / "packs", game.dir() / "packs");
  game.options = script_options(name);
  game.env = env;
  game.play(read_bytes(script));
  expect_stored_run(game.shots(), stored_screens_dir() / name);
}

class StoredScript : public testing::TestWithParam<std::string> {};

TEST_P(StoredScript, PlaysAsStored) { play_as_stored(GetParam(), {}); }

INSTANTIATE_TEST_SUITE_P(Screens, StoredScript, testing::ValuesIn(stored_scripts()),
                         [](const auto& info) { return info.param; });

// The game's screens are the old programs' texts, never the player's language: under Finnish
// messages every script leaves the very same screens and events.
class StoredScriptInFinnish : public testing::TestWithParam<std::string> {};

TEST_P(StoredScriptInFinnish, PlaysAsStored) {
  if (updating_stored_screens()) GTEST_SKIP() << "the stored files are written by Screens/*";
  play_as_stored(GetParam(), k_finnish);
}

INSTANTIATE_TEST_SUITE_P(ScreensInFinnish, StoredScriptInFinnish, testing::ValuesIn(stored_scripts()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace ky::test
