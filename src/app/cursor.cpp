#include "app/cursor.h"

#include <cmath>

#include "game/game_settings.h"
#include "game/states.h"
#include "render/graphics_engine.h"
#include "render/mouse.h"

void CCursor::Update() {
  const CMouse* mouse = CMouse::Instance();
  const float now = CGraphicsEngine::Instance()->game_time();
  const bool moved = std::fabs(mouse->x - last_x_) > 0.00001f || std::fabs(mouse->y - last_y_) > 0.00001f;
  const CStates* states = CStates::Instance();
  const bool steering = states->game == CStates::kGameInProgress && states->menu == CStates::kMenuHidden &&
                        g_controls.control_device == 1;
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
