/*
 * Loads the figure plug-in library and binds its init and update entry points together, only when
 * both resolve.
 */
#include "game/figure_plugin.h"

#include "common/log.h"

bool CFigurePlugin::Load(const char* path) {
  // Cleared first, so any failed load leaves the plug-in unbound and Init and Update return false.
  init_ = nullptr;
  update_ = nullptr;
  LogMessage("load figure dll %s", path);
  if (!library_.Open(path)) {
    LogMessage("CFigureManager: couldn't load library %s", path);
    LogMessage("%s", library_.error().c_str());
    return false;
  }
  LogMessage("get init_figure function");
  auto init = reinterpret_cast<FigureInitFunction>(library_.Symbol(kFigureInitName));
  if (!init) {
    LogMessage("CFigureManager: couldn't get figure_Init function from %s", path);
    library_.Close();
    return false;
  }
  LogMessage("get update_figure function");
  auto update = reinterpret_cast<FigureUpdateFunction>(library_.Symbol(kFigureUpdateName));
  if (!update) {
    LogMessage("CFigureManager: couldn't get figure_Update function from %s", path);
    library_.Close();
    return false;
  }
  init_ = init;
  update_ = update;
  return true;
}
