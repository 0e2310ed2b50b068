#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/gfx/gfx.h"

// A game played on the real engine as a player sees it: the game's own start-up in a 1024 x 768
// window, a game started through the game flow, every frame drawn by the main loop. The well is
// kept twelve rows full at level 10 with a full line on top, so the destroyers stay busy and
// debris flies, figures fall with their trails, and a flying text comes every two seconds. Runs
// from the game folder, on a display.
class CPlayedGame {
 public:
  // A special figure kept coming: each time one has gone, the next is requested (and the well
  // refilled only between them, so the bomb's crater and the saw's cut show).
  enum class Special { kNone, kBomb, kSaw, kBounceBomb };

  // Null, logged, when the engine or the game cannot start; everything made is released then.
  // A non-empty |theme_folder| (below the game folder's themes) runs that theme behind the well;
  // null too when it cannot be loaded.
  static std::unique_ptr<CPlayedGame> Start(bool flash, const std::string& theme_folder = "",
                                            Special special = Special::kNone);
  // Releases the whole process's game, as the end of a run does.
  ~CPlayedGame();
  CPlayedGame(const CPlayedGame&) = delete;
  CPlayedGame& operator=(const CPlayedGame&) = delete;

  // One turn of the main loop after keeping the well busy; true when it drew a frame.
  bool Turn();
  platform::gfx::Device& device() const;
  // Whether the last frame showed the special figure at work: a bomb's blast 0.2 to 1.3 s
  // after it went off, a saw cutting below the well's middle, a bounce bomb half a second into its flight.
  bool SpecialAtWork() const { return at_work_; }

 private:
  CPlayedGame() = default;
  void KeepSpecialComing(double elapsed);

  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double next_fill_ = 0, next_text_ = 0;
  Special special_ = Special::kNone;
  bool special_was_current_ = false;
  double special_since_ = 0, blast_at_ = -10;
  bool at_work_ = false;
};
