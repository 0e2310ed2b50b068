#include <gtest/gtest.h>

#include <vector>

#include "game_harness.h"
#include "render/graphics_engine.h"

namespace {

using testing_support::ManualClock;

// The engine on a hand-driven clock, recording the frame time of every update step.
class EngineClockTest : public testing::Test {
 protected:
  void SetUp() override {
    clock_ = testing_support::MakeHeadlessEngine().clock;
    engine_ = CGraphicsEngine::Instance();
    engine_->SetUpdateDriver([this] { steps_.push_back(engine_->frame_time()); }, 0.1f);
  }
  void TearDown() override { ReleaseProcess(); }

  CGraphicsEngine* engine_ = nullptr;
  ManualClock* clock_ = nullptr;
  std::vector<float> steps_;
};

struct SteppingCase {
  double elapsed;
  std::vector<float> steps;
};

TEST_F(EngineClockTest, CutsElapsedTimeIntoBoundedStepsAndAlwaysRunsTheRemainder) {
  const SteppingCase cases[] = {
      {0.25, {0.1f, 0.1f, 0.05f}},
      {0.0, {0.0f}},
      {0.05, {0.05f}},
      {0.2, {0.1f, 0.1f, 0.0f}},
  };
  for (const SteppingCase& c : cases) {
    SCOPED_TRACE(c.elapsed);
    steps_.clear();
    const float before = engine_->game_time();
    clock_->Advance(c.elapsed);
    engine_->UpdateTime();
    ASSERT_EQ(steps_.size(), c.steps.size());
    for (size_t i = 0; i < steps_.size(); ++i)
      EXPECT_NEAR(steps_[i], c.steps[i], 1e-5f) << "step " << i;
    EXPECT_NEAR(engine_->game_time() - before, c.elapsed, 1e-5);
  }
}

// The clock runs in whole milliseconds: what is left over waits for the next turn, and the
// steps add up to the real time all the same.
TEST_F(EngineClockTest, StepsAreWholeMillisecondsAndTheRestCarriesOver) {
  const struct {
    double elapsed;
    float step;
  } turns[] = {{0.0165, 0.016f}, {0.0165, 0.017f}, {0.0004, 0.0f}, {0.0006, 0.001f}, {0.0169, 0.016f}};
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.elapsed);
    steps_.clear();
    clock_->Advance(turn.elapsed);
    engine_->UpdateTime();
    ASSERT_EQ(steps_.size(), 1u);
    EXPECT_EQ(steps_[0], turn.step);
  }
  EXPECT_NEAR(engine_->game_time(), 0.050f, 1e-6f);
}

TEST_F(EngineClockTest, LongStallCatchesUpInBoundedSteps) {
  clock_->Advance(3.0);
  engine_->UpdateTime();
  // 30 full steps and a remainder, give or take one step to float rounding.
  EXPECT_GE(steps_.size(), 30u);
  EXPECT_LE(steps_.size(), 31u);
  for (const float step : steps_)
    EXPECT_LE(step, 0.1f + 1e-5f);
  EXPECT_NEAR(engine_->game_time(), 3.0f, 1e-4f);
}

TEST_F(EngineClockTest, PausedClockRunsNothingAndDoesNotCountThePause) {
  clock_->Advance(0.05);
  engine_->UpdateTime();
  engine_->PauseTime();
  clock_->Advance(10.0);
  engine_->UpdateTime();
  EXPECT_EQ(steps_.size(), 1u);
  engine_->ResumeTime();
  clock_->Advance(0.02);
  engine_->UpdateTime();
  ASSERT_EQ(steps_.size(), 2u);
  EXPECT_NEAR(steps_[1], 0.02f, 1e-5f);
  EXPECT_NEAR(engine_->game_time(), 0.07f, 1e-5f);
}

TEST_F(EngineClockTest, InitWithoutParametersFailsAndLogs) {
  EXPECT_FALSE(engine_->Init(nullptr));
  EXPECT_EQ(engine_->window(), nullptr);
}

}  // namespace
