// Expected screens stored once as files under tests/screens/, in the format the headless
// device writes its shots in (text, foreground and background grids; see console/shot.hpp),
// and the one helper that holds a run's shots against them.
//
// tests/screens/NAME.keys is a key script and tests/screens/NAME/ what playing it leaves:
// every shot NAME.txt, the events.log, and NAME.png only where the pixels matter (the logo,
// the banners). Other tests hold single shots of their own runs against these same files.
//
// KY_UPDATE_GOLDEN=1 in the environment makes the script tests rewrite the stored files from
// their runs instead of comparing (text shots and event logs always, PNGs only where one is
// stored already); review the change with git diff before committing it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/game_fixture.hpp"

namespace ky::test {

inline fs::path stored_screens_dir() { return fs::path(KY_SOURCE_DIR) / "tests" / "screens"; }

// A stored screen by its name under tests/screens/, "main_menu/menu".
inline fs::path stored_screen(std::string_view name) { return stored_screens_dir() / (std::string(name) + ".txt"); }

inline bool updating_stored_screens() {
  const char* update = std::getenv("KY_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

namespace stored_detail {

// What a line of a shot file holds, for failure messages: the header, then three grids.
inline std::string line_name(std::size_t i) {
  if (i == 0) return "header";
  const std::size_t grid = (i - 1) / k_rows;
  const std::size_t row = (i - 1) % k_rows + 1;
  static const char* const k_grids[] = {"text", "foreground", "background"};
  return std::string(grid < 3 ? k_grids[grid] : "extra") + " row " + std::to_string(row);
}

inline void expect_same_lines(const fs::path& run, const fs::path& stored) {
  const std::vector<std::string> want = read_lines(stored);
  const std::vector<std::string> got = read_lines(run);
  ASSERT_FALSE(want.empty()) << "no stored screen " << stored;
  ASSERT_FALSE(got.empty()) << "no shot " << run;
  EXPECT_EQ(got.size(), want.size()) << run;
  int shown = 0;
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
    if (got[i] == want[i]) continue;
    if (++shown > 8) {
      ADD_FAILURE() << "and more differences in " << run;
      return;
    }
    ADD_FAILURE() << stored.lexically_relative(stored_screens_dir()).string() << ", " << line_name(i)
                  << "\n  stored: " << want[i] << "\n  run:    " << got[i];
  }
}

inline void copy_over(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) ADD_FAILURE() << "cannot rewrite " << to << ": " << ec.message();
}

}  // namespace stored_detail

// A stored screen read as a shot, for holding a shot of a test's own run against it.
inline Shot stored_shot(std::string_view name) {
  const std::optional<Shot> shot = read_shot(stored_screen(name));
  if (!shot) ADD_FAILURE() << "no stored screen " << stored_screen(name);
  return shot.value_or(Shot{});
}

// A shot's text and colours against a stored screen's, row by row; the rows in except_rows
// are left to the caller to check. The cursor and the current colours are not compared.
inline void expect_screen_as_stored(const Shot& got, std::string_view stored_name,
                                    const std::set<int>& except_rows = {}) {
  const Shot want = stored_shot(stored_name);
  SCOPED_TRACE("stored screen " + std::string(stored_name));
  EXPECT_EQ(got.mode, want.mode);
  if (got.cells.size() != static_cast<std::size_t>(k_rows) || want.cells.size() != static_cast<std::size_t>(k_rows)) {
    ADD_FAILURE() << "not a whole screen";
    return;
  }
  for (int r = 1; r <= k_rows; ++r) {
    if (except_rows.count(r) > 0) continue;
    const auto i = static_cast<std::size_t>(r - 1);
    EXPECT_EQ(got.row(r), want.row(r)) << "text of row " << r;
    EXPECT_EQ(got.fg_rows[i], want.fg_rows[i]) << "foregrounds of row " << r;
    EXPECT_EQ(got.bg_rows[i], want.bg_rows[i]) << "backgrounds of row " << r;
  }
}

// A shot against a stored screen as a whole: the screen, and the cursor and the current
// colours it was left with.
inline void expect_shot_as_stored(const Shot& got, std::string_view stored_name) {
  expect_screen_as_stored(got, stored_name);
  const Shot want = stored_shot(stored_name);
  EXPECT_EQ(got.cursor_row, want.cursor_row) << stored_name;
  EXPECT_EQ(got.cursor_col, want.cursor_col) << stored_name;
  EXPECT_EQ(got.fg, want.fg) << stored_name;
  EXPECT_EQ(got.bg, want.bg) << stored_name;
}

// A whole run's shots directory against a stored one: the same shots, each as stored, the
// same events.log, and the same pixels where a PNG is stored.
inline void expect_stored_run(const fs::path& shots_dir, const fs::path& stored_dir) {
  const auto names = [](const fs::path& dir, std::string_view ext) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      if (entry.path().extension() == ext) out.insert(entry.path().stem().string());
    }
    return out;
  };
  const std::set<std::string> shots = names(shots_dir, ".txt");
  if (updating_stored_screens()) {
    for (const std::string& gone : names(stored_dir, ".txt")) {
      if (shots.count(gone) == 0) fs::remove(stored_dir / (gone + ".txt"));
    }
    for (const std::string& shot : shots)
      stored_detail::copy_over(shots_dir / (shot + ".txt"), stored_dir / (shot + ".txt"));
    for (const std::string& png : names(stored_dir, ".png")) {
      stored_detail::copy_over(shots_dir / (png + ".png"), stored_dir / (png + ".png"));
    }
    stored_detail::copy_over(shots_dir / "events.log", stored_dir / "events.log");
    return;
  }
  EXPECT_EQ(shots, names(stored_dir, ".txt")) << "the shots taken and the shots stored in " << stored_dir;
  for (const std::string& shot : shots) {
    if (fs::exists(stored_dir / (shot + ".txt"))) {
      stored_detail::expect_same_lines(shots_dir / (shot + ".txt"), stored_dir / (shot + ".txt"));
    }
  }
  for (const std::string& png : names(stored_dir, ".png")) {
    EXPECT_EQ(read_bytes(shots_dir / (png + ".png")), read_bytes(stored_dir / (png + ".png")))
        << "the pixels of " << png << " differ from " << stored_dir / (png + ".png");
  }
  EXPECT_EQ(read_lines(shots_dir / "events.log"), read_lines(stored_dir / "events.log")) << stored_dir / "events.log";
}

}  // namespace ky::test
