#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/themes_port.h"
#include "game_harness.h"
#include "render/font_manager.h"

class CMenuItem;
class CMenuPage;

namespace testing_support {

// Window key codes the menu answers to.
constexpr uintptr_t kVkReturn = 13, kVkEscape = 27, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;

// The label of |item| as the player reads it; "<image>" for a picture button.
std::string Label(const CMenuItem* item);
// The labels of |page|'s rows in order; hidden rows in parentheses.
std::vector<std::string> Labels(const CMenuPage& page);
// The label of |page|'s selected row, "" with none.
std::string Selected(const CMenuPage& page);

// |count| installed themes, "theme a", "theme b", ... in folders "folder_a", ... Installed with
// SetThemesPort after the GameHarness is made (start-up installs its own); make it before the
// harness, which removes it on the way out.
class StandInThemes final : public CThemesPort {
 public:
  explicit StandInThemes(int count);
  const std::map<std::string, std::string>& Themes() const override { return themes_; }
  CTexture* Logo(const std::string&) const override { return nullptr; }
  bool SwitchTo(const std::string& folder) override {
    switched_to = folder;
    return true;
  }
  std::string switched_to;

 private:
  std::map<std::string, std::string> themes_;
};

// The game font's glyph table without its picture, as main_font, and the menu built again over
// it: labels measure as the player sees them, so the mouse can hit them. Make it after the
// GameHarness; the menu goes with it.
class LayoutFont {
 public:
  LayoutFont();
  ~LayoutFont();
  LayoutFont(const LayoutFont&) = delete;
  LayoutFont& operator=(const LayoutFont&) = delete;

 private:
  CFont font_;
};

// Builds the menu again over the themes and the font the game has now, as start-up does.
void RebuildMenu();

}  // namespace testing_support
