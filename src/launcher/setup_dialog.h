#pragma once

#include "platform/dialogs/dialogs.h"

// The Setup dialog over the launcher: the display mode and full screen with their test, the
// MIDI port with a test tune, and the player's own playlist (playlist.ini) with play and stop.
// What it chooses is written to config.ini and playlist.ini when it closes; the music it plays
// and the sound engine under it are gone by then. Main thread only; returns at once without a
// desktop.
void RunSetupDialog(platform::dialogs::Dialog* owner);

namespace setup_dialog {

// The ids of the controls the player uses, for tests and tools that drive the dialog.
enum Control : int {
  kModeBox = 1013,
  kFullScreen = 1025,
  kVideoTest = 1022,
  kMidiBox = 1014,
  kMidiTest = 1029,
  kPlaylist = 1017,
  kUp = 1023,
  kDown = 1024,
  kAdd = 1018,
  kRemove = 1019,
  kRemoveAll = 1021,
  kPlay = 1020,
  kStop = 1026,
  kClose = 1027,
};

}  // namespace setup_dialog
