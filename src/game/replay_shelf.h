#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "game/high_scores.h"
#include "game/replay.h"

// The replays a player keeps: the one of each game in the local score table, and the last game
// played. A replay belongs to a row when it names the row's player and reached its score.
class CReplayShelf {
 public:
  explicit CReplayShelf(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // The shelf in the player's data folder.
  static CReplayShelf Players();

  // Keeps |replay| as the last game played.
  void KeepLast(const CReplay& replay) const;
  // Keeps |replay|, a game that took a row of |table|, and lets go of every replay whose game
  // no longer has a row there.
  void KeepForTable(const CReplay& replay, std::span<const HighScoreRow> table) const;
  // The replay of |row|'s game, when the shelf has one that reads.
  std::optional<CReplay> ForRow(const HighScoreRow& row) const;
  // The replay of the best row of |table| that has one.
  std::optional<CReplay> Best(std::span<const HighScoreRow> table) const;

  std::filesystem::path last() const { return folder_ / "last.cbr"; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// Whether |replay| is the game of |row|.
bool ReplayOfRow(const CReplay& replay, const HighScoreRow& row);
