#pragma once

#include <array>

#include "common/singleton.h"
#include "fx/frame_sprite.h"

class CPlayHost;
class CTexture;

// Score, lines, level and the bonus period of the game in progress. It turns the rule values
// into level-ups, the field flip (the rotation bonus) and the bonus figures: every bonus period
// the points gained within it decide whether a bad figure, a bomb or a saw comes next. All
// decisions follow the shown score, which counts up towards the real one. Process-wide.
class CGameStat : public Singleton<CGameStat> {
 public:
  // A new game: everything back to the start, a new bonus period from now.
  void Reset();
  // One update step; not called while the game is paused.
  void Update();
  // Loads the bonus panel's pictures; start-up calls it once the renderer is up. A picture that
  // does not load is logged by the texture manager and left out of the panel.
  void LoadPanel();
  // The statistics panel: its texts in the main font and, during a game, the bonus panel.
  void Draw();
  void OnBounceBombLaunched() {}
  // Moves the bonus period start and the timer tick time forward by |seconds|, so a pause of
  // that length does not count.
  void SkipPause(float seconds);

  int score = 0;
  float shown_score = 0.0f;  // counts up towards score
  int level = 1;
  int lines = 0;
  int position = 0;  // place of the shown score in the local table, 1..10; 0 = not in it

  // Copies of the rules taken at Reset.
  float bonus_time = 0.0f;
  int bomb_score = 0;
  int saw_score = 0;

  float period_start = 0.0f;   // game time at which the bonus period began
  int period_start_score = 0;  // shown score then
  float period_warn = 3.0f;    // the timer ticks this many seconds before a period ends
  bool tick_on = false;
  float tick_time = 0.0f;
  float tick_interval = 1.0f;
  int last_flip_score = 0;  // shown score at the last field flip
  int bonus_state = 0;      // 0 bad figure, 1 bomb, 2 saw: what the period would bring now
  float gauge = 0.0f;       // 0..1, the bonus gauge
  float period_fraction = 0.0f;
  bool level_message = false;  // a level caption is due at the next update
  // The bonus-period dial; start-up loads it, and the loading screen shows it first.
  CFrameSprite time_rule;

 private:
  void ShowLevelCaption(CPlayHost& host);
  void CountUp(float dt);
  void UpdatePosition(const CPlayHost& host);
  void LevelUp(const CPlayHost& host);
  void RotationBonus(CPlayHost& host);
  void BonusPeriod(CPlayHost& host);
  void LogLevel() const;
  void DrawTexts(const CPlayHost& host, bool menu_hidden) const;
  void DrawBonusPanel(const CPlayHost& host);

  enum Picture { kFigureOn, kFigureOff, kBombOn, kBombOff, kSawOn, kSawOff, kBounceBomb, kLine, kLineFull, kPictures };
  std::array<CTexture*, kPictures> pictures_{};
};
