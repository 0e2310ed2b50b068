/*
 * Keeps the player's replays in a folder of their data: the last game in its own file, and one
 * file per high-score-table game. After saving a table replay, it deletes every other kept replay
 * that matches no row of the table. A replay matches a row by its score and player name, so
 * finding a row's replay means loading the folder's files until one matches.
 */
#include "game/replay_shelf.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/log.h"
#include "common/player_folders.h"

namespace {

constexpr std::string_view kExtension = ".cbr";

// The table's replays: every file of the folder but the last game.
template <typename F>
void ForEachTableReplay(const std::filesystem::path& folder, const std::filesystem::path& last, F&& on_file) {
  // If the folder cannot be listed, |error| is set and the loop simply sees no entries.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::filesystem::path& path = entry.path();
    // The last game's file, other extensions and anything that is not a regular file are skipped.
    if (path.extension() != kExtension || path == last || !entry.is_regular_file(error)) continue;
    on_file(path);
  }
}

}  // namespace

bool ReplayOfRow(const CReplay& replay, const HighScoreRow& row) {
  return replay.result.score == row.score && replay.header.player == row.name;
}

CReplayShelf CReplayShelf::Players() {
  return CReplayShelf(PlayerFolders::Current().DataFile("data\\replays"));
}

void CReplayShelf::KeepLast(const CReplay& replay) const {
  replay.Save(last());
}

void CReplayShelf::KeepForTable(const CReplay& replay, std::span<const HighScoreRow> table) const {
  char name[32];
  // The name is the score, then the seed as eight hex digits. For example, score 1200 with seed
  // 0xAB gives "1200-000000ab.cbr", and a replay with the same score and seed overwrites it.
  std::snprintf(name, sizeof name, "%d-%08x%s", replay.result.score, replay.header.seed, kExtension.data());
  // If the save fails, nothing is pruned.
  if (!replay.Save(folder_ / name)) return;
  ForEachTableReplay(folder_, last(), [&](const std::filesystem::path& path) {
    const std::optional<CReplay> kept = CReplay::Load(path);
    if (!kept) return;  // a damaged file is the player's to look into; its load said why
    const bool has_row =
        std::any_of(table.begin(), table.end(), [&](const HighScoreRow& row) { return ReplayOfRow(*kept, row); });
    std::error_code error;
    // The replay just saved is removed too if its row is not in |table|.
    if (!has_row && !std::filesystem::remove(path, error))
      LogMessage("Error, couldn't remove the replay %s", path.string().c_str());
  });
}

std::optional<CReplay> CReplayShelf::ForRow(const HighScoreRow& row) const {
  std::optional<CReplay> found;
  ForEachTableReplay(folder_, last(), [&](const std::filesystem::path& path) {
    // Only the first matching file, in directory order, is returned.
    if (found) return;
    std::optional<CReplay> replay = CReplay::Load(path);
    if (replay && ReplayOfRow(*replay, row)) found = std::move(replay);
  });
  return found;
}

std::optional<CReplay> CReplayShelf::Best(std::span<const HighScoreRow> table) const {
  for (const HighScoreRow& row : table) {
    // Goes through the rows in |table| order and returns the replay of the first row that has one.
    if (std::optional<CReplay> replay = ForRow(row)) return replay;
  }
  return std::nullopt;
}
