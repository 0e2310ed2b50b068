#pragma once

#include "platform/dialogs/dialogs.h"

// The Setup dialog over the launcher: the display mode and full screen with their test, the
// MIDI port with a test tune, and the player's own playlist (playlist.ini) with play and stop.
// What it chooses is written to config.ini and playlist.ini when it closes; the music it plays
// and the sound engine under it are gone by then. Main thread only; returns at once without a
// desktop.
void RunSetupDialog(platform::dialogs::Dialog* owner);
