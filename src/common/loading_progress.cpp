/*
 * Counts loaded resources into g_loading and, when asked, draws one loading-screen frame through
 * the draw function that start-up installs.
 */
#include "common/loading_progress.h"

#include <utility>

LoadingProgress g_loading;

namespace {

std::function<void()>& LoadingScreenDraw() {
  static std::function<void()> draw;
  return draw;
}

}  // namespace

void CountLoadedResource(bool redraw) {
  ++g_loading.loaded_resources;
  if (redraw && LoadingScreenDraw()) LoadingScreenDraw()();
}

void SetLoadingScreenDraw(std::function<void()> draw) {
  LoadingScreenDraw() = std::move(draw);
}
