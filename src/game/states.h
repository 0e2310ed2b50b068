#pragma once

#include "common/singleton.h"

// The game-state record shared by the game flow, the menu and the main loop.
class CStates : public Singleton<CStates> {
 public:
  static constexpr int kNoGame = 1, kGameInProgress = 2;
  static constexpr int kMenuHidden = 0, kMenuAppearing = 1, kMenuDisappearing = 2, kMenuShown = 3;
  static constexpr int kFieldIdle = 0, kFieldIntro = 1, kFieldRunning = 2, kFieldOutro = 3;

  int game = kNoGame;
  int menu = kMenuShown;
  int field_state = kFieldIdle;
};
