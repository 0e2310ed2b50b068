#include "game/game_stat.h"

void CGameStat::SkipPause(float seconds) {
  bonus_start += seconds;
  tick_time += seconds;
}
