#pragma once

#include <cstdint>
#include <optional>

#include "game/manual_play_host.h"
#include "game/replay.h"

// Replays on a hand-driven host: the keys of a step as a replay keeps them and back, the header
// of a game about to be recorded, and a whole replay played headless.

// Sets |host|'s keys from |input|; a launched bounce bomb is asked of the figures manager.
void ApplyInput(const ReplayInput& input, CManualPlayHost& host);

// The header of a game with |host|'s settings and |seed| starting now, with the hashes of the
// game folder's rule script and well; |bonus_time| a tool's shortened bonus period or 0.
CReplay::Header ReplayHeader(const CManualPlayHost& host, uint32_t seed, float bonus_time);

// Plays |replay| headless from the game folder with |rules| (the rule script's for its game
// type and difficulty, its bonus period applied) and returns what it came to.
CReplay::Result PlayReplay(const CReplay& replay, const GameRules& rules);
// As PlayReplay, but gives up once the calling thread has spent |cpu_seconds| of processor time
// on it (a replay from others must not hold whoever checks it): nullopt then.
std::optional<CReplay::Result> PlayReplayWithin(const CReplay& replay, const GameRules& rules, double cpu_seconds);
