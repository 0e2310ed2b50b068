#include "game/figures_manager.h"

void CFiguresManager::Restart() {
  bounce_bomb_pending_ = false;
}
