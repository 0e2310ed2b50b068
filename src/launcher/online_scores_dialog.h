#pragma once

#include "platform/dialogs/dialogs.h"

// The global score table as a list, with Update (the exchange with the score server under a
// "Please wait..." box) and Close. Modal over |owner| (null: no owner, as from the game's menu).
// Main thread only; returns when the player closes it, or at once without a desktop.
void RunOnlineScoresDialog(platform::dialogs::Dialog* owner);
