/*
 * Shared folder setter: the emptiness check returns before the assignment, so a refused call keeps
 * the manager's earlier folder in use.
 */
#include "render/manager_folder.h"

#include "common/log.h"

bool SetManagerFolder(const char* heading, const char* folder, std::string& into) {
  LogMessage("%s", heading);
  if (!folder || !*folder) {
    LogMessage("Error, path-string is empty !");
    return false;
  }
  into = folder;
  LogMessage("path = %s", into.c_str());
  LogMessage("Complete");
  return true;
}
