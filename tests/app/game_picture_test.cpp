// A game in play, drawn by the whole program on the real renderer: what a player sees.
#include <gtest/gtest.h>

#include <set>

#include "game_harness.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "played_game.h"
#include "scratch_dir.h"

namespace {

struct Region {
  int left, top, right, bottom;
};

// How many pixels of |region| are not black, and how many clearly different colours it shows
// (channels in steps of 64).
void Look(const platform::image::Image& shot, const Region& region, int& lit, size_t& colours) {
  std::set<int> seen;
  lit = 0;
  for (int y = region.top; y < region.bottom; ++y) {
    for (int x = region.left; x < region.right; ++x) {
      const uint8_t* p = shot.Pixel(x, y);
      if (p[0] + p[1] + p[2] > 60) ++lit;
      seen.insert((p[0] / 64) * 16 + (p[1] / 64) * 4 + p[2] / 64);
    }
  }
  colours = seen.size();
}

// A second into a game the well shows its blocks in many colours, a figure falls above them,
// and the statistics panel has its texts and its bonus icons.
TEST(GamePictureTest, AGameInPlayShowsTheWellTheFigureAndThePanel) {
  testing_support::ScratchDir dir;
  testing_support::MakeGameFolder(dir.path());
  const platform::fs::WorkingFolderGuard folder(dir.path());
  std::unique_ptr<CPlayedGame> game = CPlayedGame::Start(true);
  ASSERT_TRUE(game);
  // Frames until a figure shows above the full stack. One has just landed at times, and on a
  // slow machine a frame may fall between lines bursting and the well's next refill.
  platform::image::Image shot;
  int figure_lit = 0, lit = 0;
  size_t colours = 0;
  constexpr int kWellLit = 390 * 458 / 2;
  for (int frames = 0; frames < 240 && (figure_lit <= 1000 || lit <= kWellLit);) {
    if (!game->Turn() || ++frames % 10 != 0) continue;
    ASSERT_TRUE(game->device().ReadBackBuffer(shot));
    ASSERT_EQ(shot.width, 1024);
    Look(shot, {320, 0, 710, 300}, figure_lit, colours);  // above the stack: the falling figure
    Look(shot, {320, 310, 710, 768}, lit, colours);       // the well's twelve filled rows
  }
  EXPECT_GT(figure_lit, 1000) << "no falling figure";
  EXPECT_GT(lit, kWellLit) << "the well is mostly dark";
  EXPECT_GE(colours, 8u);
  Look(shot, {50, 340, 210, 520}, lit, colours);  // score, lines, level and position
  EXPECT_GT(lit, 500);
  Look(shot, {800, 540, 1024, 640}, lit, colours);  // the bonus icons and the gauge
  EXPECT_GT(lit, 500);
}

}  // namespace
