#pragma once

#include <optional>
#include <span>
#include <vector>

#include "common/singleton.h"
#include "game/game_play_host.h"
#include "game/high_scores.h"
#include "game/replay.h"

// The running game's replays: the game in play recorded step by step, and a recorded game
// played back through the real game loop, drawn and heard. Main thread only.
//
// A step is one run of the main loop's update while a game is in progress. What it records is
// what the game logic reads in it: the step's length, the game keys, a bounce bomb launched,
// and whether the game was paused or under the menu. Played back, the game's clock takes the
// recorded lengths and the logic reads the recorded keys, so the game comes out the same.
class CGameReplay : public Singleton<CGameReplay> {
 public:
  // A game starts now, to be played with |seed|: starts recording it and returns |seed|. The
  // game being played back starts on the recorded clock instead, and its seed is returned.
  uint32_t GameStarts(uint32_t seed);
  // The update step about to run in a game in progress: records it, or sets up the recorded
  // one. |bounce_bomb|: the player launched a bounce bomb since the step before.
  void StepBegins(bool bounce_bomb);
  // The game ended with |result|: the recording keeps it as the last game; a game played back
  // logs whether it came to what was recorded.
  void GameEnds(const CReplay::Result& result);
  // The player |name| entered the finished game into |table|: its replay is kept with the row.
  void KeepForTable(const char* name, std::span<const HighScoreRow> table);

  // Plays |replay| back as the next game, |speed| steps for each step's worth of time: the
  // game settings become the recorded ones.
  void StartPlayback(CReplay replay, int speed);
  void StopPlayback();
  // The player ends the game played back before its end: it ends as it stands, and says nothing
  // of the recorded result.
  void Abandon();
  // Whether the game started (or about to start) is one played back: it takes no row of the
  // score table and the player's keys do not steer it.
  bool replayed() const { return playback_.has_value(); }
  int speed() const { return playback_ ? playback_->speed : 1; }
  // The length of the next recorded step in milliseconds; -1 when none is left or nothing plays.
  int NextStepMilliseconds() const;

 private:
  // The recorded keys handed to the game logic in playback.
  class PlaybackHost final : public CGamePlayHost {
   public:
    explicit PlaybackHost(const CReplay::Header& header) : header_(header) {}

    ReplayInput input;

    const PlaySettings& Settings() const override;
    const GameRules& Rules() const override;
    int MenuState() const override;
    bool ActionFired(int slot) const override;
    bool KeyDown(int key) const override;
    float MouseDx() const override { return input.mouse_dx; }
    bool MouseButton(int button) const override;

   private:
    const CReplay::Header& header_;
    mutable PlaySettings settings_;
    mutable GameRules rules_;
  };
  struct Playback {
    explicit Playback(CReplay recorded) : replay(std::move(recorded)), host(replay.header) {}

    CReplay replay;
    std::vector<ReplayStep> steps;
    size_t next = 0;
    int speed = 1;
    bool started = false, ended = false;
    PlaybackHost host;
  };
  // The paused flag of the step about to run: pausing and resuming as the game does between steps.
  void FollowPause(bool paused);

  std::optional<CReplay> recording_;
  std::optional<CReplay> finished_;
  std::optional<Playback> playback_;
  float step_start_time_ = 0.0f;  // the game's clock before the step about to run
  float pause_start_ = 0.0f;
  bool paused_ = false;
};
