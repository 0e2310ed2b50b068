#pragma once

#include "platform/dialogs/dialogs.h"

// Whether the recovery dialog offers "Do not show this message again"; the game's error handler
// clears it, as the offer belongs to the launcher's reminder of an earlier failed run.
extern bool ShowRecoveryCheckBox;

// The problem report: the player's text, the problem type and the logs, sent from the launcher.
void RunProblemReportDialog(platform::dialogs::Dialog* owner);

// "Game Has Recovered from an Error." with the offer to send the logs. False when it could not
// be shown (no desktop).
bool RunRecoveryDialog(platform::dialogs::Dialog* owner);
