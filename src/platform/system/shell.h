#pragma once

#include <string>
#include <vector>

// Starting other programs: never through a shell, either on their own the way a desktop does,
// or run to their end.
namespace platform {

// Starts |argv| (argv[0] a path, or a name looked up on PATH) as a process of its own that
// outlives this one's interest in it: nothing is waited for and nothing is left to reap. False
// with |error| set when it could not be started.
bool StartDetached(const std::vector<std::string>& argv, std::string& error);

// Replaces this process's program with |argv| (argv[0] a path): the process keeps its id, its
// working folder, its environment and standard streams, and of its other descriptors only
// |keep| (-1 for none); all it has mapped and started goes. Returns only on failure, with |error|
// set. Windows has no such call: there the launcher's process would start the game's and end.
bool ReplaceProcess(const std::vector<std::string>& argv, int keep, std::string& error);

// Opens |target| (a file or an address) with the desktop's program for it, through xdg-open.
bool OpenWithDesktop(const std::string& target, std::string& error);

// Runs the program |argv|[0] (found on the PATH) with |argv| as its arguments, never through a
// shell, its output going where ours goes, and waits for it. Returns its exit status; -1 when it
// could not be started or did not end by itself.
int RunProgram(const std::vector<std::string>& argv);

}  // namespace platform
