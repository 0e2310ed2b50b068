/*
 * A plug-in exporting only figure_Init or only figure_Update, depending on ONLY_INIT.
 */
#include "game_figure.h"

#if defined(ONLY_INIT)
CUBRIX_PLUGIN_EXPORT bool figure_Init(CGameFigure*) {
  return true;
}
#else
CUBRIX_PLUGIN_EXPORT bool figure_Update() {
  return true;
}
#endif
