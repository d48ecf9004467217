// Every key script stored under tests/screens/ played headless through the launcher, as a
// player would type it, and what it leaves held against what is stored beside it: one test
// per script, so a new case is a new script and its stored screens, and no code. A line
// break in a script is Enter, so a script file ends without one unless it means Enter.
#include <gtest/gtest.h>

#include <algorithm>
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

class StoredScript : public testing::TestWithParam<std::string> {};

TEST_P(StoredScript, PlaysAsStored) {
  const fs::path script = stored_screens_dir() / (GetParam() + ".keys");
  GameDir game;
  game.play(read_bytes(script));
  expect_stored_run(game.shots(), stored_screens_dir() / GetParam());
}

INSTANTIATE_TEST_SUITE_P(Screens, StoredScript, testing::ValuesIn(stored_scripts()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace ky::test
