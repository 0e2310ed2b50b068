#pragma once

// The tools play from a game folder (the rule script, the well and the figure plug-in come from
// there) without living in it: this makes the game folder of their build the working folder, or
// the one named by the environment variable CUBRIX_GAME_DIR. False, with a message on stderr,
// when that folder cannot be entered.
bool EnterGameFolder();
