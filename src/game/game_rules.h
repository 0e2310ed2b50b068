#pragma once

#include "game/game_settings.h"

class ScriptHost;

// Runs the rule script's game_NewGame for a game of |game_type| (0 simple, 1 color, 2 pentix)
// and |difficulty| (0..3) and reads back the values that game plays by: line scores for the
// line games, colour values for the color game. Throws ScriptError when the function fails or a
// value is missing.
GameRules LoadGameRules(ScriptHost& script, int game_type, int difficulty);
