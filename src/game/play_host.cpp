#include "game/play_host.h"

#include "game/manual_play_host.h"

namespace {

CManualPlayHost& IdleHost() {
  static CManualPlayHost host;
  return host;
}

CPlayHost* g_host = nullptr;

}  // namespace

CPlayHost& PlayHost() {
  return g_host ? *g_host : IdleHost();
}

void SetPlayHost(CPlayHost* host) {
  g_host = host;
}
