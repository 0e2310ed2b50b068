#pragma once

#include "game/game_settings.h"

class ScriptHost;

// The rates and angles of the well's tilt, set by the general script.
struct FieldFeedback {
  float rotate_speed = 0, down_speed = 0, rotate_store = 0, down_store = 0, rotate_angle = 0, down_angle = 0;
};

// The tilt values of the general script, read once at start-up.
extern FieldFeedback g_field_feedback;

// The six feedback_ globals of the general script; throws ScriptError when one is missing.
FieldFeedback ReadFieldFeedback(const ScriptHost& script);

// Brings game_type into 0..2 and difficulty into 0..3 (settings files can hold anything),
// logging each value it changes. A new game calls it before anything reads the two.
void ClampGameSettings(GameSettings& settings);

// Runs the rule script's game_NewGame for a game of |game_type| (0 simple, 1 color, 2 pentix)
// and |difficulty| (0..3) and reads back the values that game plays by: line scores for the
// line games, colour values for the color game. Throws ScriptError when the function fails or a
// value is missing. A level score, rotation score or bonus time of 0 or less switches that rule
// off for the game (the statistics skip it) and a negative bounce-bomb count becomes 0; each is
// logged.
GameRules LoadGameRules(ScriptHost& script, int game_type, int difficulty);
