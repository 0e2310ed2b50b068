/*
 * The process-wide game random source, and fresh seeds from the system.
 */
#include "game/game_random.h"

CGameRandom& GameRandom() {
  static CGameRandom random;
  return random;
}

uint32_t FreshGameSeed() {
  std::random_device source;
  return source();
}
