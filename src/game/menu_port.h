#pragma once

// The pages the game flow opens by name.
enum class MenuPage { kNone, kMain, kHighScores, kHelp };

// What the game flow asks of the in-game menu. The menu lives above the game, so the game reaches
// it only through this port, which start-up installs; until then (and in runs without a menu)
// the calls go nowhere.
class CMenuPort {
 public:
  virtual ~CMenuPort() = default;

  // Makes |page| the current page and opens it.
  virtual void Open(MenuPage page) = 0;
  // The menu begins to appear or to go at engine time |time|.
  virtual void StartTransition(float time) = 0;
  // Main page: the "return to game" item is enabled and shown only during a game.
  virtual void ShowReturnToGame(bool shown) = 0;
  // High-score page: while a name is entered, "Back" and "Reset" are disabled and nothing is selected.
  virtual void SetHighScoreEditing(bool editing) = 0;
  virtual void SelectHighScoreBack() = 0;
  // Fills the high-score page's ten rows from the table.
  virtual void FillHighScores() = 0;
};

// The installed menu, or a port that ignores every call.
CMenuPort& MenuPort();
// Installs |port| (not owned; nullptr removes it).
void SetMenuPort(CMenuPort* port);
