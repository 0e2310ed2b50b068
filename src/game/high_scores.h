#pragma once

#include <array>
#include <string>

#include "app/singleton.h"

// The local high-score table. Only what the game flow asks of it exists so far: the rows kept
// in memory; no score enters the table yet and nothing is loaded or saved.
class CHighScores : public Singleton<CHighScores> {
 public:
  static constexpr int kRows = 10;

  struct Row {
    std::string name;
    int score = 0;
  };

  void Load() {}
  void Save() {}
  // The row |score| enters, or -1.
  int TryAdd(int /*score*/) { return -1; }
  Row& row(int index) { return rows_[static_cast<size_t>(index)]; }

  bool online_enabled = false;  // [preloader] enable_online_highscores

 private:
  std::array<Row, kRows> rows_;
};
