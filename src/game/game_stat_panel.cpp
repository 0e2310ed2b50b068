// The statistics panel as the player sees it: the texts down the left and right of the well,
// and during a game the bonus panel with the gauge, the three bonus icons and the bounce bombs.
#include <cstdio>
#include <ctime>

#include "common/script_host.h"
#include "game/game_replay.h"
#include "game/game_stat.h"
#include "game/play_host.h"
#include "platform/gfx/sprite.h"
#include "render/font_manager.h"
#include "render/graphics_engine_device.h"
#include "render/render_device.h"
#include "render/texture_manager.h"

namespace {

// The bonus panel's origin as fractions of the screen; the gauge and icons are placed at offsets
// from it.
constexpr float kPanelX = 0.74f, kPanelY = 0.75f;

// This list is in the order of the Picture enum, which LoadPanel and the drawing code use as the
// index.
constexpr const char* kPictureFiles[] = {"figure_on.png",   "figure_off.png", "bomb_on.png",
                                         "bomb_off.png",    "saw_on.png",     "saw_off.png",
                                         "bounce_bomb.png", "score_line.png", "score_line_full.png"};

uint32_t Argb(const D3DXCOLOR& c) {
  return PackColor(c.r, c.g, c.b, c.a);
}

// Nothing is drawn until the font manager and the main font exist.
void Text(float x, float y, float size, uint32_t argb, const char* text) {
  CFontManager* fonts = CFontManager::Existing();
  if (fonts && main_font) fonts->DrawText(main_font, x, y, size, size, argb, text, 0, 0.0f);
}

// |picture| with its top-left corner at (x, y) of the screen, scaled in back-buffer pixels;
// |source| cuts a part of it.
void DrawPicture(CTexture* picture, float x, float y, float scale_x, float scale_y, uint32_t argb,
                 const platform::gfx::Rect* source = nullptr) {
  // A picture that did not load, or a missing sprite or device, just skips the draw.
  platform::gfx::Sprite* sprite = GetRenderSprite();
  const platform::gfx::Device* device = GetRenderDevice();
  if (!picture || !picture->texture_2d || !sprite || !device) return;
  // The position is a fraction of the back buffer: x 0.79 on a 1600-pixel-wide buffer lands at
  // pixel 1264.
  sprite->Draw(picture->texture_2d.get(), source, {scale_x, scale_y}, {0, 0}, 0.0f,
               {static_cast<float>(device->width()) * x, static_cast<float>(device->height()) * y}, argb);
}

}  // namespace

void CGameStat::LoadPanel() {
  CTextureManager* textures = CTextureManager::Instance();
  for (int i = 0; i < kPictures; ++i) {
    // Only empty slots are loaded, so a repeated call does not load a picture twice.
    if (!pictures_[i]) textures->Load(kPictureFiles[i], pictures_[i]);
  }
}

void CGameStat::Draw() {
  const CPlayHost& host = PlayHost();
  const bool playing = host.GameState() == kGameInProgress;
  const bool menu_hidden = host.MenuState() == kMenuHidden;
  DrawTexts(host, menu_hidden);
  // The bonus panel shows only during a game with the menu hidden; the texts always draw.
  if (playing && menu_hidden) DrawBonusPanel(host);
}

void CGameStat::DrawTexts(const CPlayHost& host, bool menu_hidden) const {
  static constexpr const char* kGameTypes[] = {"simple cubrix", "color cubrix", "pentix"};
  static constexpr const char* kDifficulties[] = {"easy", "medium", "hard", "mega-hard"};
  const CColorScheme& scheme = CurrentScheme();
  char value[32];
  Text(0.05f, 0.11f, 0.04f, Argb(scheme.next_color), "next: ");
  Text(0.05f, 0.45f, 0.04f, Argb(scheme.score_color), "score: ");
  // The shown score is used, so the figure counts up instead of jumping.
  std::snprintf(value, sizeof(value), "%i", static_cast<int>(shown_score));
  Text(0.15f, 0.45f, 0.04f, Argb(scheme.score_value_color), value);
  Text(0.05f, 0.49f, 0.04f, Argb(scheme.lines_color), "lines: ");
  std::snprintf(value, sizeof(value), "%i", lines);
  Text(0.15f, 0.49f, 0.04f, Argb(scheme.lines_value_color), value);
  Text(0.05f, 0.6f, 0.04f, Argb(scheme.level_color), "level: ");
  std::snprintf(value, sizeof(value), "%i", level);
  Text(0.15f, 0.6f, 0.04f, Argb(scheme.level_value_color), value);
  Text(0.05f, 0.64f, 0.04f, Argb(scheme.level_color), "position: ");
  if (position > 0)
    std::snprintf(value, sizeof(value), "%i", position);
  else
    std::snprintf(value, sizeof(value), "n/a");
  Text(0.15f, 0.64f, 0.04f, Argb(scheme.level_value_color), value);
  // A game played back says so, and how fast it runs.
  if (const CGameReplay* replay = CGameReplay::Existing(); replay && replay->replayed()) {
    if (replay->speed() > 1)
      std::snprintf(value, sizeof(value), "replay x%d", replay->speed());
    else
      std::snprintf(value, sizeof(value), "replay");
    Text(0.05f, 0.70f, 0.04f, Argb(scheme.next_color), value);
  }
  // The clock, game type and difficulty show only while the menu is hidden.
  if (!menu_hidden) return;

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The hour and minute are cast to long to match the %ld conversions.
  std::snprintf(value, sizeof(value), "%02ld:%02ld", static_cast<long>(local.tm_hour), static_cast<long>(local.tm_min));
  Text(0.83f, 0.1f, 0.05f, Argb(scheme.time_color), value);
  const PlaySettings& settings = host.Settings();
  Text(0.75f, 0.495f, 0.04f, Argb(scheme.game_type_color), "game type:");
  // An index outside the name table leaves the value blank.
  if (settings.game_type >= 0 && settings.game_type < 3)
    Text(0.9f, 0.5f, 0.03f, Argb(scheme.game_type_value_color), kGameTypes[settings.game_type]);
  Text(0.75f, 0.555f, 0.04f, Argb(scheme.difficulty_color), "difficulty:");
  if (settings.difficulty >= 0 && settings.difficulty < 4)
    Text(0.9f, 0.56f, 0.03f, Argb(scheme.difficulty_value_color), kDifficulties[settings.difficulty]);
}

void CGameStat::DrawBonusPanel(const CPlayHost& host) {
  platform::gfx::Sprite* sprite = GetRenderSprite();
  const platform::gfx::Device* device = GetRenderDevice();
  if (!sprite || !device) return;
  const float width = static_cast<float>(device->width()), height = static_cast<float>(device->height());
  // The dial draws in a sprite pass of its own, which ends with blending off.
  time_rule.current_frame = static_cast<int>(static_cast<float>(time_rule.frame_count - 1) * period_fraction);
  time_rule.Draw();
  // The panel's own sprite pass begins only after the dial, which runs and ends its pass
  // separately.
  sprite->Begin();
  // The empty line brightens with the gauge, from 0.1 when empty to 1.0 when full.
  const float tint = gauge * 0.9f + 0.1f;
  DrawPicture(pictures_[kLine], kPanelX + 0.05f, kPanelY + 0.032f, width * 0.000375f, height * 0.0005f,
              PackColor(tint, tint, tint, 1.0f));
  if (const CTexture* full = pictures_[kLineFull]; full && gauge > 0) {
    // The full line is cut to the gauge's share of its width: a 256-pixel image at gauge 0.75
    // keeps 192 pixels.
    const platform::gfx::Rect cut{0, 0, static_cast<int>(full->image_width * gauge),
                                  static_cast<int>(full->image_height)};
    DrawPicture(pictures_[kLineFull], kPanelX + 0.05f, kPanelY + 0.032f, width * 0.000375f, height * 0.0005f,
                0xFFFFFFFF, &cut);
  }
  // Only the icon of the bonus the period would bring now is lit; the other two use their off
  // pictures.
  const Picture icons[3] = {bonus_state == 0 ? kFigureOn : kFigureOff, bonus_state == 1 ? kBombOn : kBombOff,
                            bonus_state == 2 ? kSawOn : kSawOff};
  constexpr float kIconX[3] = {0.06f, 0.13f, 0.2f};
  for (int i = 0; i < 3; ++i)
    DrawPicture(pictures_[icons[i]], kPanelX + kIconX[i], kPanelY - 0.02f, width * 0.0005f, height * 0.000667f,
                0xFFFFFFFF);
  const int bombs = host.BounceBombsLeft();
  for (int i = 0; i < bombs; ++i)
    DrawPicture(pictures_[kBounceBomb], 0.75f + 0.04f * static_cast<float>(i), 0.3f, width / 1600, height / 1200,
                0xFFFFFFFF);
  if (bombs > 0) {
    Text(0.76f, 0.28f, 0.025f, 0xB2FFFFFF, "bounce bombs:");
    Text(0.76f, 0.36f, 0.025f, 0xBFFFFFFF, "press 'enter' to activate");
  }
  sprite->End();
}
