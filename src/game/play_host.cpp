#include "game/play_host.h"

#include "game/game_play_host.h"

namespace {

CPlayHost* g_host = nullptr;

}  // namespace

CPlayHost& PlayHost() {
  static CGamePlayHost game;
  return g_host ? *g_host : game;
}

void SetPlayHost(CPlayHost* host) {
  g_host = host;
}
