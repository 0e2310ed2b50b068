#pragma once

// The launcher dialog before the game; true = start the game. There is no dialog yet, so the
// game always starts.
inline bool RunLauncher() {
  return true;
}
