#pragma once

#include <cstdint>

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
