/*
 * Hands out the installed menu port, or a function-local NoMenu whose every call does nothing, so
 * callers use MenuPort() without a null check.
 */
#include "game/menu_port.h"

namespace {

class NoMenu final : public CMenuPort {
 public:
  void Open(MenuPage) override {}
  void StartTransition(float) override {}
  void ShowReturnToGame(bool) override {}
  void SetHighScoreEditing(bool) override {}
  void SelectHighScoreBack() override {}
  void FillHighScores() override {}
};

CMenuPort* g_port = nullptr;

}  // namespace

CMenuPort& MenuPort() {
  static NoMenu none;
  return g_port ? *g_port : none;
}

void SetMenuPort(CMenuPort* port) {
  g_port = port;
}
