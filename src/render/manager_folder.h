#pragma once

#include <string>

// The folder setter every resource manager shares: logs |heading| ("Setting texture path:"),
// then stores |folder| in |into| with "path = ..." and "Complete". A null or empty folder
// is refused with a log line and leaves |into| as it was: an empty folder would turn every
// name into a path from the root.
bool SetManagerFolder(const char* heading, const char* folder, std::string& into);
