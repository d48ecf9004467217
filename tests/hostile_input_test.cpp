// Input made to break the game, met as a player or a colleague's file would bring it: the
// launcher and the programs run as a player starts them, and what they leave behind read.
#include <gtest/gtest.h>

#include "tests/game_fixture.hpp"

namespace ky::test {
namespace {

std::string repeat(std::string_view s, std::size_t times) {
  std::string out;
  out.reserve(s.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += s;
  return out;
}

// A pack of 140,000 dotted key parts (280 KB, under the size limit) once overflowed the stack
// of whatever read it. Every reader now names the place and goes on as with any bad pack.
TEST(HostileInput, APackNestedTooDeepIsABadPackWhereverItIsRead) {
  GameDir game;
  const fs::path deep = game.temp().path() / "deep.toml";
  write_bytes(deep, "a" + repeat(".a", 140000) + " = 1\n");
  const std::string fault =
      deep.string() + ":1:128: tables, lists and the parts of dotted keys nest more than 64 deep here; a pack needs five\n";

  const ProgramRun checked = launch({"--check-pack", deep.string()});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.output, fault);

  game.options = {"--pack", deep.string()};
  EXPECT_EQ(game.play("1"), 2);
  EXPECT_EQ(game.output(), fault + "kysymora: nothing was started: the packs above have faults\n");

  // Made deep while the game runs: the next program that starts refuses it.
  const fs::path keys = game.temp().path() / "one-key.txt";
  write_bytes(keys, " ");
  const ProgramRun direct =
      run_and_read({(shipped_game_dir() / "kysymys.dat").string()},
                   {"KYSYMORA_DEVICE=headless", "KYSYMORA_SHOTS=" + game.shots().string(),
                    "KYSYMORA_KEYS=" + keys.string(), "KYSYMORA_PACKS=" + deep.string()});
  EXPECT_EQ(direct.status, 1);
  EXPECT_EQ(direct.output, fault);
  EXPECT_EQ(game.events().back(), "exit 1");
  EXPECT_NE(std::find(game.events().begin(), game.events().end(), "fatal Bad question pack"), game.events().end());
}

}  // namespace
}  // namespace ky::test
