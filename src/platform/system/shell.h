#pragma once

#include <string>
#include <vector>

// Starting other programs the way a desktop does: on their own, never through a shell, and
// never waited for.
namespace platform {

// Starts |argv| (argv[0] a path, or a name looked up on PATH) as a process of its own that
// outlives this one's interest in it: nothing is waited for and nothing is left to reap. False
// with |error| set when it could not be started.
bool StartDetached(const std::vector<std::string>& argv, std::string& error);

// Opens |target| (a file or an address) with the desktop's program for it, through xdg-open.
bool OpenWithDesktop(const std::string& target, std::string& error);

}  // namespace platform
