#pragma once

#include <random>

#include "game/manual_play_host.h"

class CColorFigure;
class CFigure;
class CShapeFigure;

// A player that chooses where each figure should go and gets it there with the keys a player
// has (rotate, left, right, drop), pressing and releasing them like fingers do. Shaped figures
// are placed to clear lines; colour columns are rolled and placed to make runs of equal
// colours. With |skill| below 1 it sometimes picks a random place instead of the best one; it
// looks at each new figure for |reaction_steps| update steps before its first key.
class CPlacingBot {
 public:
  CPlacingBot(unsigned seed, float skill, int reaction_steps = 0)
      : random_(seed), skill_(skill), reaction_steps_(reaction_steps) {}

  enum class Key { kNone, kLeft, kRight, kRotate, kDrop };

  // The key to hold down during the coming update step (kNone: every key up). A key is held
  // for one step and let go the next, so each press fires once.
  Key Next();
  // Next() on a hand-driven host: its keyboard action and key state.
  void Act(CManualPlayHost& host);

  // The DirectInput key number of |key| (0 for kNone).
  static int KeyNumber(Key key);

 private:
  // Where the figure goes: its rotation (shaped figures) or the number of upward colour rolls
  // (colour columns), and its column.
  struct Plan {
    int rotation = 0;
    int column = 0;
  };
  struct Candidate {
    Plan plan;
    double rating;
  };

  Plan Choose(CFigure& figure);
  Plan Pick(const std::vector<Candidate>& candidates);
  static std::vector<Candidate> ShapeCandidates(CShapeFigure& figure);
  static std::vector<Candidate> ColorCandidates(CColorFigure& figure);
  static double RateShape(const CShapeFigure& figure, int column, int row, int rotation);
  static double RateColors(const CColorFigure& figure, int column, int row, int rolls);
  Key ColorKey(CColorFigure& figure);

  std::mt19937 random_;
  float skill_;
  int reaction_steps_;
  int waiting_ = 0;
  bool planned_ = false;
  Plan plan_;
  int rolls_started_ = 0;
  bool pressed_last_step_ = false;
};
