// The well frame: the bar each wall code gives, the bars' and the solid frame's transforms
// following the well, and their drawing on the recording device with the game folder's files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "game/row_math.h"
#include "game/states.h"
#include "game/varframe.h"
#include "platform/fs/fs.h"
#include "platform/gfx/recording_device.h"
#include "play_fixture.h"
#include "render/mesh_manager.h"
#include "render/render_device.h"
#include "render/shader_manager.h"
#include "render/texture_manager.h"

namespace gfx = platform::gfx;

namespace {

constexpr float kEps = 1e-4f;
constexpr float kEighth = glm::quarter_pi<float>();

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Every direction code, from the floor round to the bottom-left corner, and the values on
// either side of the range that have no bar.
TEST(WallPlacementTest, EachCodeTurnsItsBarAndShiftsOnlyTheCorners) {
  const struct {
    int code;
    bool placed;
    float eighths;
    bool corner;
    glm::vec2 shift;
  } cases[] = {
      {-1, false, 0, false, {0, 0}},          {-2, true, 0, false, {0, 0}},
      {-3, true, 1, true, {0.15f, 0.125f}},   {-4, true, 2, false, {0, 0}},
      {-5, true, 3, true, {-0.15f, 0.125f}},  {-6, true, 4, false, {0, 0}},
      {-7, true, 5, true, {-0.15f, -0.125f}}, {-8, true, 6, false, {0, 0}},
      {-9, true, 7, true, {0.15f, -0.125f}},  {-10, false, 0, false, {0, 0}},
      {0, false, 0, false, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    WallPlacement place;
    ASSERT_EQ(PlaceWall(c.code, place), c.placed);
    if (!c.placed) continue;
    EXPECT_NEAR(place.angle, c.eighths * kEighth, 1e-6f);
    EXPECT_EQ(place.corner, c.corner);
    EXPECT_EQ(place.shift, c.shift);
  }
}

class VarframeTest : public PlayTest {
 protected:
  varframe& frame = *varframe::Instance();
};

// Every code in one well: the corners at the four ends, the last row and the last column, and
// a wall code (-10) below the frame's range that makes no bar.
TEST_F(VarframeTest, RebuildMakesOneBarPerFrameCellRowByRow) {
  UseWell("4 3\n2554\n3097\n8116\n");
  frame.Rebuild();
  const struct {
    int column, row, code;
  } expected[] = {{0, 0, -3}, {1, 0, -6}, {2, 0, -6}, {3, 0, -5}, {0, 1, -4},
                  {3, 1, -8}, {0, 2, -9}, {1, 2, -2}, {2, 2, -2}, {3, 2, -7}};
  ASSERT_EQ(frame.segments().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const auto& e = expected[i];
    const FrameSegment& s = frame.segments()[i];
    SCOPED_TRACE(testing::Message() << "bar " << i << " code " << e.code);
    EXPECT_EQ(s.column, e.column);
    EXPECT_EQ(s.row, e.row);
    WallPlacement place;
    ASSERT_TRUE(PlaceWall(e.code, place));
    EXPECT_EQ(s.rotation, glm::vec3(0.0f, 0.0f, place.angle));
    EXPECT_EQ(s.offset, glm::vec3(place.shift, 0.0f));
    const float section = place.corner ? 0.6f : 1.0f;
    EXPECT_EQ(s.scale, glm::vec3(0.6f, 0.38f * section, 0.5f * section));
    EXPECT_EQ(s.colours.diffuse, glm::vec4(0.0f, 0.1f, 0.2f, 0.8f));
    EXPECT_EQ(s.colours.ambient, glm::vec4(0.5f, 0.5f, 0.5f, 0.8f));
    EXPECT_EQ(s.colours.specular, glm::vec4(0.8f, 0.8f, 0.8f, 0.8f));
  }
  // A well without frame codes empties the list a previous game left.
  UseOpenWell(3, 3);
  frame.Rebuild();
  EXPECT_TRUE(frame.segments().empty());
}

// Twenty rows of upright side walls, then the floor between its two corners.
TEST_F(VarframeTest, TheShippedWellHasSideWallsAFloorAndItsCorners) {
  const std::string path = std::string(std::getenv("CUBRIX_GAME_DIR")) + "/" + CField::kMatrixFile;
  ASSERT_TRUE(field.Create(path.c_str()));
  frame.Rebuild();
  ASSERT_EQ(frame.segments().size(), 20u * 2u + 12u);
  const struct {
    size_t index;
    int column, row;
    float eighths;
  } expected[] = {{0, 0, 0, 0},   {1, 11, 0, 4},   {39, 11, 19, 4}, {40, 0, 20, 7},
                  {41, 1, 20, 6}, {50, 10, 20, 6}, {51, 11, 20, 5}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.index);
    const FrameSegment& s = frame.segments()[e.index];
    EXPECT_EQ(s.column, e.column);
    EXPECT_EQ(s.row, e.row);
    EXPECT_NEAR(s.rotation.z, e.eighths * kEighth, 1e-6f);
  }
}

// A tilted, flipped, flown-in well whose walls wave: each bar's centre sits on its cell's
// drawing position (plus the corner's shift) carried by the well's world, its length runs along
// its turn in the well's plane and its depth along the well's z; the solid frame is the well's
// world scaled.
TEST_F(VarframeTest, BarsAndTheSolidFrameFollowTheWellsTransformAndWave) {
  UseRecordingDevice();  // the wave is made only for a drawn game
  UseWell("3 3\n303\n303\n816\n");
  field.position = glm::vec3(0.5f, -1.0f, 16.0f);
  field.tilt = glm::vec3(glm::pi<float>() + 0.3f, 0.2f, 0.1f);
  field.flip_angles = glm::vec3(0.4f, 0.0f, 0.0f);
  host.game_time = 0.37f;
  RunField(0.1f);  // the wave and the world of this step
  ASSERT_NE(field.Cell(0, 1).wobble.x, 0.0f);
  frame.Rebuild();
  frame.Update();
  ASSERT_EQ(frame.segments().size(), 7u);
  for (const FrameSegment& s : frame.segments()) {
    SCOPED_TRACE(testing::Message() << s.column << ", " << s.row);
    const glm::mat4& world = s.matrices.world_t;
    const glm::vec3 centre = rowmath::TransformCoord(glm::vec3(0.0f), world);
    const glm::vec3 cell = field.CellDrawPosition(s.column, s.row) + s.offset;
    ExpectNear(centre, rowmath::TransformCoord(cell, field.world));
    const float a = s.rotation.z;
    const glm::vec3 along = glm::vec3(std::cos(a), std::sin(a), 0.0f) * s.scale.x;
    ExpectNear(rowmath::TransformCoord(glm::vec3(1, 0, 0), world) - centre,
               rowmath::TransformCoord(cell + along, field.world) - centre, 2e-3f);
    ExpectNear(rowmath::TransformCoord(glm::vec3(0, 1, 0), world) - centre,
               rowmath::TransformCoord(cell + glm::vec3(0, 0, s.scale.z), field.world) - centre, 2e-3f);
  }
  const glm::vec3 p(40.0f, -90.0f, 7.0f);
  ExpectNear(rowmath::TransformCoord(p, frame.solid().world_t),
             rowmath::TransformCoord(p * varframe::kSolidScale, field.world));

  // The next step's wave moves the bars with the walls.
  const glm::vec3 before = rowmath::TransformCoord(glm::vec3(0.0f), frame.segments()[0].matrices.world_t);
  RunField(0.1f);
  frame.Update();
  const glm::vec3 after = rowmath::TransformCoord(glm::vec3(0.0f), frame.segments()[0].matrices.world_t);
  EXPECT_GT(glm::length(after - before), 1e-3f);
  ExpectNear(after, rowmath::TransformCoord(field.CellDrawPosition(0, 0), field.world));
}

// The frame on the recording device whose shader versions are capped at |major|.|minor|, with
// its files from |meshes| (the game folder's by default).
class VarframeDrawTest : public VarframeTest {
 protected:
  VarframeDrawTest() : folder_(std::getenv("CUBRIX_GAME_DIR")) {}

  void SetUp() override {
    UseDevice(3, 0);
    UseWell("4 3\n3007\n3007\n8116\n");
    frame.Rebuild();
    frame.Update();
  }
  void TearDown() override {
    varframe::Delete();
    DeleteManagers();
    SetRenderDevice(nullptr);
  }

  void UseDevice(int major, int minor, const char* meshes = "data\\meshes") {
    DeleteManagers();
    device_ = std::make_unique<gfx::RecordingDevice>();
    device_->LimitShaderVersion(major, minor);
    SetRenderDevice(device_.get());
    CShaderManager::Instance()->SetVertexShaderPath("data\\vertex_shaders");
    CShaderManager::Instance()->SetPixelShaderPath("data\\pixel_shaders");
    CTextureManager::Instance()->SetPath("data\\textures");
    CMeshManager::Instance()->SetPath(meshes);
    frame.Load();
  }

  // The calls of one Draw with the given settings.
  std::vector<std::string> DrawWith(int type, float opacity, int details = 2) {
    host.settings.frame_type = type;
    host.settings.frame_opacity = opacity;
    host.settings.frame_details = details;
    device_->ClearCalls();
    frame.Draw();
    return device_->calls();
  }

  static std::vector<std::string> Draws(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [](const std::string& call) { return call.starts_with("DrawIndexedPrimitive"); });
    return out;
  }

  static std::string State(gfx::RenderState state, uint32_t value) {
    return gfx::CallLine("SetRenderState", state, value);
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

// Opaque frames draw without blending; the bars add their light, the solid frame covers, and
// blending is off again after either. The opacity given to every bar is the setting's.
TEST_F(VarframeDrawTest, OpacityAndFrameTypeChooseTheBlending) {
  using gfx::RenderState;
  const struct {
    int type;
    float opacity;
    size_t draws;
    uint32_t destination;  // 0: no blending
  } cases[] = {
      {1, 1.0f, 8, 0},
      {1, 0.65f, 8, gfx::kBlendOne},
      {0, 1.0f, 1, 0},
      {0, 0.9f, 1, gfx::kBlendInvSrcAlpha},
      {1, 0.999f, 8, gfx::kBlendOne},  // just below 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " opacity " << c.opacity);
    const std::vector<std::string> calls = DrawWith(c.type, c.opacity);
    EXPECT_EQ(Draws(calls).size(), c.draws);
    const bool blended = c.destination != 0;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), State(RenderState::kAlphaBlendEnable, 1)), blended ? 1 : 0);
    if (blended) {
      EXPECT_THAT(calls, testing::Contains(State(RenderState::kSrcBlend, gfx::kBlendSrcAlpha)));
      EXPECT_THAT(calls, testing::Contains(State(RenderState::kDestBlend, c.destination)));
      EXPECT_EQ(calls.back(), State(RenderState::kAlphaBlendEnable, 0));
    }
    if (c.type == 1) {
      for (const FrameSegment& s : frame.segments())
        EXPECT_EQ(s.opacity, c.opacity);
    }
  }
}

// The frame draws with the basic path's lit vertex shader on every shader path, uploading its
// constants in that shader's order before each bar.
TEST_F(VarframeDrawTest, EveryShaderPathDrawsTheFrameWithTheLitVertexShader) {
  const auto vertex = [](const char* name, int count) {
    CVertexShader* vs = CShaderManager::Instance()->LoadVertexShader("specular.cg", "vs_1_1");
    return gfx::CallLine("SetVertexShaderConstantF", vs->GetRegister(name), count);
  };
  for (const auto& [major, minor] : {std::pair{2, 0}, {1, 1}, {1, 0}}) {
    SCOPED_TRACE(testing::Message() << major << "." << minor);
    UseDevice(major, minor);
    frame.Update();
    const std::vector<std::string> expected = {vertex("diffuse_color", 1),   vertex("light_position", 1),
                                               vertex("light_range", 1),     vertex("light_attenuation", 1),
                                               vertex("eye_position", 1),    vertex("clip_matrix", 4),
                                               vertex("world_matrix_it", 4), vertex("world_matrix_t", 4),
                                               vertex("ambient_color", 1),   vertex("specular_color", 1)};
    const std::vector<std::string> calls = DrawWith(0, 1.0f);
    std::vector<std::string> constants;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(constants),
                 [](const std::string& call) { return call.starts_with("SetVertexShaderConstantF"); });
    EXPECT_EQ(constants, expected);
    EXPECT_THAT(calls, testing::Contains("SetPixelShader null"));
    EXPECT_THAT(calls, testing::Not(testing::Contains(testing::StartsWith("SetPixelShaderConstantF"))));
    EXPECT_EQ(Draws(calls).size(), 1u);
  }
}

// Each detail level draws its own mesh, finer the higher; levels outside 0..2 take the nearest.
TEST_F(VarframeDrawTest, TheDetailLevelPicksTheSegmentMesh) {
  const auto mesh_of = [&](int details) {
    const std::vector<std::string> draws = Draws(DrawWith(1, 1.0f, details));
    EXPECT_EQ(draws.size(), 8u);
    return draws.empty() ? std::string() : draws.front();
  };
  const std::string low = mesh_of(0), medium = mesh_of(1), high = mesh_of(2);
  EXPECT_NE(low, medium);
  EXPECT_NE(medium, high);
  EXPECT_NE(low, high);
  EXPECT_EQ(mesh_of(-1), low);
  EXPECT_EQ(mesh_of(3), high);
}

// The menu hides the frame; a frame type other than solid (0) or segmented (1) is no frame.
TEST_F(VarframeDrawTest, NothingIsDrawnWithTheMenuOpenOrForAnotherFrameType) {
  EXPECT_TRUE(DrawWith(-1, 0.65f).empty());
  EXPECT_TRUE(DrawWith(2, 0.65f).empty());
  host.menu = CStates::kMenuAppearing;
  EXPECT_TRUE(DrawWith(1, 0.65f).empty());
  EXPECT_TRUE(DrawWith(0, 0.9f).empty());
}

// Meshes missing from the mesh folder are logged at start-up; the frame then draws nothing of
// them, in either type, and the game goes on.
TEST_F(VarframeDrawTest, MissingMeshesAreLoggedAndLeaveTheFrameUndrawn) {
  UseDevice(3, 0, dir.path().c_str());
  for (const char* mesh : {"segment_low.x", "segment_medium.x", "segment_high.x", "frame.x"})
    EXPECT_THAT(LogText(), testing::HasSubstr(std::string(mesh) + "); code =")) << mesh;
  frame.Update();
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(Draws(DrawWith(type, 0.65f)).empty());
  }
}

}  // namespace
