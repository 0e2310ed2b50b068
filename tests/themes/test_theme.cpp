// A theme for the loader's tests: it tells the log when it starts and ends and which folder it
// started in, keeps one sprite, and counts its updates. Built in three forms: whole,
// NO_RELEASE (without theme_Release) and INIT_FAILS (theme_Init makes a sprite, then refuses).
#include <filesystem>
#include <string>

#include "game_theme.h"
#include "plugin_export.h"

namespace {

CGame* g_game = nullptr;
CSprite* g_sprite = nullptr;
int g_updates = 0;
std::string g_folder;  // the folder theme_Init ran in

}  // namespace

CUBRIX_PLUGIN_EXPORT bool theme_Init(CGame* game) {
  g_game = game;
  g_folder = std::filesystem::current_path().filename().string();
  g_game->Log(("test theme init: " + g_folder).c_str());
  g_sprite = game->CreateSprite();
  g_sprite->LoadSimple("star.png", 0);
#if defined(INIT_FAILS)
  return false;
#else
  return true;
#endif
}

CUBRIX_PLUGIN_EXPORT void theme_Update() {
  ++g_updates;
}

CUBRIX_PLUGIN_EXPORT void theme_Draw() {
  g_sprite->Draw();
}

#if !defined(NO_RELEASE)
CUBRIX_PLUGIN_EXPORT void theme_Release() {
  g_game->Log(("test theme release: " + g_folder + " after " + std::to_string(g_updates) + " updates").c_str());
}
#endif
