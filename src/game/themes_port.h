#pragma once

#include <map>
#include <string>

class CTexture;

// What the menu asks of the theme manager. Both live above the game, side by side, so the menu
// reaches the themes only through this port, which start-up installs; until then the menu sees
// no installed theme.
class CThemesPort {
 public:
  virtual ~CThemesPort() = default;

  // The installed themes, display name -> folder, in byte-wise order of the names.
  virtual const std::map<std::string, std::string>& Themes() const = 0;
  // The logo of the theme named |name|, or nullptr when it has none.
  virtual CTexture* Logo(const std::string& name) const = 0;
  // Releases the running theme, if any, and loads the one in |folder|; false when that failed
  // and no theme runs.
  virtual bool SwitchTo(const std::string& folder) = 0;
};

// The installed theme manager, or a port without themes.
CThemesPort& ThemesPort();
// Installs |port| (not owned; nullptr removes it).
void SetThemesPort(CThemesPort* port);

// The display name of the chosen theme: from config.ini at start-up, the random pick, or the menu.
std::string& CurrentThemeName();
