#pragma once

// The launcher before the game: settles the first-run settings and, unless config.ini [general]
// show_preloader is 0, shows the launcher dialog. True: start the game. False: the player closed
// the launcher.
bool RunLauncher();

// The launcher's reminder of a run that did not end cleanly: config.ini [general] was_error is
// set to 1 for the run starting now, and when the earlier run left it at 1 and the player still
// wants to be told (show_message_again), the recovery dialog is offered after a beep.
void CheckEarlierRunEnded();
