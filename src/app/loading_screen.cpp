/*
 * Draws the start-up loading screen and ties its redraws to resource loading. BeginLoadingScreen
 * reads the count the previous start stored, zeroes the loaded count and installs
 * RedrawLoadingScreen as the hook run after each counted load. That hook draws at most once per
 * kRedrawInterval. Each frame stretches the intro picture over the screen, writes the version and
 * sets the statistics panel's dial to the share already loaded. EndLoadingScreen stores this
 * start's count, draws a full dial once, removes the hook and releases the picture;
 * LoadLoadingScreen has to run before Begin so that the frames have the picture and the dial.
 */
#include "app/loading_screen.h"

#include <algorithm>
#include <chrono>

#include "app/startup.h"
#include "common/config.h"
#include "common/loading_progress.h"
#include "game/game_stat.h"
#include "platform/gfx/sprite.h"
#include "platform/system/system.h"
#include "render/font_manager.h"
#include "render/graphics_engine.h"
#include "render/render_device.h"
#include "render/texture_manager.h"

namespace {

// The dial sheet holds kDialLastFrame + 1 frames, so every index 0..70 exists.
constexpr int kDialLastFrame = 70;
// Resources load faster than a player can follow the dial: a frame after every one of them
// would cost more than the loading itself (every frame is a whole screen drawn and presented).
constexpr std::chrono::milliseconds kRedrawInterval{50};

struct LoadingScreen {
  bool loading = false;
  CTexture* intro = nullptr;
  // Time of the last frame actually started; RedrawLoadingScreen measures its interval from here.
  std::chrono::steady_clock::time_point last_frame{};
};
LoadingScreen g_screen;

void DrawIntroPicture() {
  platform::gfx::Sprite* sprite = GetRenderSprite();
  const platform::gfx::Device* device = GetRenderDevice();
  CTexture* intro = g_screen.intro;
  // A missing picture or a zero size would break the division below, so the picture is simply left
  // out.
  if (!sprite || !device || !intro || !intro->texture_2d || intro->image_width <= 0 || intro->image_height <= 0) return;
  const float width = static_cast<float>(device->width()), height = static_cast<float>(device->height());
  sprite->Begin();
  // The scale stretches the picture to the back buffer. A 1024x768 picture on 1920x1080 gets 1.875
  // by 1.40625.
  sprite->Draw(intro->texture_2d.get(), nullptr, {width / intro->image_width, height / intro->image_height}, {0, 0},
               0.0f, {0, 0}, 0xFFFFFFFF);
  sprite->End();
}

void DrawLoadingScreen() {
  CGraphicsEngine* engine = CGraphicsEngine::Existing();
  if (!g_screen.loading || !engine || !engine->StartRender(true)) return;
  // Stamped only after StartRender succeeds, so a frame that could not start does not hold back
  // the next try.
  g_screen.last_frame = std::chrono::steady_clock::now();
  DrawIntroPicture();
  if (CFontManager* fonts = CFontManager::Existing())
    fonts->DrawText(main_font, 0.95f, 0.018f, 0.02f, 0.02f, 0xFFFFFFFF, g_startup.version_text.c_str(), kTextCentred,
                    0.001f);
  // The dial is the statistics panel's own sprite; its alpha and frame are overwritten on every
  // loading frame.
  CFrameSprite& dial = CGameStat::Instance()->time_rule;
  dial.a = 1.0f;
  dial.current_frame = LoadingDialFrame(g_loading.loaded_resources, g_loading.expected_resources);
  dial.Draw();
  engine->EndRender();
}

// The redraw after a resource has loaded.
void RedrawLoadingScreen() {
  if (std::chrono::steady_clock::now() - g_screen.last_frame >= kRedrawInterval) DrawLoadingScreen();
}

}  // namespace

int LoadingDialFrame(int loaded, int expected) {
  // Without a stored count there is nothing to measure against, so the dial shows full.
  if (expected == 0) return kDialLastFrame;
  // The clamp keeps the dial at its end when this start loads more than the previous one did. For
  // example, 30 of 60 gives frame 35, and 90 of 60 gives 70.
  const float share = std::min(static_cast<float>(loaded) / static_cast<float>(expected), 1.0f);
  return static_cast<int>(share * kDialLastFrame);
}

void LoadLoadingScreen() {
  TextureOptions plain;
  plain.filter = kTextureFilterNone;
  plain.mip_filter = kTextureFilterNone;
  CTextureManager::Instance()->Load("intro.jpg", g_screen.intro, plain);
  CFrameSprite& dial = CGameStat::Instance()->time_rule;
  dial.LoadSheet("time_rule.dds", 10, 50, kDialLastFrame + 1, 50);
  dial.SetColor(1.0f, 1.0f, 1.0f);
  dial.SetScale(1.0f);
  // Where the loading screen shows it, and where it stays for the statistics panel: a whole
  // dial fits there on every screen.
  dial.SetPosition(0.94f, 0.92f);
}

void BeginLoadingScreen() {
  // The previous start's total, written by EndLoadingScreen; it is the dial's 100 %.
  g_loading.expected_resources = ReadIniInt("config.ini", "game", "res_count");
  g_screen.loading = true;
  g_loading.loaded_resources = 0;
  // From here each counted load calls RedrawLoadingScreen.
  SetLoadingScreenDraw(RedrawLoadingScreen);
  DrawLoadingScreen();
}

void EndLoadingScreen() {
  // The real count is saved before the next line overwrites it to force a full dial.
  WriteIniInt("config.ini", "game", "res_count", g_loading.loaded_resources);
  g_loading.loaded_resources = g_loading.expected_resources;
  DrawLoadingScreen();
  // Cleared only after the last draw, because DrawLoadingScreen draws nothing once loading is
  // false.
  g_screen.loading = false;
  // Unhooked before the picture is released, so no later load redraws with it.
  SetLoadingScreenDraw(nullptr);
  if (CTextureManager* textures = CTextureManager::Existing()) textures->Release(g_screen.intro);
  g_screen.intro = nullptr;
  platform::ReturnFreedMemory();
}
