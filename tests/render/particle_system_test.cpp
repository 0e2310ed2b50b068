/*
 * Tests the particle system manager against a recording render device. TestSystem puts its
 * particles at known x positions and lets each test script what its Update returns, while the
 * fixture reads back the shared vertex buffer and the recorded draw calls. Systems made with new
 * register themselves and are left to the manager. The manager updates them, packs their live
 * points into one batch per texture in a shared buffer, and deletes those whose update reports
 * finished. Tests drive Update, Draw, Invalidate and Restore, then check batches, counts, log
 * lines and device calls.
 */
#include "render/particle_system_manager.h"

#include <algorithm>
#include <functional>

#include "platform/fs/fs.h"
#include "render/sprite_buffer_3d.h"
#include "render_fixture.h"

namespace gfx = platform::gfx;

namespace {

// A system whose particles sit at x = first_x, first_x + 1, ... so a test can tell whose
// points went where, and whose Update answers what the test says.
class TestSystem : public CParticleSystem {
 public:
  TestSystem(CTexture* texture, int particles, float first_x = 0, bool own_buffer = false, int max = 0)
      : CParticleSystem(texture, max > 0 ? max : particles, own_buffer, true) {
    // Each particle's x is first_x plus its index: first_x 10 with 4 particles gives 10, 11, 12,
    // 13, which lets a test find one system's points in the buffer.
    for (int i = 0; i < particles; ++i) {
      auto* p = new CParticle;
      p->x = first_x + static_cast<float>(i);
      AddParticle(p);
    }
  }
  ~TestSystem() override {
    if (deleted) *deleted = true;
  }
  int Update() override {
    ++updates;
    // When a hook is set, its result replaces the base Update; the tests use 0 for finished, 1 for
    // still running and 2 for asking to run again.
    if (on_update) return on_update(*this);
    return CParticleSystem::Update();
  }
  CParticle* at(int i) { return particles[i]; }

  std::function<int(TestSystem&)> on_update;
  int updates = 0;
  // Points at a test's flag, which the destructor sets, so a test can see whether the manager
  // deleted the system.
  bool* deleted = nullptr;
};

// Stand-ins for textures: the manager only compares and binds them.
CTexture g_texture_a, g_texture_b;

class ParticleTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // Instance makes the manager on first use; TearDown deletes it, so every test starts with an
    // empty list.
    manager_ = CParticleSystemManager::Instance();
  }
  void TearDown() override {
    // Both singletons are deleted before the base TearDown unsets the render device, so they go
    // while the recording device is still the render device.
    C3DSpriteBuffer::Delete();
    CParticleSystemManager::Delete();
    RenderFixture::TearDown();
  }
  // The points of the shared buffer that the batches cover.
  std::vector<ParticleVertex> Written() {
    // The copy stops at the sum of the batch counts, so it holds only points that will be drawn.
    int count = 0;
    for (const auto& batch : manager_->batches())
      count += batch.count;
    const auto* vertices = static_cast<const ParticleVertex*>(manager_->buffer()->Lock(false));
    std::vector<ParticleVertex> out(vertices, vertices + count);
    manager_->buffer()->Unlock();
    return out;
  }
  std::vector<std::string> Draws() {
    std::vector<std::string> draws;
    for (const std::string& call : device_.calls())
      if (call.rfind("DrawPrimitive", 0) == 0) draws.push_back(call);
    return draws;
  }

  CParticleSystemManager* manager_ = nullptr;
};

TEST_F(ParticleTest, SystemsOfOneTextureShareABatchAndTheNextStartsAfterThem) {
  new TestSystem(&g_texture_a, 3, 0);
  new TestSystem(&g_texture_a, 4, 10);
  new TestSystem(&g_texture_b, 5, 20);
  manager_->Update();
  ASSERT_EQ(manager_->batches().size(), 2u);
  EXPECT_EQ(manager_->batches()[0].count, 7);
  EXPECT_EQ(manager_->batches()[0].texture, &g_texture_a);
  EXPECT_EQ(manager_->batches()[1].count, 5);
  EXPECT_EQ(manager_->batches()[1].texture, &g_texture_b);
  // total is every point, 3 + 4 + 5 = 12; live is the three systems still running.
  EXPECT_EQ(manager_->total(), 12);
  EXPECT_EQ(manager_->live(), 3);
  const auto written = Written();
  EXPECT_EQ(written[7].x, 20.0f) << "the B batch starts after all A points";

  device_.ClearCalls();
  manager_->Draw();
  // Each batch is one draw from its offset in the shared buffer: A covers 0 to 6, and B starts at
  // 7 with 5 points.
  EXPECT_EQ(Draws(), (std::vector<std::string>{"DrawPrimitive 1 0 7", "DrawPrimitive 1 7 5"}));
}

TEST_F(ParticleTest, ASystemJoinsTheOthersOfItsTexture) {
  new TestSystem(&g_texture_a, 1, 0);
  new TestSystem(&g_texture_b, 1, 10);
  new TestSystem(&g_texture_a, 1, 20);  // goes before the first A system
  manager_->Update();
  ASSERT_EQ(manager_->batches().size(), 2u);
  const auto written = Written();
  // The written order is 20, 0, 10: both A systems' points come before the B point.
  EXPECT_EQ(written[0].x, 20.0f);
  EXPECT_EQ(written[1].x, 0.0f);
  EXPECT_EQ(written[2].x, 10.0f);
}

TEST_F(ParticleTest, ASystemWithoutTextureTakesTheDefaultOne) {
  auto* system = new TestSystem(nullptr, 1);
  EXPECT_EQ(system->texture, manager_->default_texture());
}

TEST_F(ParticleTest, AFinishedSystemIsDeletedInTheSameUpdateAndDrawsNothing) {
  bool deleted = false;
  auto* done = new TestSystem(&g_texture_a, 3, 0);
  done->deleted = &deleted;
  // Returning 0 reports the system finished, so the manager deletes it within this Update and
  // leaves it out of the batches.
  done->on_update = [](TestSystem&) { return 0; };
  new TestSystem(&g_texture_b, 2, 10);
  manager_->Update();
  EXPECT_TRUE(deleted);
  EXPECT_EQ(manager_->size(), 1u);
  EXPECT_EQ(manager_->total(), 2);
  ASSERT_EQ(manager_->batches().size(), 1u);
  EXPECT_EQ(manager_->batches()[0].texture, &g_texture_b);
}

TEST_F(ParticleTest, AnUpdateAskingAgainRunsAtOnceButNeverForever) {
  auto* twice = new TestSystem(&g_texture_a, 1);
  // Asks again only on its first call, so it runs exactly twice. The other always asks again, and
  // the manager must stop rerunning it after some bound.
  twice->on_update = [](TestSystem& s) { return s.updates < 2 ? 2 : 1; };
  auto* always = new TestSystem(&g_texture_a, 1);
  always->on_update = [](TestSystem&) { return 2; };
  manager_->Update();
  EXPECT_EQ(twice->updates, 2);
  EXPECT_GT(always->updates, 2);
  EXPECT_EQ(manager_->live(), 2) << "a system that keeps asking counts as alive";
}

TEST_F(ParticleTest, TheThousandAndFirstSystemIsRefused) {
  for (int i = 0; i < CParticleSystemManager::kMaxSystems; ++i)
    new TestSystem(&g_texture_a, 0);
  // Exactly kMaxSystems registrations, 1000, succeed without an error line.
  EXPECT_EQ(NewLog().find("Error: couldn't add particle system"), std::string::npos);
  auto* refused = new TestSystem(&g_texture_a, 1);
  EXPECT_FALSE(refused->registered());
  EXPECT_EQ(manager_->size(), 1000u);
  EXPECT_NE(NewLog().find("Error: couldn't add particle system. Code = 1000\n"), std::string::npos);
  delete refused;  // still the caller's
  EXPECT_EQ(manager_->size(), 1000u);
}

TEST_F(ParticleTest, DepthSortingWritesFarPointsFirstAndKeepsTiesInOrder) {
  auto* system = new TestSystem(&g_texture_a, 4, 0);
  const float depths[4] = {2, 10, 2, 10};
  for (int i = 0; i < 4; ++i)
    system->at(i)->z = depths[i];
  manager_->Update();
  auto written = Written();
  EXPECT_EQ(written[0].z, 2.0f) << "insertion order without sorting";

  system->sort_by_depth = true;
  manager_->Update();
  written = Written();
  std::vector<float> order;
  for (const auto& v : written)
    order.push_back(v.x);
  // Far points come first: the depth-10 particles x=1 and x=3 go before the depth-2 ones x=0 and
  // x=2, and each pair keeps insertion order, so the sort must be stable.
  EXPECT_EQ(order, (std::vector<float>{1, 3, 0, 2}));
}

TEST_F(ParticleTest, OnlyAliveParticlesAreWrittenWithClampedColours) {
  auto* system = new TestSystem(&g_texture_a, 3, 0);
  system->at(0)->red = 1.5f;
  system->at(0)->green = -0.5f;
  system->at(0)->blue = 0.5f;
  system->at(0)->alpha = 0.2f;
  system->at(0)->size = 0.25f;
  system->at(1)->alive = false;
  manager_->Update();
  const auto written = Written();
  ASSERT_EQ(written.size(), 2u);
  // Each channel is clamped to 0..1 and packed as a byte, alpha first: alpha 0.2 gives 0x33, red
  // 1.5 clamps to 0xFF, green -0.5 to 0x00, and blue 0.5 gives 0x80.
  EXPECT_EQ(written[0].color, 0x33FF0080u);
  EXPECT_EQ(written[0].size, 0.25f);
  // The dead particle x=1 is skipped, so the second point written is x=2.
  EXPECT_EQ(written[1].x, 2.0f);
}

// 20,000 points fill the shared buffer exactly; a system that would overflow it is left out
// of that update's drawing, and the log says so once.
TEST_F(ParticleTest, PointsPastTheSharedBufferAreLeftOutAndLoggedOnce) {
  std::vector<TestSystem*> systems;
  for (int i = 0; i < 80; ++i)
    systems.push_back(new TestSystem(&g_texture_a, 250, static_cast<float>(i * 1000)));
  manager_->Update();
  ASSERT_EQ(manager_->batches().size(), 1u);
  EXPECT_EQ(manager_->batches()[0].count, CParticleSystemManager::kBufferCapacity);
  EXPECT_EQ(NewLog().find("over the shared buffer"), std::string::npos);

  new TestSystem(&g_texture_b, 250, -1000);  // one more: 20,250 points
  // Capacity 1 with no particles, so one particle can be added later.
  auto* small = new TestSystem(&g_texture_b, 0, 0, false, 1);
  manager_->Update();
  // total counts every live point, 20,250, while the drawn batches stop at the buffer's 20,000.
  EXPECT_EQ(manager_->total(), 20250);
  int drawn = 0;
  for (const auto& batch : manager_->batches())
    drawn += batch.count;
  EXPECT_EQ(drawn, CParticleSystemManager::kBufferCapacity);
  // The shared buffer is not grown to fit the overflow.
  EXPECT_EQ(manager_->buffer()->size(), sizeof(ParticleVertex) * CParticleSystemManager::kBufferCapacity);
  // A second update that still overflows writes no second log line.
  manager_->Update();
  EXPECT_EQ(CountOf(NewLog(), "Error: particle points over the shared buffer: 20250 of 20000, 1 systems left out"), 1u);

  // Room again: everything is drawn; a later overflow is logged anew.
  ASSERT_TRUE(small->AddParticle(new CParticle));
  // Two 250-point systems finish, which leaves 78 × 250 + 250 + 1 = 19,751 points, under capacity.
  systems[0]->on_update = [](TestSystem&) { return 0; };
  systems[1]->on_update = [](TestSystem&) { return 0; };
  manager_->Update();
  drawn = 0;
  for (const auto& batch : manager_->batches())
    drawn += batch.count;
  EXPECT_EQ(drawn, 78 * 250 + 1 + 250);
  // Two more systems bring the count to 20,251, and the overflow is logged again.
  new TestSystem(&g_texture_a, 250);
  new TestSystem(&g_texture_a, 250);
  manager_->Update();
  EXPECT_EQ(CountOf(NewLog(), "Error: particle points over the shared buffer"), 2u);
}

TEST_F(ParticleTest, SystemsLeavingTheListWhileOthersUpdateAreNotDeleted) {
  bool deleted_self = false, deleted_other = false;
  auto* self = new TestSystem(&g_texture_a, 1);
  auto* other = new TestSystem(&g_texture_a, 1);
  self->deleted = &deleted_self;
  other->deleted = &deleted_other;
  // |self| is updated after |other| (it was listed first, the later one went before it).
  other->on_update = [self](TestSystem&) {
    // Unregistering takes |self| off the list without deleting it, and it is skipped for the rest
    // of this walk.
    self->Unregister();
    return 1;
  };
  manager_->Update();
  EXPECT_EQ(self->updates, 0) << "it left before its turn";
  EXPECT_FALSE(deleted_self);
  EXPECT_EQ(manager_->size(), 1u);
  other->on_update = [](TestSystem& s) {
    // Even a 0 from Update does not delete a system that unregistered itself during that call.
    s.Unregister();
    return 0;
  };
  manager_->Update();
  EXPECT_FALSE(deleted_other) << "a system that left is its caller's, even when it says it is done";
  EXPECT_EQ(manager_->size(), 0u);
  delete self;
  delete other;
}

// A system may take one already updated in this walk off the list, by unregistering or by
// deleting it; its entry goes with it, so the filling, a device loss and the manager's end never
// meet it.
TEST_F(ParticleTest, ASystemTakingAnEarlierListedOneOffLeavesTheListWhole) {
  // Runs once unregistering and once deleting the earlier-listed system. Each round ends by
  // remaking the manager, so the next round starts empty.
  for (const bool delete_it : {false, true}) {
    SCOPED_TRACE(delete_it ? "deleted" : "unregistered");
    auto* later = new TestSystem(&g_texture_a, 1, 10);
    auto* earlier = new TestSystem(&g_texture_a, 2, 20);  // listed before |later|, so updated first
    later->on_update = [earlier, delete_it](TestSystem& self) {
      if (delete_it)
        delete earlier;
      else
        earlier->Unregister();
      self.on_update = nullptr;
      return 1;
    };
    manager_->Update();
    ASSERT_EQ(manager_->size(), 1u);
    EXPECT_EQ(manager_->total(), 1);
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_EQ(Written()[0].x, 10.0f);
    // A device loss and restore walk the list again, so they must not reach the removed system.
    manager_->Invalidate();
    ASSERT_TRUE(manager_->Restore());
    manager_->Update();
    EXPECT_EQ(manager_->total(), 1);
    if (!delete_it) delete earlier;
    CParticleSystemManager::Delete();
    manager_ = CParticleSystemManager::Instance();
  }
}

TEST_F(ParticleTest, ASystemDeletedByItsOwnerLeavesTheList) {
  auto* system = new TestSystem(&g_texture_a, 2);
  new TestSystem(&g_texture_b, 1);
  delete system;
  manager_->Update();
  EXPECT_EQ(manager_->size(), 1u);
  EXPECT_EQ(manager_->total(), 1);
}

TEST_F(ParticleTest, ParticlesAreBoundByTheSystemsSize) {
  // Capacity 2 and already full. It is unregistered so only this scope owns it.
  TestSystem system(&g_texture_a, 2, 0, false, 2);
  system.Unregister();
  EXPECT_FALSE(system.AddParticle(nullptr));
  auto* extra = new CParticle;
  EXPECT_FALSE(system.AddParticle(extra)) << "full";
  // An out-of-range index leaves the system as it was and returns the count, 2.
  EXPECT_EQ(system.RemoveParticle(2), 2) << "out of range";
  EXPECT_EQ(system.RemoveParticle(-1), 2);
  CParticle* first = system.at(0);
  // Removing index 0 returns the new count and frees a slot for |extra|.
  EXPECT_EQ(system.RemoveParticle(0), 1);
  EXPECT_EQ(system.at(0)->x, 1.0f) << "later entries move up";
  EXPECT_TRUE(system.AddParticle(extra));
  // The removed particle is still the test's to delete.
  delete first;
}

TEST_F(ParticleTest, OwnBufferSystemsFillTheirBufferAndStayOutOfTheSharedOne) {
  auto* own = new TestSystem(&g_texture_a, 3, 0, true, 8);
  own->at(1)->alive = false;
  new TestSystem(&g_texture_b, 2, 10);
  manager_->Update();
  // total is 2, the other system's points only; the own-buffer system's live points are not
  // counted.
  EXPECT_EQ(manager_->total(), 2);
  ASSERT_NE(own->buffer(), nullptr);
  // The own buffer holds 8 vertices, its max. The dead particle x=1 is skipped, so vertex 1 is
  // x=2.
  EXPECT_EQ(own->buffer()->size(), 8 * sizeof(ParticleVertex));
  const auto* vertices = static_cast<const ParticleVertex*>(own->buffer()->Lock(false));
  EXPECT_EQ(vertices[1].x, 2.0f);
  own->buffer()->Unlock();
  device_.ClearCalls();
  own->DrawOwn();
  EXPECT_EQ(Draws(), (std::vector<std::string>{"DrawPrimitive 1 0 2"}));
}

TEST_F(ParticleTest, DeviceLossReleasesAndRestoreRemakesEveryBuffer) {
  auto* own = new TestSystem(&g_texture_a, 1, 0, true);
  new TestSystem(&g_texture_a, 1);
  manager_->Invalidate();
  EXPECT_EQ(manager_->buffer(), nullptr);
  EXPECT_EQ(own->buffer(), nullptr);
  // With the buffers gone, Update still runs the systems but batches nothing, and Draw issues no
  // draw calls.
  own->on_update = [](TestSystem&) { return 1; };
  manager_->Update();
  EXPECT_TRUE(manager_->batches().empty());
  device_.ClearCalls();
  manager_->Draw();
  EXPECT_TRUE(Draws().empty());

  ASSERT_TRUE(manager_->Restore());
  EXPECT_NE(manager_->buffer(), nullptr);
  EXPECT_NE(own->buffer(), nullptr);
  manager_->Update();
  EXPECT_EQ(manager_->batches().size(), 1u);

  manager_->Invalidate();
  // No device objects can be created, so Restore fails and logs the device's error code.
  device_.SetCreationBudget(0);
  EXPECT_FALSE(manager_->Restore());
  EXPECT_NE(NewLog().find("Error: couldn't create vertex buffer. Code = E_FAIL"), std::string::npos);
}

TEST_F(ParticleTest, DrawingIsAdditiveAndPutsBackTheShadersItFound) {
  platform::fs::WorkingFolderGuard folder(dir_.path());
  // The point sprite shader is read from this path under the working folder, so the manager is
  // remade after the file is written.
  testing_support::WriteFile(dir_ / "data" / "vertex_shaders" / "point_sprites.glsl",
                             "uniform mat4 clip_matrix;\nuniform vec4 eye_position;\nvoid main() {}\n");
  CParticleSystemManager::Delete();
  manager_ = CParticleSystemManager::Instance();
  new TestSystem(&g_texture_a, 1);
  manager_->Update();
  device_.ClearCalls();
  manager_->Draw();
  const auto& calls = device_.calls();
  for (const char* call : {"SetVertexShader set", "SetVertexShaderConstantF 0 4", "SetVertexShaderConstantF 4 1",
                           "SetRenderState 156 1", "SetRenderState 27 1", "SetRenderState 19 5", "SetRenderState 20 2",
                           "SetRenderState 15 1", "SetRenderState 14 0"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
  const auto draw = std::find(calls.begin(), calls.end(), "DrawPrimitive 1 0 1");
  ASSERT_NE(draw, calls.end());
  // These states are found after the draw call, so Draw switches them back. It ends by unbinding
  // the vertex declaration and the vertex shader.
  EXPECT_NE(std::find(draw, calls.end(), "SetRenderState 156 0"), calls.end());
  EXPECT_NE(std::find(draw, calls.end(), "SetRenderState 14 1"), calls.end());
  EXPECT_EQ(calls.back(), "SetVertexDeclaration null");
  EXPECT_EQ(device_.bindings().vertex_shader, nullptr);
}

TEST_F(ParticleTest, APointSpriteIsOneVertexDrawnAdditively) {
  C3DSpriteBuffer* sprites = C3DSpriteBuffer::Instance();
  ASSERT_TRUE(sprites->CreateBuffer());
  EXPECT_TRUE(sprites->point_sprites());
  device_.ClearCalls();
  sprites->Begin();
  // The colour arguments 2, 0.5, -1 and 1 clamp to 0xFF, 0x80, 0x00 and 0xFF, packed as
  // 0xFFFF8000.
  sprites->Draw({1, 2, 3, &g_texture_a, 2.0f, 0.5f, -1.0f, 1.0f, 0.75f});
  const auto* vertex = static_cast<const ParticleVertex*>(sprites->buffer()->Lock(false));
  EXPECT_EQ(vertex->z, 3.0f);
  EXPECT_EQ(vertex->size, 0.75f);
  EXPECT_EQ(vertex->color, 0xFFFF8000u);
  sprites->buffer()->Unlock();
  sprites->End();
  const auto& calls = device_.calls();
  const auto begin = std::find(calls.begin(), calls.end(), "SetRenderState 20 2");
  const auto draw = std::find(calls.begin(), calls.end(), "DrawPrimitive 1 0 1");
  ASSERT_NE(begin, calls.end());
  ASSERT_NE(draw, calls.end());
  // One state is set before the single-vertex draw, and another is found after it, put back by
  // End.
  EXPECT_LT(begin, draw);
  EXPECT_NE(std::find(draw, calls.end(), "SetRenderState 27 0"), calls.end());

  sprites->ReleaseBuffer();
  // With no creations allowed, CreateBuffer fails and logs the device's code.
  device_.SetCreationBudget(0);
  EXPECT_FALSE(sprites->CreateBuffer());
  EXPECT_NE(NewLog().find("Error: couldn't create vertex buffer for 3d sprite. Code = E_FAIL"), std::string::npos);
}

}  // namespace
