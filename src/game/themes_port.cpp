/*
 * Routes the menu's theme requests to the port that start-up installed, or to a function-local
 * port with no themes, no logos and only failed switches.
 */
#include "game/themes_port.h"

namespace {

class NoThemes final : public CThemesPort {
 public:
  const std::map<std::string, std::string>& Themes() const override { return none_; }
  CTexture* Logo(const std::string&) const override { return nullptr; }
  bool SwitchTo(const std::string&) override { return false; }

 private:
  std::map<std::string, std::string> none_;
};

CThemesPort* g_port = nullptr;

}  // namespace

CThemesPort& ThemesPort() {
  static NoThemes none;
  return g_port ? *g_port : none;
}

void SetThemesPort(CThemesPort* port) {
  g_port = port;
}

// One process-wide name, empty until set; callers write it through the returned reference.
std::string& CurrentThemeName() {
  static std::string name;
  return name;
}
