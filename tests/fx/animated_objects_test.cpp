#include <cmath>
#include <memory>
#include <vector>

#include "fx/animated_objects_manager.h"
#include "fx/text_message.h"
#include "fx_fixture.h"

namespace {

constexpr float kTick = 1.0f / 1024.0f;  // a step past an edge, exact in binary

// An object that finishes when told and records its updates and draws in a shared order.
class ScriptedObject : public CBaseAnimatedObject {
 public:
  ScriptedObject(char name, std::string* draws) : name_(name), draws_(draws) {}
  bool Update() override {
    ++updates;
    return !finish;
  }
  void Draw() override { *draws_ += name_; }

  bool finish = false;
  int updates = 0;

 private:
  char name_;
  std::string* draws_;
};

// A traced object that only moves.
class Mover : public CTracedObject {
 public:
  void Draw() override {}
};

using AnimatedObjectsTest = FxFixture;

TEST_F(AnimatedObjectsTest, ObjectsFinishingInOneUpdateGoAndTheOneMovedIntoASlotWaitsANextUpdate) {
  std::string draws;
  auto a = std::make_shared<ScriptedObject>('a', &draws);
  auto b = std::make_shared<ScriptedObject>('b', &draws);
  auto c = std::make_shared<ScriptedObject>('c', &draws);
  CAnimatedObjectsManager* manager = CAnimatedObjectsManager::Instance();
  manager->Add(a);
  manager->Add(b);
  manager->Add(c);
  manager->Add(nullptr);
  ASSERT_EQ(manager->size(), 3u);
  a->finish = c->finish = true;
  const std::weak_ptr<ScriptedObject> gone = a;
  a.reset();

  manager->Update();
  // c moved into a's slot: not updated in this pass, so it is still there.
  EXPECT_TRUE(gone.expired()) << "the manager held the last reference to a";
  EXPECT_EQ(manager->size(), 2u);
  EXPECT_EQ(b->updates, 1);
  EXPECT_EQ(c->updates, 0);
  manager->Draw();
  EXPECT_EQ(draws, "cb");

  manager->Update();
  EXPECT_EQ(manager->size(), 1u);
  EXPECT_EQ(c->updates, 1);
  EXPECT_EQ(b->updates, 1) << "b moved into c's slot in its turn";
  manager->Update();
  EXPECT_EQ(b->updates, 2);
}

TEST_F(AnimatedObjectsTest, TheLastObjectFinishingLeavesAnEmptyManager) {
  std::string draws;
  auto only = std::make_shared<ScriptedObject>('x', &draws);
  only->finish = true;
  CAnimatedObjectsManager::Instance()->Add(only);
  CAnimatedObjectsManager::Instance()->Update();
  EXPECT_EQ(CAnimatedObjectsManager::Instance()->size(), 0u);
  EXPECT_EQ(only.use_count(), 1);
}

TEST_F(AnimatedObjectsTest, MoveLeavesOneSampleAtTheStartOrOneForEachWholeUnitOfTheWay) {
  struct Case {
    glm::vec2 to;
    std::vector<float> sample_x;
  } cases[] = {
      {{0.25f, 0.0f}, {0.0f}},               // a short move: one sample where it was
      {{0.0f, 0.0f}, {0.0f}},                // no move at all still leaves one
      {{3.0f, 0.0f}, {0.0f, 1.0f, 2.0f}},    // exactly three units
      {{3.75f, 0.0f}, {0.0f, 1.25f, 2.5f}},  // the part of a unit adds none; the spacing stretches
  };
  for (const Case& c : cases) {
    Mover mover;
    mover.Place({0.0f, 0.0f});
    mover.MoveTo(c.to);
    EXPECT_EQ(mover.position(), c.to);
    ASSERT_EQ(mover.samples().size(), c.sample_x.size()) << c.to.x;
    for (size_t k = 0; k < c.sample_x.size(); ++k) {
      EXPECT_FLOAT_EQ(mover.samples()[k]->position.x, c.sample_x[k]) << c.to.x << " sample " << k;
      EXPECT_EQ(mover.samples()[k]->birth, Now());
    }
  }
}

TEST_F(AnimatedObjectsTest, ASampleExpiresWhenItsAgeReachesTheTraceLifetime) {
  Mover mover;
  mover.trace_lifetime = 0.25f;
  mover.MoveTo({0.5f, 0.5f});  // born at 0
  Advance(0.125);
  mover.MoveTo({0.5f, 0.75f});  // born at 0.125
  Advance(0.125 - kTick);
  mover.Update();
  EXPECT_EQ(mover.samples().size(), 2u);
  Advance(kTick);  // the first is exactly 0.25 old
  mover.Update();
  ASSERT_EQ(mover.samples().size(), 1u);
  EXPECT_EQ(mover.samples()[0]->position, glm::vec2(0.5f, 0.5f)) << "the survivor is the second sample";
  Advance(0.125);
  mover.Update();
  EXPECT_TRUE(mover.samples().empty());
}

// A message from (0, 0) to rest at (0.5, 0.25), leaving to (1, 0.25): appear 0.5 s, hold 1 s,
// leave 0.25 s, fading in from and out to transparent.
class TextMessageTest : public FxFixture {
 protected:
  std::shared_ptr<CTextMessage> MakeMessage() {
    auto message = std::make_shared<CTextMessage>();
    message->text = "Level 2";
    message->start_position = {0.0f, 0.0f};
    message->shown_position = {0.5f, 0.25f};
    message->end_position = {1.0f, 0.25f};
    message->start_color = {1.0f, 1.0f, 1.0f, 0.0f};
    message->shown_color = {1.0f, 1.0f, 1.0f, 1.0f};
    message->end_color = {1.0f, 1.0f, 1.0f, 0.0f};
    message->appear_time = 0.5f;
    message->hold_time = 1.0f;
    message->leave_time = 0.25f;
    message->Place(message->start_position);
    return message;
  }
};

TEST_F(TextMessageTest, PhasesEndOnlyWhenTheirTimeIsPastAndMoveOnAQuadraticPath) {
  auto message = MakeMessage();
  struct Step {
    double advance;
    bool alive;
    int phase;
    glm::vec2 position;
    float alpha;
  } steps[] = {
      {0.0, true, CTextMessage::kAppear, {0.0f, 0.0f}, 0.0f},
      {0.25, true, CTextMessage::kAppear, {0.125f, 0.0625f}, 0.5f},  // t = 0.5: a quarter of the way
      {0.25, true, CTextMessage::kAppear, {0.5f, 0.25f}, 1.0f},      // t = 1 exactly: not over yet
      {kTick, true, CTextMessage::kHold, {0.5f, 0.25f}, 1.0f},
      {1.0, true, CTextMessage::kHold, {0.5f, 0.25f}, 1.0f},  // a whole hold since it began
      {kTick, true, CTextMessage::kLeave, {0.5f, 0.25f}, 1.0f},
      {0.125, true, CTextMessage::kLeave, {0.625f, 0.25f}, 0.5f},
      {0.125, true, CTextMessage::kLeave, {1.0f, 0.25f}, 0.0f},  // t = 1 exactly: at the end
      {kTick, false, CTextMessage::kLeave, {1.0f, 0.25f}, 0.0f},
  };
  int row = 0;
  for (const Step& step : steps) {
    Advance(step.advance);
    EXPECT_EQ(message->Update(), step.alive) << "row " << row;
    EXPECT_EQ(message->phase(), step.phase) << "row " << row;
    EXPECT_EQ(message->position(), step.position) << "row " << row;
    EXPECT_FLOAT_EQ(message->color().a, step.alpha) << "row " << row;
    ++row;
  }
}

TEST_F(TextMessageTest, PhasesOfNoLengthPassAtOnceInsteadOfDividingByZero) {
  auto message = MakeMessage();
  message->appear_time = 0.0f;
  message->hold_time = 0.0f;
  EXPECT_TRUE(message->Update());  // the creator's first update, no time passed
  EXPECT_EQ(message->phase(), CTextMessage::kHold);
  EXPECT_EQ(message->position(), message->shown_position);
  EXPECT_TRUE(message->Update());
  EXPECT_EQ(message->phase(), CTextMessage::kLeave);
  EXPECT_TRUE(std::isfinite(message->position().x));
}

TEST_F(TextMessageTest, AMessageAtRestLeavesNoSamplesAndItsTraceFadesWithinTheLifetime) {
  auto message = MakeMessage();
  message->trace_lifetime = 0.25f;
  message->Update();
  Advance(0.25);
  message->Update();
  Advance(0.25 + kTick);
  message->Update();  // enters the hold at the resting place, leaving one last sample now
  ASSERT_EQ(message->phase(), CTextMessage::kHold);
  const size_t at_rest = message->samples().size();
  ASSERT_GT(at_rest, 0u);
  Advance(0.25 - kTick);
  message->Update();
  EXPECT_EQ(message->samples().size(), 1u) << "only the sample of the last move is young enough";
  Advance(kTick);
  message->Update();
  EXPECT_TRUE(message->samples().empty());
  EXPECT_EQ(message->phase(), CTextMessage::kHold);
}

TEST(TextColorTest, ChannelsClampAndTruncate) {
  EXPECT_EQ(PackTextColor({1.5f, 0.0f, -0.2f, 1.0f}), 0xFFFF0000u);
  // 0.5 * 255 = 127.5 truncates to 127 (the sprites' colours round it to 128).
  EXPECT_EQ(PackTextColor({0.5f, 0.5f, 0.5f, 0.5f}), 0x7F7F7F7Fu);
}

// The font image is a plain white 64 x 32 picture with one glyph, 'A'.
class TextMessageDrawTest : public TextMessageTest {
 protected:
  void SetUp() override {
    TextMessageTest::SetUp();
    WritePng("font.png", 64, 32);
    ASSERT_TRUE(CFontManager::Instance()->Load("font.png", font_));
    CFontManager::Instance()->AddSymbol('A', font_, {0, 0, 16, 16, 0, 0, true});
  }
  CFont* font_ = nullptr;
};

TEST_F(TextMessageDrawTest, TheTextAndEachTraceSampleAreDrawn) {
  auto message = MakeMessage();
  message->text = "A";
  message->font = font_;
  message->trace_lifetime = 0.5f;
  message->Update();
  Advance(0.25);
  message->Update();
  ASSERT_EQ(message->samples().size(), 2u);
  device_.ClearCalls();
  message->Draw();
  EXPECT_EQ(DrawCalls(), 3) << "the text, then one copy per sample";
}

TEST_F(TextMessageDrawTest, WithoutAFontNothingIsDrawn) {
  auto message = MakeMessage();
  message->text = "A";
  message->Update();
  device_.ClearCalls();
  message->Draw();
  EXPECT_EQ(DrawCalls(), 0);
}

}  // namespace
