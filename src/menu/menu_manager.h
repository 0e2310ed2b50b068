#pragma once

#include "common/singleton.h"
#include "game/menu_port.h"

// The in-game menu. So far it holds only the page bookkeeping that the game flow and the window
// procedure rely on; the pages themselves, their items, drawing and transitions are not built
// yet, so the calls on items do nothing.
class CMenuManager final : public Singleton<CMenuManager>, public CMenuPort {
 public:
  void Update() {}
  void Draw() {}

  // Page key commands: 0 left, 1 right, 2 up, 3 down, 4 enter, 5 escape; to the current page.
  void PageKey(int /*command*/) {}
  void Open(MenuPage page) override { current_page_ = page; }
  MenuPage current_page() const { return current_page_; }
  void StartTransition(float time) override { transition_start = time; }

  void ShowReturnToGame(bool /*shown*/) override {}
  void SetHighScoreEditing(bool /*editing*/) override {}
  void SelectHighScoreBack() override {}
  void FillHighScores() override {}
  // The help page's back action.
  void HelpBackClick() { current_page_ = remembered_page; }

  MenuPage remembered_page = MenuPage::kNone;  // the page F1 returns to
  float transition_start = 0;                  // engine time the menu began to appear or go

 private:
  MenuPage current_page_ = MenuPage::kNone;
};
