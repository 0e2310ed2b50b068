#pragma once

#include <cstdio>

// cubrix --online-update: the online score update of the online scores dialog, without any
// window, for scripts and for checking a server address. Prints the online table received
// to |out| (UTF-8), or "Error #N" and the reason to |errors|; the score files change as after
// the dialog's Update. The exit code: 0 done, 1 failed.
int RunOnlineUpdateCommand(std::FILE* out, std::FILE* errors);
