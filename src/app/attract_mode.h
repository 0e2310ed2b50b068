#pragma once

// The best game of the local table (or the shipped demo game) played behind the menu while
// nobody touches the game before the first game of a run: the menu shows the game in play.
// config.ini [game] attract_seconds says how long nobody must touch it; 0 turns it off.
class AttractMode {
 public:
  // A key or the mouse at engine time |now|: the wait starts again. True when it ended a game
  // behind the menu; the key does nothing else then.
  bool Touch(float now);
  // Once per update step: starts a game behind the menu when the wait is over.
  void Update(float now);

 private:
  float last_touch_ = 0.0f;
};

extern AttractMode g_attract;
