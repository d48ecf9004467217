// The README's pictures are the game as this build draws it: docs/readme.keys played headless,
// each shot made into the 4:3 picture that the build's readme_pictures target stores in docs/.
#include <gtest/gtest.h>

#include "tests/game_fixture.hpp"

namespace ky {
namespace {

namespace fs = std::filesystem;

TEST(ReadmePictures, AreTheGameAsThisBuildDrawsIt) {
  const fs::path docs = fs::path(KY_SOURCE_DIR) / "docs";
  test::GameDir game;
  ASSERT_EQ(game.play(test::read_bytes(docs / "readme.keys")), 0) << game.output();
  const std::string readme = test::read_bytes(fs::path(KY_SOURCE_DIR) / "README.md");
  test::TempDir scratch;
  for (const char* name : {"menu", "question", "banner"}) {
    SCOPED_TRACE(name);
    const fs::path made = scratch.path() / (std::string(name) + ".png");
    ASSERT_EQ(test::run_program({(test::build_dir() / "tools" / "ky_pictures").string(),
                                 "screenshot", (game.shots() / (std::string(name) + ".png")).string(), made.string()},
                                scratch.path() / "out.txt"),
              0);
    EXPECT_TRUE(test::read_bytes(made) == test::read_bytes(docs / (std::string(name) + ".png")))
        << "docs/" << name << ".png is not what the game draws now: cmake --build build --target readme_pictures";
    EXPECT_NE(readme.find("(docs/" + std::string(name) + ".png)"), std::string::npos) << "the README shows it";
  }
}

}  // namespace
}  // namespace ky
