#pragma once

#include <memory>
#include <vector>

#include "audio/sound_engine.h"
#include "common/singleton.h"
#include "fx/frame_sprite.h"

class CMenuItem;
class CMenuPage;
class CTexture;

// The in-game menu's host: its pages (the first is the main menu), the page shown, the panel's
// open and close transitions, and the mouse and key input it hands to that page. The menu state
// itself is CStates::menu. Main thread only; deleted by the graphics engine's release sequence.
class CMenuManager final : public Singleton<CMenuManager, SingletonLifetime::kDevice> {
 public:
  ~CMenuManager();
  CMenuManager(const CMenuManager&) = delete;
  CMenuManager& operator=(const CMenuManager&) = delete;

  // Once per update step, in every menu state: ends a transition whose time is up, hands the
  // mouse to the page while the menu is neither opening nor closing, updates the page.
  void Update();
  // Once per frame after the scene: the panel, its glow line, then the page.
  void Draw();
  // Starts the opening transition on |page|, or on the first page when it is null.
  void Open(CMenuPage* page);
  // Starts the closing transition.
  void Close();
  // Makes |page| the page shown and opens it: its first selectable item is selected, or, back on
  // a page the player came through, the row they left it from.
  void ShowPage(CMenuPage* page);
  // A new empty page, owned by the manager, after the others.
  CMenuPage* AddPage();
  // A key command (MenuCommand) for the page shown, if any.
  void HandleKey(int command);
  // Loads |file| from the texture folder for the menu's lifetime; null (logged) when it fails.
  CTexture* LoadTexture(const char* file);

  // How far item |index| of |count| has faded in (1) or out (0) at engine time |now|.
  float ItemAppearance(int index, int count, float now) const;

  bool mouse_held = false;
  float mouse_x = 0.5f, mouse_y = 0.5f;
  bool close_all_at_once = false;
  std::vector<std::unique_ptr<CMenuPage>> pages;
  CMenuPage* current_page = nullptr;
  CTexture* light_texture = nullptr;
  CTexture* scroll_texture = nullptr;
  CTexture* scroller_texture = nullptr;
  CTexture* menu_texture = nullptr;
  CTexture* menu_line_texture = nullptr;
  CFrameSprite sparks;
  CSoundEngine::Sample sound_move = 0, sound_click = 0, sound_change = 0;
  float transition_start = 0;

 private:
  friend class Singleton<CMenuManager, SingletonLifetime::kDevice>;
  CMenuManager();

  void DrawPanel(float x, float line_fade) const;

  std::vector<CTexture*> textures_;  // every texture loaded through LoadTexture
  // The way the player came since the menu opened: each page passed and the row they left it
  // from. Back on one of them, the trail is cut there.
  struct Step {
    CMenuPage* page;
    CMenuItem* row;
  };
  std::vector<Step> trail_;
};
