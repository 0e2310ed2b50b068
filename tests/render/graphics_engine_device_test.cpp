/*
 * Tests the engine's device side: creating the device through an injected factory, falling back to
 * 800x600 after a failure, resetting on a second Init or a Restart, handling a lost device across
 * frames, keeping the camera's matrices on the device, and capping shader versions from a config
 * file. It also tests the free helpers SplitModes and PackColor. The fixture's factory logs every
 * parameter set it is asked for and can fail a chosen number of times. It keeps a raw handle on
 * the RecordingDevice it hands to the engine. Tests then inspect that device's calls and the text
 * log.
 */
#include "render/graphics_engine_device.h"

#include <filesystem>

#include <glm/gtc/epsilon.hpp>

#include "render/particle_system_manager.h"
#include "render/sprite_buffer_3d.h"
#include "render_fixture.h"

namespace gfx = platform::gfx;

namespace {

// The engine's device side over a recording device the test keeps a handle on.
class EngineDeviceTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    engine_ = std::make_unique<CGraphicsDevice>();
    // The factory appends the requested parameters before it decides anything, so asked_ counts
    // failed attempts too. While failures_left_ is above zero it fills the error text and returns
    // an empty device.
    engine_->SetDeviceFactory([this](platform::Window*, const gfx::PresentParams& params, std::string& error) {
      asked_.push_back(params);
      if (failures_left_ > 0) {
        --failures_left_;
        error = "D3DERR_NOTAVAILABLE";
        return std::unique_ptr<gfx::Device>();
      }
      auto device = std::make_unique<gfx::RecordingDevice>();
      // Non-owning: the engine owns the device, so this handle is only valid until the engine
      // releases it.
      recording_ = device.get();
      return std::unique_ptr<gfx::Device>(std::move(device));
    });
  }
  void TearDown() override {
    // Managers go before the device they were created on, and both go before the engine itself is
    // destroyed.
    engine_->ReleaseManagers();
    engine_->ReleaseDevice();
    engine_.reset();
    RenderFixture::TearDown();
  }
  // The first field is the windowed flag (see the windowed test and p.windowed), then width,
  // height and bit depth. The default asks for a 1024x768, 32-bit full-screen device.
  bool Init(gfx::PresentParams params = {false, 1024, 768, true, 32}) { return engine_->Init(nullptr, params); }

  std::unique_ptr<CGraphicsDevice> engine_;
  gfx::RecordingDevice* recording_ = nullptr;
  std::vector<gfx::PresentParams> asked_;
  // The number of factory calls still to fail before one succeeds.
  int failures_left_ = 0;
};

TEST_F(EngineDeviceTest, CreationLogsTheDeviceAndMakesTheManagers) {
  ASSERT_TRUE(Init());
  const std::string log = NewLog();
  for (const char* line :
       {"Initializing camera\ncomplete\n", "Creating Direct3D9 object\ncomplete\nBuild Direct3D present parameters:\n",
        "   BackBuffer format = D3DFMT_X8R8G8B8\ncomplete\nCreating device\n"
        "trying create hardware vertex processing device...\n",
        "Adapter name: recording device\ndriver: 1.0\nsupported modes: \n",
        "modes16.size = ", "Initializing mesh manager\nComplete\n", "Initializing texture manager\nComplete\n"}) {
    // Each fragment is only searched for, so this checks that it is present, not the order of the
    // fragments.
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  EXPECT_NE(CMeshManager::Existing(), nullptr);
  EXPECT_NE(CTextureManager::Existing(), nullptr);
  EXPECT_NE(engine_->sprite(), nullptr);
  // The global render device must be the same object the engine holds.
  EXPECT_EQ(GetRenderDevice(), engine_->device());
  // The default states, then the first clear in the creation colour.
  const auto& calls = recording_->calls();
  const auto called = [&](const std::string& line) {
    return std::find(calls.begin(), calls.end(), line) != calls.end();
  };
  EXPECT_TRUE(called(gfx::CallLine("SetSamplerState", 1, gfx::SamplerState::kMinFilter, gfx::kFilterLinear)));
  EXPECT_EQ(recording_->GetRenderState(gfx::RenderState::kLighting), 0u);
  // Among the recorded calls there must be a clear of the target and z-buffer with this colour,
  // depth 1 and stencil 0.
  EXPECT_TRUE(called(gfx::CallLine("Clear", gfx::kClearTarget | gfx::kClearZBuffer, 0x4D4D4D4Du, 1.0f, 0)));
}

TEST_F(EngineDeviceTest, WindowedBackBufferTakesTheWindowSize) {
  ASSERT_TRUE(Init({true, 1024, 768, true, 32}));
  ASSERT_EQ(asked_.size(), 1u);
  // A windowed request passes width 0 and an unknown back-buffer format, so the back buffer takes
  // its size from the window.
  EXPECT_EQ(asked_[0].width, 0);
  EXPECT_NE(NewLog().find("   BackBuffer format = D3DFMT_UNKNOWN\n"), std::string::npos);
}

TEST_F(EngineDeviceTest, AFailedDeviceIsTriedOnceMoreAt800x600) {
  failures_left_ = 1;
  gfx::PresentParams params{false, 1600, 1200, true, 16};
  // params is passed by reference: after the first factory call fails, Init writes the fallback
  // size into it and tries again.
  ASSERT_TRUE(engine_->Init(nullptr, params));
  ASSERT_EQ(asked_.size(), 2u);
  EXPECT_EQ(asked_[1].width, 800);
  // The caller's own struct now reads 600, which shows the fallback was written into it.
  EXPECT_EQ(params.height, 600);
  EXPECT_NE(NewLog().find("failed... code: D3DERR_NOTAVAILABLE"), std::string::npos);

  // With two failures both the first try and the 800x600 retry fail, so Init makes only the one
  // retry before returning false.
  failures_left_ = 2;
  engine_->ReleaseManagers();
  engine_->ReleaseDevice();
  EXPECT_FALSE(Init());
}

TEST_F(EngineDeviceTest, ASecondInitRestartsAndRestoresTheMeshes) {
  ASSERT_TRUE(Init());
  testing_support::WriteFile(dir_ / "square.x", kSquareMesh);
  CMeshManager::Instance()->SetPath(dir_.path().c_str());
  CD3DFile_Mesh* mesh = nullptr;
  ASSERT_TRUE(CMeshManager::Instance()->Load("square.x", 0, mesh));
  gfx::PresentParams changed{true, 800, 600, false, 32};
  int style_calls = 0;
  // ++style_calls is never zero, so the hook counts its calls and returns p.windowed.
  engine_->SetWindowStyleHook([&](const gfx::PresentParams& p) { return ++style_calls && p.windowed; });
  ASSERT_TRUE(engine_->Init(nullptr, changed));
  // A second Init on a live device resets it once instead of creating a new one, and the mesh gets
  // a device mesh again.
  EXPECT_EQ(recording_->reset_count(), 1);
  EXPECT_EQ(style_calls, 1);
  EXPECT_NE(mesh->device_mesh, nullptr);
  const std::string log = NewLog();
  const size_t restart = log.find("        ReInitializing          ");
  ASSERT_NE(restart, std::string::npos);
  EXPECT_LT(restart, log.find("Invalidating meshes:"));
  // Meshes must be fully invalidated before the device restarts, and restored only afterwards.
  EXPECT_LT(log.find("Invalidating complete\nrestarting Direct3D9"), log.find("Restoring meshes:"));
  EXPECT_NE(log.find("Restoring complete\nrestarting complete"), std::string::npos);
}

// A reset takes the point buffers with it and brings them back; the release sequence deletes
// the particle manager (which holds the default particle texture) before the texture manager.
TEST_F(EngineDeviceTest, ARestartRemakesThePointBuffersAndReleaseKeepsTheOrder) {
  ASSERT_TRUE(Init());
  CParticleSystemManager* particles = CParticleSystemManager::Existing();
  ASSERT_NE(particles, nullptr);
  ASSERT_NE(C3DSpriteBuffer::Existing(), nullptr);
  const gfx::Buffer* shared = particles->buffer();
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(C3DSpriteBuffer::Existing()->buffer(), nullptr);
  // With a budget of 0 the device refuses new resources, so the point buffers cannot be recreated.
  recording_->SetCreationBudget(0);
  gfx::PresentParams same{false, 1024, 768, true, 32};
  EXPECT_FALSE(engine_->Restart(&same)) << "the particles' buffer could not be made again";
  // The failed Restart still dropped both buffers: they are released before the reset and remain
  // null.
  EXPECT_EQ(particles->buffer(), nullptr);
  EXPECT_EQ(C3DSpriteBuffer::Existing()->buffer(), nullptr);
  // With -1 creation succeeds again, and Restart recreates both buffers.
  recording_->SetCreationBudget(-1);
  ASSERT_TRUE(engine_->Restart(&same));
  EXPECT_NE(particles->buffer(), nullptr);
  EXPECT_NE(C3DSpriteBuffer::Existing()->buffer(), nullptr);

  engine_->ReleaseManagers();
  EXPECT_EQ(CParticleSystemManager::Existing(), nullptr);
  EXPECT_EQ(C3DSpriteBuffer::Existing(), nullptr);
  const std::string log = NewLog();
  const size_t particles_gone = log.find("Destroying particle systems manager\nDestroying complete");
  ASSERT_NE(particles_gone, std::string::npos);
  EXPECT_LT(particles_gone, log.find("Destroying texture manager"));
}

TEST_F(EngineDeviceTest, LostDeviceSkipsFramesUntilItCanBeReset) {
  ASSERT_TRUE(Init());
  ASSERT_TRUE(engine_->StartRender(false));
  // Lost and not yet resettable: EndRender sees the loss and sets device_lost.
  recording_->SetLost(true, false);
  engine_->EndRender();
  EXPECT_TRUE(engine_->device_lost());
  EXPECT_FALSE(engine_->StartRender(false)) << "still lost";
  // Now resettable, but the reset itself fails and the error is logged.
  recording_->SetLost(true, true);
  recording_->SetFailReset(true);
  EXPECT_FALSE(engine_->StartRender(false));
  EXPECT_NE(NewLog().find("Error: Device reset FAILED ! code:  (D3DERR_DEVICELOST)"), std::string::npos);
  recording_->SetFailReset(false);
  // Even the frame whose reset succeeds returns false, so drawing resumes only on the next
  // StartRender.
  EXPECT_FALSE(engine_->StartRender(false)) << "the frame of the reset is skipped";
  EXPECT_EQ(recording_->reset_count(), 1);
  recording_->ClearCalls();
  EXPECT_TRUE(engine_->StartRender(true));
  EXPECT_FALSE(engine_->device_lost());
  // The first call of the recovered frame clears target, z-buffer and stencil with colour 0.
  EXPECT_EQ(recording_->calls().front(),
            gfx::CallLine("Clear", gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0, 1.0f, 0));
}

TEST_F(EngineDeviceTest, ViewProjectionFollowsTheCamera) {
  ASSERT_TRUE(Init());
  const glm::mat4 expected = engine_->camera()->projection() * engine_->camera()->view();
  // Only the fourth column is compared, within 1e-6 per component.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(expected[3], (*engine_->GetViewProjection())[3], 1e-6f)));
  EXPECT_EQ(recording_->transform(gfx::Transform::kView), engine_->camera()->view());
  // The origin lies straight ahead of the default eye (0, 0, -7): the centre of the screen.
  const glm::vec4 origin = *engine_->GetViewProjection() * glm::vec4(0, 0, 0, 1);
  EXPECT_NEAR(origin.x / origin.w, 0.0f, 1e-6f);
  // w is the depth along the view axis: the eye is 7 units from the origin, so w is 7. For
  // example, x/w of 0 puts the origin at the centre of the screen.
  EXPECT_NEAR(origin.w, 7.0f, 1e-5f);
  engine_->camera()->SetView({0, 1, 0}, {0, 0, 0}, {0, 0, -14});
  // Moving the eye to (0, 0, -14) doubles that depth to 14. The cached view-projection follows the
  // camera without any explicit refresh.
  EXPECT_NEAR((*engine_->GetViewProjection() * glm::vec4(0, 0, 0, 1)).w, 14.0f, 1e-5f);
  EXPECT_EQ(recording_->transform(gfx::Transform::kView), engine_->camera()->view());
}

TEST_F(EngineDeviceTest, ASettingCapsTheReportedShaderVersions) {
  const std::filesystem::path config = std::filesystem::current_path() / "config.ini";
  testing_support::WriteFile(config, "[graphics]\nshader_version_limit=1.1\n");
  const bool created = Init();
  // The file is removed before the asserts so that a failed check does not leave it behind for
  // other tests.
  std::filesystem::remove(config);
  ASSERT_TRUE(created);
  const gfx::Caps& caps = engine_->device()->caps();
  // Major times ten plus minor: 1.1 gives 11 for both the vertex and the pixel shader.
  EXPECT_EQ(caps.vertex_shader_major * 10 + caps.vertex_shader_minor, 11);
  EXPECT_EQ(caps.pixel_shader_major * 10 + caps.pixel_shader_minor, 11);
}

TEST(SplitModesTest, KeepsEachLargeEnoughSizeOnceInDisplayOrder) {
  using M = gfx::DisplayMode;
  std::vector<M> m16, m32;
  // Fields are width, height, refresh rate and bits. 640x400 is dropped, 24-bit modes go to the
  // 32-bit list, and the repeated 800x600 and 1024x768 sizes each appear once.
  SplitModes({{1024, 768, 60, 32},
              {640, 400, 60, 32},
              {800, 600, 60, 16},
              {1024, 768, 75, 32},
              {1280, 1024, 60, 24},
              {640, 480, 60, 16},
              {800, 600, 85, 16}},
             m16, m32);
  const auto sizes = [](const std::vector<M>& modes) {
    std::vector<std::pair<int, int>> out;
    for (const M& m : modes)
      out.emplace_back(m.width, m.height);
    return out;
  };
  EXPECT_EQ(sizes(m16), (std::vector<std::pair<int, int>>{{800, 600}, {640, 480}}));
  EXPECT_EQ(sizes(m32), (std::vector<std::pair<int, int>>{{1024, 768}, {1280, 1024}}));
  // 1024x768 is listed at 60 and then 75 Hz, and the 60 Hz entry is the one kept.
  EXPECT_EQ(m32[0].refresh_rate, 60) << "the first mode met for a size wins";
  // The same vectors are reused, and the result holds only this call's sizes, so SplitModes
  // replaces its outputs rather than appending. 320x200 is dropped as too small.
  SplitModes({{1024, 768, 60, 24}, {320, 200, 60, 24}}, m16, m32);
  EXPECT_EQ(sizes(m16), (std::vector<std::pair<int, int>>{{1024, 768}})) << "no 16-bit modes: the 32-bit sizes";
  // The copied sizes are relabelled as 16-bit.
  EXPECT_EQ(m16[0].bits, 16);
}

TEST(PackColorTest, ClampsAndRounds) {
  // The arguments are r, g, b, a, packed as alpha, red, green, blue bytes. 1.5 clamps to FF, -0.2
  // clamps to 00, and 0.5 gives 127.5, which rounds to 0x80.
  EXPECT_EQ(PackColor(1.5f, -0.2f, 0.5f, 1.0f), 0xFFFF0080u);
  // 0.2 times 255 gives 51, which is 0x33 in the blue byte. Alpha 0 gives the top byte 00.
  EXPECT_EQ(PackColor(0.0f, 1.0f, 0.2f, 0.0f), 0x0000FF33u);
}

}  // namespace
