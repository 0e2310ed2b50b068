#include <cstdio>
#include <string_view>

#include "app/startup.h"
#include "themes/theme_install.h"

int main(int argc, char** argv) {
  // The desktop opens a theme archive with "cubrix --install-theme FILE": no window, no game.
  if (argc > 1 && std::string_view(argv[1]) == "--install-theme") {
    if (argc == 3) return RunInstallThemeCommand(argv[2]);
    std::fprintf(stderr, "usage: cubrix --install-theme FILE\n");
    return 2;
  }
  return RunGame();
}
