#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "common/singleton.h"
#include "game/themes_port.h"
#include "themes/game_services.h"
#include "themes/theme_plugin.h"

class CTexture;

// The installed themes (folders below "themes" in the game folder, each with info.ini, logo.png
// and its plug-in) and the one theme running, whose plug-in animates and draws the world behind
// the well. Created by start-up, which scans at once; main thread only.
class CThemesManager : public Singleton<CThemesManager>, public CThemesPort {
 public:
  // Whether the scan picks a random theme into CurrentThemeName(): config.ini's choice, set by
  // start-up before the manager is made.
  static void SetRandomPick(bool random_pick) { random_pick_ = random_pick; }

  // Releases the running theme and gives the logos back.
  ~CThemesManager() override;

  // Rebuilds the theme list and the logos from the "themes" folder, leaving the working folder
  // and the texture folder as they were; with the random pick, chooses the current theme name.
  void Scan();
  // Releases the running theme, then loads the theme named |name| (by its display name; an
  // unknown one, or none yet, falls back to the first theme) or in the folder |name|
  // (|by_folder|). While its plug-in starts, the working, texture and sound folders are the
  // theme's; they are back as they were afterwards, whatever the result. False, logged, leaves
  // no theme running.
  bool Load(const std::string& name, bool by_folder);
  // Makes the first theme in name order the current one and loads it; false without themes.
  bool LoadFirstTheme();
  // theme_Release, then the theme's services go; no theme runs afterwards.
  void Release();

  // The running theme's per-turn calls. Draw clears the world behind the well to black first,
  // then lets the theme paint it.
  void Update();
  void Draw();

  bool loaded() const { return plugin_.bound(); }
  CGameServices* game() const { return game_.get(); }
  // The folder of the running theme; empty when none runs.
  const std::filesystem::path& theme_folder() const { return theme_folder_; }

  // CThemesPort.
  const std::map<std::string, std::string>& Themes() const override { return themes_; }
  CTexture* Logo(const std::string& name) const override;
  bool SwitchTo(const std::string& folder) override { return Load(folder, true); }

 private:
  friend class Singleton<CThemesManager>;
  CThemesManager();

  void ReleaseLogos();
  void PickRandomTheme();
  // Starts the theme's playlist when the player has none of their own.
  void StartThemeMusic();

  static inline bool random_pick_ = false;
  std::map<std::string, std::string> themes_;  // display name -> folder
  std::map<std::string, CTexture*> logos_;     // display name -> logo
  CThemePlugin plugin_;
  std::unique_ptr<CGameServices> game_;
  std::filesystem::path theme_folder_;
  std::minstd_rand random_;
};
