#pragma once

namespace platform::dialogs {
class Dialog;
}

// The launcher's themes dialog: the player picks the theme of the next game (stored in
// config.ini [game] theme when the dialog closes), installs a theme archive, removes a theme of
// their own, opens the page of more themes and switches the random theme. Modal over |owner|.
void ShowThemesDialog(platform::dialogs::Dialog* owner);
