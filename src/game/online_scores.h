#pragma once

#include <cstdint>

#include "platform/http/http.h"

// The records exchanged with the online score library.

// One score as the library takes and returns it: a zero-terminated name and the score.
struct ITEM {
  char name[200];
  int32_t score;
};
static_assert(sizeof(ITEM) == 204, "the library expects 204-byte records");

// 0 on success; any other value is an error number shown to the player.
using HS_RESULT = int;

// Sends |item_count| local items and fills |result_count| records of the online table, best
// first. Called on the main thread; returns when done.
using UpdateHighscoresFunction = HS_RESULT (*)(const char* script, const char* xml, const ITEM* items,
                                               unsigned long item_count, unsigned long result_count, ITEM* result);

// The online score library of our own, on cubrix-server: POSTs the |item_count| local items to
// the |script| address with this player's client id (config.ini [online] client_id, made at
// the first update), then GETs the |xml| address for |result_count| rows of the online table
// and fills |result| with them, best first, and the default rows past the table's end.
// Names are the game's Windows-1252 text and travel as UTF-8. Returns one of OnlineResult.
HS_RESULT UpdateHighscores(const char* script, const char* xml, const ITEM* items, unsigned long item_count,
                           unsigned long result_count, ITEM* result);
// The same with the given time-outs.
HS_RESULT UpdateHighscoresWithin(const platform::http::Timeouts& timeouts, const char* script, const char* xml,
                                 const ITEM* items, unsigned long item_count, unsigned long result_count, ITEM* result);

// What UpdateHighscores returns.
enum OnlineResult : HS_RESULT {
  kOnlineDone = 0,
  kOnlineBadAddress = 1,  // an address without "http://" or "https://", a host and a path
  kOnlineNoAnswer = 2,    // no connection, or no answer in time
  kOnlineRefused = 3,     // the server said no (a status of 400 or more)
  kOnlineNotATable = 4,   // the answer to the table's address is not a score table
};
