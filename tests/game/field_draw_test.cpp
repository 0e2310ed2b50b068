// The well's and the block figures' drawing on the recording device, with the game folder's
// shaders, meshes and textures: the shader path each device gets, the constants a block
// uploads, the cell matrices, the two styles of marked blocks, the destroyers' chains, debris.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "common/visual_random.h"
#include "game/block_renderer.h"
#include "game/bomb_figure.h"
#include "game/bounce_bomb_figure.h"
#include "game/field.h"
#include "game/saw_figure.h"
#include "game/simple_figure.h"
#include "platform/fs/fs.h"
#include "platform/gfx/recording_device.h"
#include "play_fixture.h"
#include "render/mesh_manager.h"
#include "render/particle_system_manager.h"
#include "render/render_device.h"
#include "render/shader_manager.h"
#include "render/texture_manager.h"

namespace gfx = platform::gfx;

namespace {

constexpr float kEps = 1e-5f;

// A game on the recording device whose shader versions are capped at |major|.|minor|, with
// the field's block resources loaded from the game folder as start-up would.
class FieldDrawTest : public PlayTest {
 protected:
  FieldDrawTest() : folder_(std::getenv("CUBRIX_GAME_DIR")) {}

  void SetUp() override { UseDevice(3, 0); }
  void TearDown() override {
    CParticleSystemManager::Delete();
    DeleteManagers();
    SetRenderDevice(nullptr);
  }

  void UseDevice(int major, int minor) {
    DeleteManagers();
    device_ = std::make_unique<gfx::RecordingDevice>();
    device_->LimitShaderVersion(major, minor);
    SetRenderDevice(device_.get());
    CShaderManager::Instance()->SetVertexShaderPath("data\\vertex_shaders");
    CShaderManager::Instance()->SetPixelShaderPath("data\\pixel_shaders");
    CTextureManager::Instance()->SetPath("data\\textures");
    CMeshManager::Instance()->SetPath("data\\meshes");
    field.blocks().Load();
  }

  // The shader-constant calls recorded since the last ClearCalls.
  std::vector<std::string> ConstantCalls() const {
    std::vector<std::string> out;
    for (const std::string& call : device_->calls()) {
      if (call.starts_with("SetVertexShaderConstantF") || call.starts_with("SetPixelShaderConstantF"))
        out.push_back(call);
    }
    return out;
  }

  static std::string Vertex(const char* shader, const char* name, int count) {
    CVertexShader* vs = CShaderManager::Instance()->LoadVertexShader(shader, "");
    return gfx::CallLine("SetVertexShaderConstantF", vs->GetRegister(name), count);
  }
  static std::string Pixel(const char* shader, const char* name, int count) {
    CPixelShader* ps = CShaderManager::Instance()->LoadPixelShader(shader, "");
    return gfx::CallLine("SetPixelShaderConstantF", ps->GetRegister(name), count);
  }

  std::unique_ptr<gfx::RecordingDevice> device_;

 private:
  static void DeleteManagers() {
    CMeshManager::Delete();
    CTextureManager::Delete();
    CShaderManager::Delete();
  }
  platform::fs::WorkingFolderGuard folder_;
};

// Each row of the path table at its exact edge, and the numbers just below it.
TEST(BlockShaderPathTest, VersionsChooseThePath) {
  const struct {
    int vs_major, vs_minor, ps_major, ps_minor;
    BlockShaderPath path;
  } cases[] = {
      {2, 0, 2, 0, BlockShaderPath::kVs20},  {3, 0, 2, 0, BlockShaderPath::kVs20},
      {2, 0, 1, 4, BlockShaderPath::kBasic},  // majors not both 2, and a minor of 0
      {1, 1, 1, 1, BlockShaderPath::kVs11},  {2, 1, 1, 1, BlockShaderPath::kVs11},
      {1, 0, 1, 1, BlockShaderPath::kBasic}, {1, 1, 1, 0, BlockShaderPath::kBasic},
      {0, 9, 1, 1, BlockShaderPath::kBasic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vs_major << "." << c.vs_minor << " / " << c.ps_major << "." << c.ps_minor);
    EXPECT_EQ(ChooseBlockShaderPath(c.vs_major, c.vs_minor, c.ps_major, c.ps_minor), c.path);
  }
}

TEST(BlockMaterialsTest, YellowAndTheLastEntryKeepTheirColours) {
  const auto materials = DefaultBlockMaterials();
  EXPECT_EQ(materials[2].diffuse, glm::vec4(1, 1, 0, 1));
  EXPECT_EQ(materials[2].ambient, glm::vec4(0.36f, 0.35f, 0, 1));
  EXPECT_EQ(materials[7].diffuse, glm::vec4(0.1f, 0.1f, 0.1f, 1));
  EXPECT_EQ(materials[7].ambient, glm::vec4(0, 0, 0, 1));
  for (const BlockMaterial& m : materials)
    EXPECT_EQ(m.specular, glm::vec4(1.0f));
}

// The flash pulse: the ambient glow peaks (three times the material's) when 5t is a quarter
// turn, the alpha when 10t is; at t = 0 the glow is out and the alpha halfway.
TEST(FlashPulseTest, GlowAndAlphaAtTheirEdges) {
  const glm::vec4 ambient(0.3f, 0.1f, 0.0f, 1.0f);
  const glm::vec4 start = CField::FlashAmbient(ambient, 0.0f);
  EXPECT_NEAR(glm::length(glm::vec3(start)), 0.0f, kEps);
  EXPECT_NEAR(start.a, 0.5f, kEps);
  const glm::vec4 glow = CField::FlashAmbient(ambient, glm::pi<float>() / 10.0f);
  EXPECT_NEAR(glow.r, 0.9f, kEps);
  EXPECT_NEAR(glow.g, 0.3f, kEps);
  EXPECT_NEAR(glow.a, 0.5f, kEps);
  EXPECT_NEAR(CField::FlashAmbient(ambient, glm::pi<float>() / 20.0f).a, 1.0f, kEps);
}

TEST_F(FieldDrawTest, TheShaderVersionLimitReachesEveryPath) {
  const struct {
    int major, minor;
    BlockShaderPath path;
  } cases[] = {{2, 0, BlockShaderPath::kVs20}, {1, 1, BlockShaderPath::kVs11}, {1, 0, BlockShaderPath::kBasic}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
    UseDevice(c.major, c.minor);
    EXPECT_EQ(field.blocks().path(), c.path);
  }
}

// One block on each path: the constants in the order the shaders expect them, then the mesh.
TEST_F(FieldDrawTest, ABlockUploadsItsConstantsInOrderOnEachPath) {
  constexpr const char* kFullVs = "pp_cube_map_high_vs.cg";
  constexpr const char* kFullPs = "pp_cube_map_high_ps.cg";
  constexpr const char* kBasicVs = "specular.cg";
  const std::vector<std::string> full = {Vertex(kFullVs, "light_position", 1),  Vertex(kFullVs, "eye_position", 1),
                                         Vertex(kFullVs, "clip_matrix", 4),     Vertex(kFullVs, "world_matrix_t", 4),
                                         Vertex(kFullVs, "world_matrix_it", 4), Pixel(kFullPs, "diffuse_color", 1),
                                         Pixel(kFullPs, "ambient_color", 1)};
  for (const auto& [major, minor] : {std::pair{2, 0}, {1, 1}, {1, 0}}) {
    SCOPED_TRACE(testing::Message() << major << "." << minor);
    UseDevice(major, minor);
    const bool basic = field.blocks().path() == BlockShaderPath::kBasic;
    const std::vector<std::string> expected =
        basic
            ? std::vector<std::string>{Vertex(kBasicVs, "diffuse_color", 1),   Vertex(kBasicVs, "light_position", 1),
                                       Vertex(kBasicVs, "light_range", 1),     Vertex(kBasicVs, "light_attenuation", 1),
                                       Vertex(kBasicVs, "eye_position", 1),    Vertex(kBasicVs, "clip_matrix", 4),
                                       Vertex(kBasicVs, "world_matrix_it", 4), Vertex(kBasicVs, "world_matrix_t", 4),
                                       Vertex(kBasicVs, "ambient_color", 1),   Vertex(kBasicVs, "specular_color", 1)}
            : full;
    Put(19, {"3........."});
    field.UpdateTransforms();
    device_->ClearCalls();
    field.Draw();
    EXPECT_EQ(ConstantCalls(), expected);
    ASSERT_FALSE(device_->calls().empty());
    EXPECT_THAT(device_->calls().back(), testing::StartsWith("DrawIndexedPrimitive"));
    EXPECT_THAT(device_->calls(), testing::Contains(basic ? "SetPixelShader null" : "SetPixelShader set"));
  }
}

TEST_F(FieldDrawTest, NothingIsDrawnWhileTheMenuIsOpen) {
  Put(19, {"0123456701"});
  field.UpdateTransforms();
  manager.Restart();  // a falling figure and a preview
  device_->ClearCalls();
  field.Draw();
  manager.Draw();
  EXPECT_EQ(std::count_if(device_->calls().begin(), device_->calls().end(),
                          [](const std::string& call) { return call.starts_with("DrawIndexedPrimitive"); }),
            10 + 4 + 4);
  host.menu = CStates::kMenuAppearing;
  device_->ClearCalls();
  field.Draw();
  manager.Draw();
  EXPECT_TRUE(device_->calls().empty());
}

// The fuss style: a block marked this very moment stands still, and then shakes within
// 0.2 units per second of waiting on each axis. Switching to flash stops it from the next
// update; switching back starts it again.
TEST_F(FieldDrawTest, FussJitterGrowsFromNothingAndFollowsTheSetting) {
  host.settings.lines_destruction = false;
  host.game_time = 10.0f;
  Put(19, {"1........."});
  field.UpdateTransforms();
  const glm::vec3 rest = glm::vec3(glm::vec4(0, 0, 0, 1) * field.Cell(0, 19).matrices.world_t);
  FieldCell& cell = field.Cell(0, 19);
  cell.destroying = true;
  cell.destroy_time = 10.0f;
  field.UpdateTransforms();
  EXPECT_EQ(glm::vec3(glm::vec4(0, 0, 0, 1) * cell.matrices.world_t), rest);

  const auto shake = [&] {
    field.UpdateTransforms();
    return glm::vec3(glm::vec4(0, 0, 0, 1) * cell.matrices.world_t) - rest;
  };
  host.game_time = 11.0f;  // j = 0.2
  VisualRandomSequence().seed(7);
  bool moved = false;
  for (int i = 0; i < 50; ++i) {
    const glm::vec3 d = shake();
    EXPECT_LE(glm::abs(d).x, 0.2f + kEps);
    EXPECT_LE(glm::abs(d).y, 0.2f + kEps);
    EXPECT_LE(glm::abs(d).z, 0.2f + kEps);
    moved = moved || glm::length(d) > 0.01f;
  }
  EXPECT_TRUE(moved);
  host.settings.lines_destruction = true;
  EXPECT_EQ(shake(), glm::vec3(0.0f));
  host.settings.lines_destruction = false;
  EXPECT_GT(glm::length(shake()), 0.0f);
}

// A figure turned into rotation 1 (a quarter turn on) at rest sits where it lands, each block
// turned by the quarter turn; at the start of the sweep (the plug-in's angle a quarter turn)
// its cells stand where rotation 0's cells stood.
TEST_F(FieldDrawTest, AFallingFigureSitsOnItsCellsAndSweepsFromTheOldRotation) {
  field.wobble_amplitude = 0.0f;  // no wave: exact positions
  CSimpleFigure figure;
  figure.SetShape(4);  // "###. .#.." then "..#. .##. ..#.", pivot (1, 1)
  figure.is_next = false;
  figure.x = 3.0f;
  figure.y = 5.0f;
  figure.UpdateTransforms();
  std::vector<glm::vec3> before;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (figure.cells[r][c].value != -1)
        before.emplace_back(glm::vec4(0, 0, 0, 1) * figure.cells[r][c].matrices.world_t);
    }
  }

  figure.Rotate();
  figure.UpdateTransforms();
  // Cell (0, 2) of rotation 1 lies at column 5, row 5 of the 10 x 20 well: 0.96 per cell
  // from the well's centre at (4.5, 9.5) cells.
  const glm::mat4& world = figure.cells[0][2].matrices.world_t;
  const glm::vec4 rows[4] = {glm::vec4(1, 0, 0, 0) * world, glm::vec4(0, 1, 0, 0) * world,
                             glm::vec4(0, 0, 1, 0) * world, glm::vec4(0, 0, 0, 1) * world};
  const glm::vec4 expected[4] = {{0, 0.1f, 0, 0}, {-0.1f, 0, 0, 0}, {0, 0, 0.1f, 0}, {0.48f, -4.32f, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(rows[i][k], expected[i][k], kEps) << "row " << i << ", column " << k;
  }

  figure.angle = glm::half_pi<float>();
  figure.UpdateTransforms();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (figure.cells[r][c].value == -1) continue;
      const glm::vec3 at(glm::vec4(0, 0, 0, 1) * figure.cells[r][c].matrices.world_t);
      const bool on_old_cell =
          std::any_of(before.begin(), before.end(), [&](const glm::vec3& old) { return glm::length(old - at) < kEps; });
      EXPECT_TRUE(on_old_cell) << "cell " << r << ", " << c;
    }
  }
}

// The preview stands at (-11, 10) cell pitches and depth 20, rows running down the screen,
// whatever the well does and whenever.
TEST_F(FieldDrawTest, ThePreviewStandsStillBesideTheWell) {
  CSimpleFigure preview;
  preview.CreateNext();
  preview.SetShape(4);
  field.world = glm::mat4(2.0f);
  host.game_time = 3.7f;
  preview.UpdateTransforms();
  const glm::mat4 world = preview.cells[1][1].matrices.world_t;
  const glm::vec4 rows[4] = {glm::vec4(1, 0, 0, 0) * world, glm::vec4(0, 1, 0, 0) * world,
                             glm::vec4(0, 0, 1, 0) * world, glm::vec4(0, 0, 0, 1) * world};
  const glm::vec4 expected[4] = {{0.1f, 0, 0, 0}, {0, -0.1f, 0, 0}, {0, 0, -0.1f, 0}, {-9.6f, 8.64f, 20, 1}};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(rows[i][k], expected[i][k], kEps) << "row " << i << ", column " << k;
  }
  host.game_time = 9.1f;
  preview.UpdateTransforms();
  EXPECT_EQ(preview.cells[1][1].matrices.world_t, world);
}

// Each destroyer trails a chain of 100 points drawn by the particle systems: its first point
// on the head, each further one at most one link (0.1) behind the one before; while the menu
// is open none is drawn.
TEST_F(FieldDrawTest, DestroyerChainsFollowTheirHeadsAndHideUnderTheMenu) {
  Put(19, {"0000000000"});
  for (int column = 0; column < 10; ++column)
    field.Cell(column, 19).destroying = true;
  RunField(0.2f);
  CParticleSystemManager* particles = CParticleSystemManager::Instance();
  particles->Update();
  EXPECT_EQ(particles->total(), 2 * CDestroyerChain::kLinks);
  EXPECT_FALSE(particles->batches().empty());
  int chains = 0;
  for (const CFieldDestroyer* destroyer : {&field.destroyer(0), &field.destroyer(1)}) {
    const CDestroyerChain* chain = destroyer->chain();
    ASSERT_NE(chain, nullptr);
    ++chains;
    EXPECT_EQ(glm::vec3(chain->link(0).x, chain->link(0).y, chain->link(0).z), destroyer->head());
    for (int i = 1; i < CDestroyerChain::kLinks; ++i) {
      const CParticle& a = chain->link(i - 1);
      const CParticle& b = chain->link(i);
      EXPECT_LE(glm::length(glm::vec3(a.x - b.x, a.y - b.y, a.z - b.z)), CDestroyerChain::kLinkLength + kEps);
    }
  }
  EXPECT_EQ(chains, 2);
  host.menu = CStates::kMenuShown;
  particles->Update();
  EXPECT_TRUE(particles->batches().empty());
}

// A destroyed block bursts into 10 fragments (20 in the "orign" style) that live 2 s; a
// fragment below -10 is gone at once.
TEST_F(FieldDrawTest, DebrisBurstsByStyleAndVanishesAfterTwoSecondsOrBelowTheFloor) {
  Put(19, {"00........"});
  host.game_time = 5.0f;
  field.DestroyCell(0, 19, false);
  host.settings.style_type = 1;
  field.DestroyCell(1, 19, false);
  ASSERT_EQ(field.debris().bursts().size(), 2u);
  EXPECT_EQ(field.debris().bursts()[0].fragments.size(), 10u);
  EXPECT_EQ(field.debris().bursts()[1].fragments.size(), 20u);
  EXPECT_EQ(field.debris().bursts()[0].color, field.materials[0].diffuse);

  CFieldDebris debris;
  debris.Spawn(glm::vec3(0.0f, 30.0f, 0.0f), glm::vec4(1.0f), 0, 5.0f);  // high enough not to reach -10
  debris.Update(7.0f, 0.02f);                                            // exactly the lifetime: still flying
  ASSERT_EQ(debris.bursts().size(), 1u);
  EXPECT_EQ(debris.bursts()[0].fragments.size(), 10u);
  debris.Update(7.001f, 0.001f);
  EXPECT_TRUE(debris.bursts().empty());

  debris.Spawn(glm::vec3(0.0f, -20.0f, 0.0f), glm::vec4(1.0f), 0, 5.0f);
  debris.Update(5.0f, 0.0f);
  EXPECT_TRUE(debris.bursts().empty());
}

// The bursts come from a pool made with the debris: a pool's worth of small bursts, then, once
// they have ended (and after a Clear), a pool's worth of the "orign" style's larger ones keep
// the counts and the 2 s life of every fragment, in the room the pool had from the start.
TEST(FieldDebrisPoolTest, RecycledBurstsKeepCountsAndLivesInThePoolsRoom) {
  CFieldDebris debris;
  const auto spawn_pool = [&](int style) {
    for (int i = 0; i < CFieldDebris::kPooledBursts; ++i)
      debris.Spawn(glm::vec3(0.0f, 30.0f, 0.0f), glm::vec4(1.0f), style, 5.0f);  // high enough not to reach -10
  };
  const auto expect_counts = [&](size_t count) {
    ASSERT_EQ(debris.bursts().size(), static_cast<size_t>(CFieldDebris::kPooledBursts));
    for (const CFieldDebris::Burst& burst : debris.bursts())
      ASSERT_EQ(burst.fragments.size(), count);
  };
  spawn_pool(0);
  expect_counts(10u);
  std::vector<const CFieldDebris::Fragment*> room;
  for (const CFieldDebris::Burst& burst : debris.bursts())
    room.push_back(burst.fragments.data());
  std::sort(room.begin(), room.end());
  const auto expect_in_room = [&] {
    for (const CFieldDebris::Burst& burst : debris.bursts())
      ASSERT_TRUE(std::binary_search(room.begin(), room.end(), burst.fragments.data())) << "a burst allocated";
  };

  debris.Update(7.0f, 0.02f);  // exactly the lifetime: still flying
  expect_counts(10u);
  debris.Update(7.001f, 0.001f);
  ASSERT_TRUE(debris.bursts().empty());
  spawn_pool(1);
  expect_counts(20u);
  expect_in_room();
  debris.Update(7.0f, 0.02f);
  expect_counts(20u);
  debris.Update(7.001f, 0.001f);
  EXPECT_TRUE(debris.bursts().empty());

  spawn_pool(1);
  debris.Clear();
  EXPECT_TRUE(debris.bursts().empty());
  spawn_pool(1);
  expect_counts(20u);
  expect_in_room();
}

// Each fragment trails an emitter in its block's colour that follows it, and lets it go (to
// fade out) when it is gone.
TEST_F(FieldDrawTest, DebrisFragmentsTrailEmittersThatFollowThemAndFinishWithThem) {
  Put(19, {"2........."});
  host.game_time = 5.0f;
  field.DestroyCell(0, 19, false);
  ASSERT_EQ(field.debris().bursts().size(), 1u);
  const CFieldDebris::Fragment& fragment = field.debris().bursts()[0].fragments[0];
  CTraceEmitter* trail = fragment.trail.Existing();
  ASSERT_NE(trail, nullptr);
  EXPECT_TRUE(trail->active);
  EXPECT_EQ(trail->start_color, field.materials[2].diffuse);
  host.Advance(0.5f);
  field.Update();
  EXPECT_EQ(trail->position, field.debris().bursts()[0].fragments[0].position);
  host.Advance(2.0f);
  field.Update();
  EXPECT_TRUE(field.debris().bursts().empty());
  EXPECT_TRUE(trail->finished);  // the particle systems still hold it while its samples fade
  EXPECT_FALSE(trail->active);
}

// A falling figure trails four emitters along the top edge of each column's topmost cell, in
// that cell's colour; "orign" switches them off unless the figure is held down; the preview has none.
TEST_F(FieldDrawTest, FallingFiguresTrailTheirTopCellsByStyle) {
  CSimpleFigure figure;
  figure.SetShape(4);  // "###. .#..": columns 0, 1 and 2, all topped in row 0
  figure.is_next = false;
  figure.x = 3.0f;
  figure.y = 5.0f;
  const auto active = [&] {
    std::vector<int> per_column;
    for (const auto& column : figure.trails().columns) {
      int n = 0;
      for (const CTrail& trail : column)
        n += trail.Existing() && trail.Existing()->active;
      per_column.push_back(n);
    }
    return per_column;
  };
  figure.UpdateTransforms();
  EXPECT_EQ(active(), (std::vector<int>{4, 4, 4, 0, 0}));
  const CTraceEmitter& edge = *figure.trails().columns[1][0].Existing();
  EXPECT_EQ(glm::vec3(edge.start_color), glm::vec3(field.materials[4].diffuse));
  // On the row above the cell's centre: half a pitch up the well (its y grows downwards).
  const glm::vec3 centre = field.CellWorldPosition(4, 5);
  EXPECT_NEAR(edge.position.y, centre.y - 0.48f, 1e-4f);

  host.settings.style_type = 1;
  figure.UpdateTransforms();
  EXPECT_EQ(active(), (std::vector<int>{0, 0, 0, 0, 0}));

  CSimpleFigure preview;
  preview.CreateNext();
  preview.UpdateTransforms();
  for (const auto& column : preview.trails().columns) {
    for (const CTrail& trail : column)
      EXPECT_EQ(trail.Existing(), nullptr);
  }
}

}  // namespace

// The bomb takes its own shaders on the full paths and the lit vertex shader on the basic
// one; the bounce bomb and the saw take the lit vertex shader everywhere. Each draws its meshes.
TEST_F(FieldDrawTest, SpecialFiguresDrawTheirMeshesOnEveryPath) {
  const auto draws = [&] {
    return std::count_if(device_->calls().begin(), device_->calls().end(),
                         [](const std::string& call) { return call.starts_with("DrawIndexedPrimitive"); });
  };
  for (const auto& [major, minor] : {std::pair{2, 0}, {1, 1}, {1, 0}}) {
    SCOPED_TRACE(testing::Message() << major << "." << minor);
    UseDevice(major, minor);
    manager.resources().Load();
    const bool basic = field.blocks().path() == BlockShaderPath::kBasic;
    EXPECT_EQ(manager.resources().Basic(FigureShading::kBomb), basic);
    EXPECT_TRUE(manager.resources().Basic(FigureShading::kSaw));

    CBombFigure bomb;
    bomb.MakeCurrent();
    bomb.UpdateTransforms();
    device_->ClearCalls();
    bomb.Draw();
    EXPECT_EQ(draws(), 2);  // body and fuse
    EXPECT_THAT(device_->calls(), testing::Contains(basic ? "SetPixelShader null" : "SetPixelShader set"));
    const std::string colour = basic ? Vertex("specular.cg", "diffuse_color", 1) : Pixel("bomb.cg", "diffuse_color", 1);
    EXPECT_THAT(ConstantCalls(), testing::Contains(colour));

    CSawFigure saw;
    saw.CreateNext();
    device_->ClearCalls();
    saw.Draw();
    EXPECT_EQ(draws(), 1);
    EXPECT_THAT(device_->calls(), testing::Contains("SetPixelShader null"));

    CBounceBombFigure ball;
    ball.CreateNext();
    device_->ClearCalls();
    ball.Draw();
    EXPECT_EQ(draws(), 2);  // core and shell
    EXPECT_THAT(device_->calls(), testing::Contains("SetPixelShader null"));
  }
}

// The special figures carry their light with them: the bomb's far along (0, 0, 10) in its own
// space, the bounce bomb's and the saw's along (0, 0, -10) (w 0: a direction), on every path,
// however they have turned, so a highlight turns with a spinning blade.
TEST_F(FieldDrawTest, SpecialFiguresAreLitFromAFixedPointInTheirOwnSpace) {
  const auto light = [&](const char* vertex_shader) {
    const int reg = CShaderManager::Instance()->LoadVertexShader(vertex_shader, "")->GetRegister("light_position");
    return device_->vertex_constant(reg);
  };
  for (const auto& [major, minor] : {std::pair{2, 0}, {1, 1}, {1, 0}}) {
    SCOPED_TRACE(testing::Message() << major << "." << minor);
    UseDevice(major, minor);
    manager.resources().Load();
    const bool basic = field.blocks().path() == BlockShaderPath::kBasic;

    CBombFigure bomb;
    bomb.MakeCurrent();
    CSawFigure saw;
    saw.MakeCurrent();
    for (int step = 0; step < 10; ++step) {  // the bomb rolls a little, the blade spins
      host.Advance(0.05f);
      bomb.Update(false, false, false, false, false);
      saw.Update(false, false, false, false, false);
    }
    bomb.Draw();
    EXPECT_EQ(light(basic ? "specular.cg" : "bomb.cg"), glm::vec4(0.0f, 0.0f, 10.0f, 0.0f));
    saw.Draw();
    EXPECT_EQ(light("specular.cg"), glm::vec4(0.0f, 0.0f, -10.0f, 0.0f));
    CBounceBombFigure ball;
    ball.MakeCurrent();
    ball.UpdateTransforms();
    ball.Draw();
    EXPECT_EQ(light("specular.cg"), glm::vec4(0.0f, 0.0f, -10.0f, 0.0f));
  }
}

TEST_F(FieldDrawTest, AMissingMeshIsLoggedAndTheFigurePlaysUndrawn) {
  CMeshManager::Instance()->SetPath(dir.path().c_str());  // a folder without the figures' meshes
  manager.resources().Load();
  EXPECT_THAT(LogText(), testing::HasSubstr("saw.x"));
  EXPECT_THAT(LogText(), testing::HasSubstr("Couldn't load mesh"));
  Put(10, {"1111111111"});
  CSawFigure saw;
  saw.MakeCurrent();
  int steps = 0;
  do {
    host.Advance(0.02f);
    device_->ClearCalls();
    saw.Draw();
    EXPECT_TRUE(std::none_of(device_->calls().begin(), device_->calls().end(),
                             [](const std::string& call) { return call.starts_with("Draw"); }));
  } while (saw.Update(false, false, false, false, false) && ++steps < 1000);
  EXPECT_LT(steps, 1000);
  EXPECT_TRUE(field.Cell(4, 10).IsEmpty());  // it cut through the row all the same
  EXPECT_TRUE(field.Cell(0, 10).IsBlock());
}
