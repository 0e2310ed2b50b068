/*
 * Hides the mouse cursor while it rests. Update, called each step, moves the cursor from shown to
 * still, fading and hidden as game time passes. Draw paints the cursor texture at the mouse with
 * the alpha that Alpha derives from the phase. Moving the mouse shows the cursor again, except
 * while the mouse steers a game in play.
 */
#include "app/cursor.h"

#include <algorithm>
#include <cmath>

#include "game/game_settings.h"
#include "game/states.h"
#include "platform/gfx/sprite.h"
#include "render/graphics_engine.h"
#include "render/mouse.h"
#include "render/render_device.h"
#include "render/texture_manager.h"

CCursor::CCursor() {
  // Without a texture manager picture_ stays empty, and Draw then paints nothing.
  if (CTextureManager* textures = CTextureManager::Existing()) textures->Load("cursor.dds", picture_);
}

void CCursor::Update() {
  const CMouse* mouse = CMouse::Instance();
  const float now = CGraphicsEngine::Instance()->game_time();
  const bool moved = std::fabs(mouse->x - last_x_) > 0.00001f || std::fabs(mouse->y - last_y_) > 0.00001f;
  const CStates* states = CStates::Instance();
  // While the mouse steers a game, movement counts as rest, so the cursor fades during play.
  const bool steering = states->game == CStates::kGameInProgress && states->menu == CStates::kMenuHidden &&
                        g_controls.control_device == 1;
  // At most one phase step per call; kStill and kFading restart phase_time_, so each wait is
  // measured from its own start.
  if (!moved || steering) {
    if (phase_ == kShown) {
      phase_time_ = now;
      phase_ = kStill;
    } else if (phase_ == kStill && now - phase_time_ > kIdleDelay) {
      phase_time_ = now;
      phase_ = kFading;
    } else if (phase_ == kFading && now - phase_time_ > kFadeTime) {
      phase_ = kHidden;
    }
  } else {
    phase_ = kShown;
  }
  last_x_ = mouse->x;
  last_y_ = mouse->y;
}

uint8_t CCursor::Alpha(int phase, float fading_for) {
  if (phase != kFading) return 240;
  // Fading begins at the same 240: at f=0, 0.94*255 rounds to 240, halfway gives 120, and f is
  // capped at 1, giving 0.
  const float f = std::min(fading_for / kFadeTime, 1.0f);
  return static_cast<uint8_t>(std::clamp(std::lround((1 - f) * 0.94f * 255), 0L, 255L));
}

void CCursor::Draw() {
  platform::gfx::Sprite* sprite = GetRenderSprite();
  const platform::gfx::Device* device = GetRenderDevice();
  if (phase_ == kHidden || !picture_ || !picture_->texture_2d || !sprite || !device) return;
  const float width = static_cast<float>(device->width()), height = static_cast<float>(device->height());
  const float now = CGraphicsEngine::Instance()->game_time();
  const CMouse* mouse = CMouse::Instance();
  sprite->Begin();
  // Scale follows the screen against a 1024x768 base at 0.6. The mouse position is a fraction of
  // the screen, and the colour is white with Alpha in the top byte.
  sprite->Draw(picture_->texture_2d.get(), nullptr, {width / 1024 * 0.6f, height / 768 * 0.6f}, {0, 0}, 0.0f,
               {width * mouse->x, height * mouse->y},
               static_cast<uint32_t>(Alpha(phase_, now - phase_time_)) << 24 | 0xFFFFFF);
  sprite->End();
}
