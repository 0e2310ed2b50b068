#include "fx/trace_emitter.h"

#include "fx_fixture.h"

namespace {

constexpr float kTick = 1.0f / 1024.0f;

// Reads an emitter's samples through the particle interface the manager draws from.
class TraceEmitterTest : public FxFixture {
 protected:
  void TearDown() override {
    CTraceEmitter::SetMenuOpenQuery(nullptr);
    FxFixture::TearDown();
  }
  static std::vector<ParticleVertex> Samples(CTraceEmitter& emitter) {
    std::vector<ParticleVertex> out(static_cast<size_t>(emitter.GetCount()));
    ParticleVertex* cursor = out.data();
    emitter.WriteVertices(cursor);
    return out;
  }
  // An emitter switched on at the origin: a sample every 0.25 units, each living 1 s.
  static CTraceEmitter* MakeEmitter(int max_samples = CTraceEmitter::kDefaultMaxSamples) {
    auto* emitter = new CTraceEmitter(nullptr, max_samples);  // owned by the particle systems
    emitter->active = true;
    emitter->spacing = 0.25f;
    emitter->lifetime = 1.0f;
    return emitter;
  }
};

TEST_F(TraceEmitterTest, SamplesAreDroppedOneSpacingApartUpToButNotAtTheEmitter) {
  CTraceEmitter* emitter = MakeEmitter();
  emitter->Update();
  ASSERT_EQ(emitter->GetCount(), 1);
  emitter->position = {1.0f, 0.0f, 0.0f};  // four spacings away: the last would lie on the emitter
  emitter->Update();
  std::vector<ParticleVertex> samples = Samples(*emitter);
  ASSERT_EQ(samples.size(), 4u);
  for (size_t i = 0; i < samples.size(); ++i)
    EXPECT_FLOAT_EQ(samples[i].x, 0.25f * static_cast<float>(i)) << i;
  emitter->position = {1.0f + kTick, 0.0f, 0.0f};  // now past one spacing from the last
  emitter->Update();
  samples = Samples(*emitter);
  ASSERT_EQ(samples.size(), 5u);
  EXPECT_FLOAT_EQ(samples[4].x, 1.0f);
}

TEST_F(TraceEmitterTest, ASampleFadesOverItsLifetimeAndGoesWhenItsAgeReachesIt) {
  CTraceEmitter* emitter = MakeEmitter();
  emitter->start_color = {1.0f, 0.0f, 0.0f, 1.0f};
  emitter->end_color = {0.0f, 0.0f, 1.0f, 0.0f};
  emitter->start_size = 2.0f;
  emitter->end_size = 1.0f;
  emitter->Update();
  emitter->active = false;
  Advance(0.5);
  emitter->Update();
  std::vector<ParticleVertex> samples = Samples(*emitter);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0].color, PackColor(0.5f, 0.0f, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(samples[0].size, 1.5f);
  Advance(0.5 - kTick);
  emitter->Update();
  EXPECT_EQ(emitter->GetCount(), 1);
  Advance(kTick);
  emitter->Update();
  EXPECT_EQ(emitter->GetCount(), 0);
}

TEST_F(TraceEmitterTest, AFinishedEmitterStaysUntilItsLastSampleHasFaded) {
  CTraceEmitter* emitter = MakeEmitter();
  CParticleSystemManager* systems = CParticleSystemManager::Instance();
  systems->Update();
  emitter->finished = true;
  emitter->active = false;
  Advance(1.0 - kTick);
  systems->Update();
  ASSERT_EQ(systems->size(), 1u);
  Advance(kTick);
  systems->Update();  // the sample goes; the emitter has nothing left but is asked again next time
  systems->Update();
  EXPECT_EQ(systems->size(), 0u);
}

TEST_F(TraceEmitterTest, AFrozenEmitterDragsItsFirstSampleAlong) {
  CTraceEmitter* emitter = MakeEmitter();
  emitter->frozen = true;
  emitter->Update();
  emitter->position = {3.0f, 2.0f, 1.0f};
  emitter->Update();
  const std::vector<ParticleVertex> samples = Samples(*emitter);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(glm::vec3(samples[0].x, samples[0].y, samples[0].z), emitter->position);
}

TEST_F(TraceEmitterTest, AnInactiveEmitterDropsNothing) {
  CTraceEmitter* emitter = MakeEmitter();
  emitter->active = false;
  emitter->position = {5.0f, 0.0f, 0.0f};
  emitter->Update();
  EXPECT_EQ(emitter->GetCount(), 0);
}

// With the menu open the trail pauses, as the destroyers' chains do: it is not drawn, drops
// nothing and does not age, so it comes back as it was when the menu closes and fades from there.
TEST_F(TraceEmitterTest, WhileTheMenuIsOpenTheTrailIsHiddenAndDoesNotAge) {
  bool menu_open = true;
  CTraceEmitter::SetMenuOpenQuery([&menu_open] { return menu_open; });
  CParticleSystemManager* systems = CParticleSystemManager::Instance();
  CTraceEmitter* emitter = MakeEmitter();
  emitter->end_color = {0.0f, 0.0f, 0.0f, 0.0f};
  systems->Update();
  EXPECT_EQ(emitter->GetCount(), 0);
  menu_open = false;
  systems->Update();
  ASSERT_EQ(emitter->GetCount(), 1);
  Advance(0.25);
  systems->Update();
  EXPECT_EQ(systems->total(), 1);
  const uint32_t colour = Samples(*emitter).at(0).color;
  EXPECT_EQ(colour, PackColor(0.75f, 0.75f, 0.75f, 0.75f));

  menu_open = true;
  emitter->position = {1.0f, 0.0f, 0.0f};
  Advance(1.0);
  systems->Update();
  EXPECT_EQ(emitter->GetCount(), 1);
  EXPECT_EQ(systems->total(), 0) << "hidden behind the menu";
  EXPECT_TRUE(systems->batches().empty());

  menu_open = false;
  emitter->position = {0.0f, 0.0f, 0.0f};
  systems->Update();
  ASSERT_EQ(emitter->GetCount(), 1);
  EXPECT_EQ(systems->total(), 1);
  EXPECT_EQ(Samples(*emitter).at(0).color, colour) << "the menu's second did not age it";
  Advance(0.75 - kTick);
  systems->Update();
  EXPECT_EQ(emitter->GetCount(), 1);
  Advance(kTick);
  systems->Update();
  EXPECT_EQ(emitter->GetCount(), 0);
  EXPECT_TRUE(emitter->active) << "the owner's switch is left as it was";
}

// Settings that would never reach the emitter (no spacing) or a jump farther than its samples
// can cover end the update instead of looping for ever.
TEST_F(TraceEmitterTest, NoSpacingOrAFullEmitterEndsTheUpdate) {
  CTraceEmitter* unspaced = MakeEmitter();
  unspaced->spacing = 0.0f;
  unspaced->Update();
  unspaced->position = {2.0f, 0.0f, 0.0f};
  unspaced->Update();
  EXPECT_EQ(unspaced->GetCount(), 1);

  CTraceEmitter* small = MakeEmitter(4);
  small->Update();
  small->position = {100.0f, 0.0f, 0.0f};
  small->Update();
  EXPECT_EQ(small->GetCount(), 4);

  CTraceEmitter* empty = MakeEmitter(0);
  empty->position = {1.0f, 0.0f, 0.0f};
  EXPECT_EQ(empty->Update(), 1);
  EXPECT_EQ(empty->GetCount(), 0);
}

}  // namespace
