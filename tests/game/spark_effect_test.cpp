// A running spark effect on a real render device: sparks keep flowing generation after
// generation, each reborn where the effect is now, as big as a new spark.
#include <gtest/gtest.h>

#include <vector>

#include "game/game_random.h"
#include "game/manual_play_host.h"
#include "game/play_host.h"
#include "game/spark_effect.h"
#include "render/graphics_engine_device.h"
#include "render/particle_system_manager.h"

namespace {

// A hand-driven game clock and a small render device, which spark effects need to start.
class SparkEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlayHost(&host);
    platform::gfx::PresentParams params{false, 320, 240, false, 32};
    ASSERT_TRUE(engine.Init(nullptr, params));
  }
  void TearDown() override {
    engine.ReleaseManagers();
    engine.ReleaseDevice();
    SetPlayHost(nullptr);
  }

  CManualPlayHost host;
  CGraphicsDevice engine;
};

}  // namespace

TEST_F(SparkEffectTest, SparksAreRebornAtTheEffectsOriginGenerationAfterGeneration) {
  {
    SparkStyle style;
    style.max_sparks = 8;
    style.burst = 8;
    style.rate = 16.0f;  // a full set every half second: every spark is reborn several times
    style.lifetime = 0.5f;
    style.speed_min = style.speed_max = 1.0f;
    style.start_size = 0.3f;
    style.end_size = 0.1f;
    CSparkEffect* effect = CSparkEffect::Start(style, glm::vec3(0.0f));
    ASSERT_NE(effect, nullptr);
    CSparkEffect* handle = nullptr;
    effect->Attach(&handle);
    CParticleSystemManager& systems = *CParticleSystemManager::Instance();

    for (int step = 1; step <= 100; ++step) {  // two seconds
      host.Advance(0.02f);
      if (step == 50) handle->origin = glm::vec3(5.0f, 0.0f, 0.0f);
      systems.Update();
      ASSERT_LE(systems.particles_alive, style.max_sparks) << "step " << step;
    }
    ASSERT_NE(handle, nullptr);
    std::vector<ParticleVertex> points(static_cast<size_t>(style.max_sparks));
    ParticleVertex* cursor = points.data();
    const int written = handle->WriteVertices(cursor);
    EXPECT_GE(written, 6);  // 16 a second living half a second: 8 at most, the last ones just born
    for (int i = 0; i < written; ++i) {
      const ParticleVertex& p = points[static_cast<size_t>(i)];
      EXPECT_LE(glm::distance(glm::vec3(p.x, p.y, p.z), glm::vec3(5.0f, 0.0f, 0.0f)), 0.5f + 1e-4f) << i;
      EXPECT_GT(p.size, style.end_size);
      EXPECT_LE(p.size, style.start_size);
    }
    CSparkEffect::Let(handle);
  }
}

// Sparks are looks only: starting and running them leaves the game's random sequence where it
// was, so a game with a window goes as the same game without one.
TEST_F(SparkEffectTest, SparksDrawNothingFromTheGamesRandomSequence) {
  GameRandom().Seed(7);
  const int expected = GameRandom().Below(1000000);
  GameRandom().Seed(7);
  SparkStyle style;
  style.burst = 20;
  style.rate = 50.0f;
  ASSERT_NE(CSparkEffect::Start(style, glm::vec3(0.0f)), nullptr);
  host.Advance(0.1f);
  CParticleSystemManager::Instance()->Update();
  EXPECT_EQ(GameRandom().Below(1000000), expected);
}
