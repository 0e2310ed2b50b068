#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/singleton.h"
#include "game/online_scores.h"

// One row of a score table, the same 260 bytes in memory and in the score files.
struct HighScoreRow {
  char name[256];  // zero-terminated
  int32_t score;
};
static_assert(sizeof(HighScoreRow) == 260, "score files hold 260-byte rows");

// The local table of the ten best games on this machine and the copy of the online table,
// each kept in its own file with a check byte. Process-wide; main thread only.
// Created on first use (Instance()) with config.ini [highscores] global_items rows in the
// global table.
class CHighScores : public Singleton<CHighScores> {
 public:
  static constexpr int kLocalRows = 10;

  CHighScores();

  // Reads both files (a missing or damaged file gives that table the default rows), then
  // writes both back.
  void Load();
  // Writes both files. A failed write is logged and changes nothing in memory.
  void Save();
  // The local row |score| now occupies (name left empty for the caller), or -1.
  int TryAdd(int score);
  void ResetLocal();
  void ResetGlobal();
  // One online exchange, in three steps so that the network part may run on another thread
  // while the tables stay with the main thread: Prepare copies what is sent (main thread), Run
  // talks to the library (any thread, once), Finish takes the answer in (main thread).
  class OnlineExchange {
   public:
    void Run();
    HS_RESULT result() const { return result_; }

   private:
    friend class CHighScores;
    UpdateHighscoresFunction update_ = nullptr;
    std::string script_, xml_;
    ITEM items_[kLocalRows] = {};
    std::vector<ITEM> received_;
    HS_RESULT result_ = 1;
  };
  OnlineExchange PrepareExchange() const;
  // Replaces the global table with what the exchange received and saves both tables; a failed
  // exchange keeps both. 0, or the library's error number.
  HS_RESULT FinishExchange(OnlineExchange& exchange);
  // Tells the player that the update with error number |r| failed; nothing for 0.
  static void ReportOnlineResult(HS_RESULT r);

  // The three steps at once. 0, or the library's error number.
  HS_RESULT ExchangeOnline();
  // ExchangeOnline, showing the error number to the player when it fails.
  void UpdateOnline();

  // The online score library (our own by default); without one, UpdateOnline fails and says so.
  void SetOnlineLibrary(UpdateHighscoresFunction update) { update_highscores_ = update; }

  HighScoreRow local[kLocalRows];
  std::vector<HighScoreRow> global;
  int global_count = 0;
  // [preloader] enable_online_highscores: whether the launcher and the menu offer the online table.
  bool online_enabled = false;

 private:
  UpdateHighscoresFunction update_highscores_ = &UpdateHighscores;
};

// Copies |name| into |row| (cut to fit) and zero-terminates it.
void SetRowName(HighScoreRow& row, const char* name);
