#pragma once

#include "common/singleton.h"

// The pages the game flow opens by name.
enum class MenuPage { kNone, kMain, kHighScores, kHelp };

// The in-game menu. So far it holds only the page bookkeeping that the game flow and the window
// procedure rely on; the pages themselves, their items, drawing and transitions are not built
// yet, so the calls on items do nothing.
class CMenuManager : public Singleton<CMenuManager> {
 public:
  void Update() {}
  void Draw() {}

  // Page key commands: 0 left, 1 right, 2 up, 3 down, 4 enter, 5 escape; to the current page.
  void PageKey(int /*command*/) {}
  // Makes |page| the current page and opens it.
  void Open(MenuPage page) { current_page_ = page; }
  MenuPage current_page() const { return current_page_; }

  // Main page: the "return to game" item is enabled and shown only during a game.
  void ShowReturnToGame(bool /*shown*/) {}
  // High-score page: while a name is entered, "Back" and "Reset" are disabled and nothing is selected.
  void SetHighScoreEditing(bool /*editing*/) {}
  void SelectHighScoreBack() {}
  // Fills the page's ten rows from the table.
  void FillHighScores() {}
  // The help page's back action.
  void HelpBackClick() { current_page_ = remembered_page; }

  MenuPage remembered_page = MenuPage::kNone;  // the page F1 returns to
  float transition_start = 0;                  // engine time the menu began to appear or go

 private:
  MenuPage current_page_ = MenuPage::kNone;
};
