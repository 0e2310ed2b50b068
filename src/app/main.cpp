#include <cstdio>
#include <string_view>

#include "app/online_update_command.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--online-update") return RunOnlineUpdateCommand(stdout, stderr);
  if (argc > 1) {
    std::fprintf(stderr, "usage: cubrix [--online-update]\n");
    return 2;
  }
  return RunGame();
}
