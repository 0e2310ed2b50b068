#pragma once

#include <random>

#include "game/manual_play_host.h"

class CFigure;

// A player that chooses where each figure should go and gets it there with the keys a player
// has (rotate, left, right, drop), pressing and releasing them like fingers do. With |skill|
// below 1 it sometimes picks a random place instead of the best one.
class CPlacingBot {
 public:
  CPlacingBot(unsigned seed, float skill) : random_(seed), skill_(skill) {}

  enum class Key { kNone, kLeft, kRight, kRotate, kDrop };

  // The key to hold down during the coming update step (kNone: every key up). A key is held
  // for one step and let go the next, so each press fires once.
  Key Next();
  // Next() on a hand-driven host: its keyboard action and key state.
  void Act(CManualPlayHost& host);

  // The DirectInput key number of |key| (0 for kNone).
  static int KeyNumber(Key key);

 private:
  struct Plan {
    int rotation = 0;
    int column = 0;
  };

  Plan Choose(CFigure& figure);
  static double Rate(CFigure& figure, int column, int row, int rotation);

  std::mt19937 random_;
  float skill_;
  bool planned_ = false;
  Plan plan_;
  bool pressed_last_step_ = false;
};
