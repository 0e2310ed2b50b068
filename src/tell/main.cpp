// tell: recommends the game to a friend. The player picks a kind of message, edits the prepared
// text, gives both addresses, and the form goes to the mailer script named in mailsetup.ini.
// Runs from the game folder, beside the game.
#include <cstdio>

#include "platform/dialogs/dialogs.h"
#include "tell/tell.h"

int main() {
  const MailSetup setup = ReadMailSetup("mailsetup.ini");
  const TellPost post{[](const std::string& line) { std::printf("%s\n", line.c_str()); }, {}};
  const bool shown = RunTell(setup, post);
  platform::dialogs::Shutdown();
  if (!shown) std::fprintf(stderr, "tell: no desktop to show the dialogs on\n");
  return shown ? 0 : 1;
}
