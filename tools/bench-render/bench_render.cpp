// The game's heaviest scene through the engine's device side and managers, with the game's
// meshes, textures and shaders from its game folder: a full well of 10 x 20 high-detail blocks,
// one draw call per cell with per-cell constants, and 5,000 additive point sprites in one shared
// buffer, at 1024 x 768. Prints frames per second and CPU milliseconds per frame (medians over
// the run).
//
// Scenes: "well" (the above), "blocks" (the well alone), "sprites" (the 5,000 sprites alone,
// written straight into one buffer), "particle-systems" (the same sparks as 20 systems of 250
// through the particle systems manager, updated and drawn once per frame) and "text" (a menu
// page in the game font: 40 strings, 600 glyphs, in one sprite pass), "field" (the well through
// the game's own field and figure drawing, see field_scene.h: --rows filled rows, --style flash
// or fuss for the marked row) and "game" (the real game frame through the main loop, see
// game_scene.h; --style as for "field"; --theme FOLDER runs the theme in themes/FOLDER behind it;
// --frame segmented|solid|none overrides the well frame the new game chooses, --frame-details
// 0..2 its detail level; --special bomb|saw|bounce-bomb keeps that special figure coming and also
// measures the frames that show it at work; with a theme, frames with and without it take
// turns, and the theme's own CPU milliseconds are the difference), "menu" (that game frame with
// the main menu open over it; the menu's own CPU is the difference to the same game without the
// menu) and "theme" (the theme in themes/FOLDER alone, --theme required, against empty frames).
//
// Shading of the blocks: "bump" (the full path: normal and environment maps per pixel), "phong"
// (the same vertex shader with plain per-pixel Phong, for comparison) or "basic" (the basic
// path: lit per vertex, the environment cube map laid over it by the built-in pixel stage).
//
//   bench-render [--seconds S] [--game FOLDER] [--screenshot FILE.png]
//                [--scene well|blocks|sprites|particle-systems|text|field|game|menu|theme] [--mesh block_high.x]
//                [--shading bump|phong|basic] [--mip point|linear]
//                [--rows 0..20] [--style flash|fuss] [--shader-version 2.0|1.1|1.0] [--theme FOLDER]
//                [--frame segmented|solid|none] [--frame-details 0..2] [--special bomb|saw|bounce-bomb]
//
// --shader-version caps the versions the device reports, as config.ini's shader_version_limit
// does, so the field scene takes the 2.0, the 1.1 or the basic path.
//
// --mip linear blends the two nearest mip levels on the block textures' stages instead of
// taking the nearest one (the game's default, point), to compare what the blend costs.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/startup.h"
#include "common/log.h"
#include "field_scene.h"
#include "frame_timing.h"
#include "game_scene.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "render/font_manager.h"
#include "render/graphics_engine_device.h"
#include "render/mesh_manager.h"
#include "render/particle_system_manager.h"
#include "render/render_device.h"
#include "render/shader_manager.h"
#include "render/texture_manager.h"

namespace gfx = platform::gfx;

namespace {

enum class Shading { kBump, kPhong, kBasic };

constexpr gfx::VertexElement kPointDecl[] = {{0, 0, gfx::kFloat3, 0, gfx::kUsagePosition, 0},
                                             {0, 12, gfx::kFloat1, 0, gfx::kUsagePSize, 0},
                                             {0, 16, gfx::kColor, 0, gfx::kUsageColor, 0},
                                             gfx::kDeclEnd};
struct PointVertex {
  float x, y, z, size;
  uint32_t argb;
};
// A spark's fixed course: start angle, turning speed, spiral radius, start height, colour.
struct Spark {
  float angle, turn, radius, height;
  glm::vec4 color;
  uint32_t argb;
};
constexpr int kSystems = 20;

// The field's eight block colours: diffuse and ambient; every block's specular colour is white.
constexpr glm::vec4 kDiffuse[8] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1},
                                   {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 1}};
constexpr glm::vec4 kAmbient[8] = {{0.3f, 0, 0, 1},    {0, 0.3f, 0, 1},    {0.36f, 0.35f, 0, 1},  {0, 0, 0.3f, 1},
                                   {0, 0.2f, 0.2f, 1}, {0.2f, 0, 0.2f, 1}, {0.3f, 0.3f, 0.3f, 1}, {0, 0, 0, 1}};
constexpr int kColumns = 10, kRows = 20, kParticles = 5000;
constexpr float kPitch = 0.96f;

// Where a spark is at |time|: slow spirals rising in front of the well.
glm::vec3 SparkAt(const Spark& spark, float time) {
  const float angle = spark.angle + time * spark.turn;
  float height = spark.height + std::fmod(time * 2.0f, 22.0f);
  if (height >= 22.0f) height -= 22.0f;
  return {std::cos(angle) * spark.radius, height - 11.0f, 14.0f + std::sin(angle) * 1.5f};
}
constexpr float kSparkSize = 0.22f;

// A share of the sparks as one particle system, moved in its Update as game effects do.
class SparkSystem : public CParticleSystem {
 public:
  SparkSystem(CTexture* texture, const Spark* sparks, int count, const float* time)
      : CParticleSystem(texture, count, false, true), sparks_(sparks), time_(time) {
    for (int i = 0; i < count; ++i) {
      auto* p = new CParticle;
      p->red = sparks[i].color.r;
      p->green = sparks[i].color.g;
      p->blue = sparks[i].color.b;
      p->alpha = sparks[i].color.a;
      p->size = kSparkSize;
      AddParticle(p);
    }
  }
  int Update() override {
    for (size_t i = 0; i < particles.size(); ++i) {
      const glm::vec3 at = SparkAt(sparks_[i], *time_);
      particles[i]->x = at.x;
      particles[i]->y = at.y;
      particles[i]->z = at.z;
    }
    return 1;
  }

 private:
  const Spark* sparks_;
  const float* time_;
};

// Registers in the order the program uploads them, as the block drawing does per cell. The
// colours sit in the pixel shader on the full path and in the vertex shader on the basic one.
struct BlockRegisters {
  int clip, world_t, world_it, light, eye, diffuse, ambient, specular, range, attenuation;
};

// A menu page: 40 strings of 15 characters, 600 glyphs in all.
std::vector<std::string> MenuPage() {
  static constexpr const char* kWords[] = {"NEW GAME",   "Options", "High scores", "Music volume", "Sound volume",
                                           "Resolution", "Themes",  "Help",        "Credits",      "Exit"};
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i) {
    std::string line = std::string(kWords[i % 10]) + " " + std::to_string(1000 + i * 37);
    line.resize(15, '.');
    lines.push_back(line);
  }
  return lines;
}

class Scene {
 public:
  // The shaders come through the shader manager from the game folder, as the game loads them.
  bool Load(CGraphicsDevice& engine, const std::string& mesh, Shading shading) {
    engine_ = &engine;
    device_ = engine.device();
    shading_ = shading;
    SetShaderFolders();
    CShaderManager* shaders = CShaderManager::Instance();
    const bool basic = shading == Shading::kBasic;
    block_vs_ =
        shaders->LoadVertexShader(basic ? "specular.cg" : "pp_cube_map_high_vs.cg", basic ? "vs_1_1" : "vs_2_0");
    if (!basic)
      block_ps_ =
          shaders->LoadPixelShader(shading == Shading::kPhong ? "pp_phong_ps.cg" : "pp_cube_map_high_ps.cg", "ps_2_0");
    point_vs_ = shaders->LoadVertexShader("point_sprites.cg", "");
    point_decl_ = device_->CreateVertexDeclaration(kPointDecl);
    points_ = device_->CreateVertexBuffer(sizeof(PointVertex) * kParticles, true);
    if (!block_vs_ || (!basic && !block_ps_) || !point_vs_) {
      std::fprintf(stderr, "bench-render: a shader did not load (see log.txt)\n");
      return false;
    }
    CTextureManager* textures = CTextureManager::Instance();
    CMeshManager* meshes = CMeshManager::Instance();
    textures->SetPath("data\\textures");
    meshes->SetPath("data\\meshes");
    TextureOptions bump, cube;
    bump.normal_map = true;
    bump.amplitude = 3.0f;
    cube.cube = true;
    if (!textures->Load("block_diffuse.jpg", diffuse_) || !textures->Load("block_bump.jpg", bump_, bump) ||
        !textures->Load("cube.dds", cube_, cube) || !textures->Load("particle.png", particle_) ||
        !meshes->Load(mesh.c_str(), basic ? 0 : 1, block_) || !LoadMainFont()) {
      std::fprintf(stderr, "bench-render: missing game data (see log.txt)\n");
      return false;
    }
    const CShader& vs = *block_vs_;
    const CShader& colours = basic ? static_cast<const CShader&>(*block_vs_) : *block_ps_;
    regs_ = {vs.GetRegister("clip_matrix"),        vs.GetRegister("world_matrix_t"),
             vs.GetRegister("world_matrix_it"),    vs.GetRegister("light_position"),
             vs.GetRegister("eye_position"),       colours.GetRegister("diffuse_color"),
             colours.GetRegister("ambient_color"), vs.GetRegister("specular_color"),
             vs.GetRegister("light_range"),        vs.GetRegister("light_attenuation")};
    MakeParticles();
    return true;
  }

  // The sparks as particle systems registered with the manager.
  void MakeSystems() {
    constexpr int kPerSystem = kParticles / kSystems;
    for (int i = 0; i < kSystems; ++i)
      new SparkSystem(particle_, &sparks_[i * kPerSystem], kPerSystem, &time_);
  }

  void Draw(float time, const std::string& scene) {
    if (scene == "text") {
      DrawMenuText();
      return;
    }
    if (scene == "particle-systems") {
      time_ = time;
      CParticleSystemManager::Instance()->Update();
      CParticleSystemManager::Instance()->Draw();
      return;
    }
    if (scene != "sprites") DrawWell();
    if (scene != "blocks") DrawParticles(time);
  }

 private:
  // Two columns of 20 lines in white and the menu's highlight yellow, as a menu page draws them:
  // one sprite pass around every line.
  void DrawMenuText() {
    static const std::vector<std::string> kLines = MenuPage();
    gfx::Sprite* sprite = GetRenderSprite();
    sprite->Begin();
    for (size_t i = 0; i < kLines.size(); ++i) {
      const float x = i < 20 ? 0.08f : 0.55f;
      const float y = 0.06f + 0.044f * static_cast<float>(i % 20);
      CFontManager::Instance()->DrawText(main_font, x, y, 0.03f, 0.035f, i % 7 == 3 ? 0xFFFFD040 : 0xFFFFFFFF,
                                         kLines[i].c_str(), 0, 0.0f);
    }
    sprite->End();
  }

  void DrawWell() {
    const glm::mat4 view_projection = *engine_->GetViewProjection();
    const glm::vec3 eye = glm::vec3(engine_->camera()->inverse_view()[3]);
    const bool basic = shading_ == Shading::kBasic;
    device_->SetVertexShader(block_vs_->shader.get());
    device_->SetPixelShader(basic ? nullptr : block_ps_->shader.get());
    CTextureManager* textures = CTextureManager::Instance();
    if (basic) {
      textures->Bind(cube_, 0);
    } else {
      textures->Bind(diffuse_, 0);
      textures->Bind(bump_, 1);
      textures->Bind(cube_, 2);
    }
    static constexpr glm::vec4 kWhite(1.0f), kRange(50.0f, 0, 0, 0), kAttenuation(0.5f);
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const glm::vec3 at(column * kPitch - (kColumns - 1) * kPitch * 0.5f, row * kPitch - (kRows - 1) * kPitch * 0.5f,
                           16.0f);
        const glm::mat4 world = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(0.1f));
        const glm::mat4 inverse_world = glm::inverse(world);
        const glm::mat4 clip_t = glm::transpose(view_projection * world);
        const glm::mat4 world_t = glm::transpose(world);
        const glm::vec4 light = inverse_world * glm::vec4(0, 0, basic ? -10 : 10, 1);
        const glm::vec4 eye_object = inverse_world * glm::vec4(eye, 1);
        const int color = (row * 7 + column * 3 + row / 3) % 8;
        device_->SetVertexShaderConstantF(regs_.clip, glm::value_ptr(clip_t), 4);
        device_->SetVertexShaderConstantF(regs_.world_t, glm::value_ptr(world_t), 4);
        device_->SetVertexShaderConstantF(regs_.world_it, glm::value_ptr(inverse_world), 4);
        device_->SetVertexShaderConstantF(regs_.light, glm::value_ptr(light), 1);
        device_->SetVertexShaderConstantF(regs_.eye, glm::value_ptr(eye_object), 1);
        if (basic) {
          device_->SetVertexShaderConstantF(regs_.diffuse, glm::value_ptr(kDiffuse[color]), 1);
          device_->SetVertexShaderConstantF(regs_.ambient, glm::value_ptr(kAmbient[color]), 1);
          device_->SetVertexShaderConstantF(regs_.specular, glm::value_ptr(kWhite), 1);
          device_->SetVertexShaderConstantF(regs_.range, glm::value_ptr(kRange), 1);
          device_->SetVertexShaderConstantF(regs_.attenuation, glm::value_ptr(kAttenuation), 1);
        } else {
          device_->SetPixelShaderConstantF(regs_.diffuse, glm::value_ptr(kDiffuse[color]), 1);
          device_->SetPixelShaderConstantF(regs_.ambient, glm::value_ptr(kAmbient[color]), 1);
        }
        block_->Render(*device_, true, false);
      }
    }
  }

  // Sparks of about 8 pixels on slow spirals in front of the well, drawn as one additive batch.
  // What does not change over time is worked out once, as a particle system keeps it per particle.
  void MakeParticles() {
    sparks_.resize(kParticles);
    for (int i = 0; i < kParticles; ++i) {
      const float phase = static_cast<float>(i) * 0.618034f;
      const float warm = std::fmod(phase * 5.0f, 1.0f);
      const glm::vec4 color(1.0f, 0.5f + warm * 0.5f, 0.2f + warm * 0.3f, 0.8f);
      sparks_[i] = {phase * 6.2831853f,
                    0.3f + static_cast<float>(i % 7) * 0.1f,
                    (1.0f + std::fmod(phase * 13.0f, 8.0f)) * 0.6f,
                    std::fmod(phase * 37.0f, 22.0f),
                    color,
                    PackColor(color.r, color.g, color.b, color.a)};
    }
  }

  void DrawParticles(float time) {
    auto* out = static_cast<PointVertex*>(points_->Lock(true));
    for (int i = 0; i < kParticles; ++i) {
      const glm::vec3 at = SparkAt(sparks_[i], time);
      out[i] = {at.x, at.y, at.z, kSparkSize, sparks_[i].argb};
    }
    points_->Unlock();
    const glm::mat4 clip_t = glm::transpose(*engine_->GetViewProjection());
    const glm::vec3 eye = engine_->camera()->eye();
    const float eye_and_height[4] = {eye.x, eye.y, eye.z, static_cast<float>(device_->height())};
    device_->SetVertexShader(point_vs_->shader.get());
    device_->SetPixelShader(nullptr);
    device_->SetVertexShaderConstantF(point_vs_->GetRegister("clip_matrix"), glm::value_ptr(clip_t), 4);
    device_->SetVertexShaderConstantF(point_vs_->GetRegister("eye_position"), eye_and_height, 1);
    device_->SetVertexDeclaration(point_decl_.get());
    device_->SetStreamSource(0, points_.get(), 0, sizeof(PointVertex));
    device_->SetRenderState(gfx::RenderState::kPointSpriteEnable, 1);
    device_->SetRenderState(gfx::RenderState::kZWriteEnable, 0);
    device_->SetRenderState(gfx::RenderState::kAlphaBlendEnable, 1);
    device_->SetRenderState(gfx::RenderState::kSrcBlend, gfx::kBlendSrcAlpha);
    device_->SetRenderState(gfx::RenderState::kDestBlend, gfx::kBlendOne);
    device_->SetRenderState(gfx::RenderState::kAlphaTestEnable, 1);
    device_->SetRenderState(gfx::RenderState::kAlphaRef, 0);
    device_->SetTransform(gfx::Transform::kWorld, glm::mat4(1.0f));
    CTextureManager::Instance()->Bind(particle_, 0);
    device_->DrawPrimitive(gfx::Primitive::kPointList, 0, kParticles);
    device_->SetRenderState(gfx::RenderState::kPointSpriteEnable, 0);
    device_->SetRenderState(gfx::RenderState::kZWriteEnable, 1);
    device_->SetRenderState(gfx::RenderState::kAlphaBlendEnable, 0);
    device_->SetRenderState(gfx::RenderState::kAlphaTestEnable, 0);
  }

  CGraphicsDevice* engine_ = nullptr;
  gfx::Device* device_ = nullptr;
  Shading shading_ = Shading::kBump;
  CVertexShader* block_vs_ = nullptr;  // the shaders belong to the shader manager
  CPixelShader* block_ps_ = nullptr;
  CVertexShader* point_vs_ = nullptr;
  std::unique_ptr<gfx::VertexDeclaration> point_decl_;
  std::unique_ptr<gfx::Buffer> points_;
  CTexture *diffuse_ = nullptr, *bump_ = nullptr, *cube_ = nullptr, *particle_ = nullptr;
  CD3DFile_Mesh* block_ = nullptr;
  BlockRegisters regs_{};
  std::vector<Spark> sparks_;
  float time_ = 0;  // the systems' clock
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  std::string game = CUBRIX_GAME_DIR, screenshot, scene_name = "well", mesh = "block_high.x", shading = "bump",
              mip = "point", style = "flash", theme, special_name;
  int rows = 20;
  float shader_version = 0;
  GameSceneFrame frame;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--game") == 0) game = argv[i + 1];
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];
    if (std::strcmp(argv[i], "--scene") == 0) scene_name = argv[i + 1];
    if (std::strcmp(argv[i], "--mesh") == 0) mesh = argv[i + 1];
    if (std::strcmp(argv[i], "--shading") == 0) shading = argv[i + 1];
    if (std::strcmp(argv[i], "--mip") == 0) mip = argv[i + 1];
    if (std::strcmp(argv[i], "--rows") == 0) rows = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--style") == 0) style = argv[i + 1];
    if (std::strcmp(argv[i], "--theme") == 0) theme = argv[i + 1];
    if (std::strcmp(argv[i], "--special") == 0) special_name = argv[i + 1];
    if (std::strcmp(argv[i], "--shader-version") == 0) shader_version = static_cast<float>(std::atof(argv[i + 1]));
    if (std::strcmp(argv[i], "--frame") == 0) frame.type = argv[i + 1];
    if (std::strcmp(argv[i], "--frame-details") == 0) frame.details = std::clamp(std::atoi(argv[i + 1]), 0, 2);
  }
  if (frame.type != "game" && frame.type != "segmented" && frame.type != "solid" && frame.type != "none") {
    std::fprintf(stderr, "bench-render: unknown frame %s (segmented, solid, none)\n", frame.type.c_str());
    return 1;
  }
  if (scene_name != "well" && scene_name != "blocks" && scene_name != "sprites" && scene_name != "particle-systems" &&
      scene_name != "text" && scene_name != "field" && scene_name != "game" && scene_name != "menu" &&
      scene_name != "theme") {
    std::fprintf(stderr,
                 "bench-render: unknown scene %s (well, blocks, sprites, particle-systems, text, field, game, menu, "
                 "theme)\n",
                 scene_name.c_str());
    return 1;
  }
  if (scene_name == "theme" && theme.empty()) {
    std::fprintf(stderr, "bench-render: the theme scene needs --theme FOLDER\n");
    return 1;
  }
  if (shading != "bump" && shading != "phong" && shading != "basic") {
    std::fprintf(stderr, "bench-render: unknown shading %s (bump, phong, basic)\n", shading.c_str());
    return 1;
  }
  if (shading == "basic" && mesh == "block_high.x") mesh = "block_high_0.x";  // the basic path's own mesh
  platform::fs::WorkingFolderGuard folder(game);
  if (!folder.ok()) {
    std::fprintf(stderr, "bench-render: no game folder %s\n", game.c_str());
    return 1;
  }
  if (scene_name == "theme") return RunThemeScene(seconds, screenshot, theme);
  if (scene_name == "game" || scene_name == "menu") {
    CPlayedGame::Special special = CPlayedGame::Special::kNone;
    if (special_name == "bomb") special = CPlayedGame::Special::kBomb;
    if (special_name == "saw") special = CPlayedGame::Special::kSaw;
    if (special_name == "bounce-bomb") special = CPlayedGame::Special::kBounceBomb;
    return RunGameScene(seconds, screenshot,
                        {.flash = style == "flash",
                         .menu_open = scene_name == "menu",
                         .theme_folder = theme,
                         .frame = frame,
                         .special = special});
  }
  int status = 0;
  {
    CGraphicsDevice engine;
    if (shader_version > 0) {
      engine.SetDeviceFactory([shader_version](platform::Window* window, const gfx::PresentParams& p, std::string& e) {
        auto device = gfx::CreateGlDevice(window, p, e);
        const int major = static_cast<int>(shader_version);
        if (device) device->LimitShaderVersion(major, static_cast<int>((shader_version - major) * 10.0f + 0.5f));
        return device;
      });
    }
    gfx::PresentParams params{true, 1024, 768, false, 32};
    auto scene = std::make_unique<Scene>();  // its device objects go before the device
    if (!engine.Init(nullptr, params) || !scene->Load(engine, mesh,
                                                      shading == "basic"   ? Shading::kBasic
                                                      : shading == "phong" ? Shading::kPhong
                                                                           : Shading::kBump)) {
      status = 1;
    } else {
      if (scene_name == "particle-systems") scene->MakeSystems();
      std::unique_ptr<FieldScene> field;
      if (scene_name == "field") field = std::make_unique<FieldScene>(rows, style == "flash");
      if (mip == "linear") {
        for (int stage = 0; stage < 2; ++stage)
          engine.device()->SetSamplerState(stage, gfx::SamplerState::kMipFilter, gfx::kFilterLinear);
      }
      std::vector<double> wall_ms, cpu_ms, submit_ms;
      int text_draw_calls = 0;
      const auto start = std::chrono::steady_clock::now();
      for (int frame = 0;; ++frame) {
        const auto begin = std::chrono::steady_clock::now();
        const double cpu_begin = CpuSeconds();
        const double elapsed = std::chrono::duration<double>(begin - start).count();
        const bool last = elapsed >= seconds;
        if (engine.StartRender(true)) {
          const int sprite_calls = GetRenderSprite()->draw_calls();
          if (field) {
            field->Frame();
          } else {
            scene->Draw(static_cast<float>(elapsed), scene_name);
          }
          text_draw_calls = GetRenderSprite()->draw_calls() - sprite_calls;
          submit_ms.push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
          if (last && !screenshot.empty()) {
            platform::image::Image shot;
            if (!engine.device()->ReadBackBuffer(shot) || !platform::image::SavePng(screenshot, shot))
              std::fprintf(stderr, "bench-render: couldn't save %s\n", screenshot.c_str());
          }
          engine.EndRender();
        }
        if (last) break;
        if (frame >= 3) {  // the first frames compile shaders and upload textures
          wall_ms.push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
          cpu_ms.push_back((CpuSeconds() - cpu_begin) * 1000.0);
        }
      }
      const double frame_ms = Median(wall_ms);
      std::printf("bench-render: scene %s, %zu frames, 1024x768", scene_name.c_str(), wall_ms.size());
      if (scene_name == "well" || scene_name == "blocks")
        std::printf(", %d blocks (one draw each, %s shading)", kColumns * kRows, shading.c_str());
      if (field)
        std::printf(", %d blocks through the field's drawing (%s path)", field->blocks(), FieldScene::PathName());
      if (scene_name == "text") std::printf(", 40 strings of 600 glyphs, %d draw calls per frame", text_draw_calls);
      if (scene_name != "blocks" && scene_name != "text" && !field)
        std::printf(", %d point sprites%s", kParticles,
                    scene_name == "particle-systems" ? " in 20 particle systems of 250" : "");
      std::printf("\n");
      std::printf("frames per second (median): %.1f\n", frame_ms > 0 ? 1000.0 / frame_ms : 0.0);
      std::printf("CPU ms per frame (median, all threads): %.2f\n", Median(cpu_ms));
      std::printf("submission ms per frame (median, until present): %.2f\n", Median(submit_ms));
      std::printf("renderer: %s\n", engine.device()->caps().renderer.c_str());
    }
    scene.reset();
    engine.ReleaseManagers();
    engine.ReleaseDevice();
  }
  return status;
}
