// tell's settings and message files, without dialogs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fs/fs.h"
#include "scratch_dir.h"
#include "tell/mail_setup.h"

namespace {

using testing_support::ScratchDir;
using testing_support::WriteFile;

TEST(MailSetupTest, MissingKeysTakeTheirDefaultsAndTextsStopAt99Characters) {
  ScratchDir scratch;
  const std::string long_text(100, 'x');
  // title1 is written with 99 characters and title2 with 100.
  WriteFile(scratch / "mailsetup.ini", "[titles]\ntitle1=" + long_text.substr(1) + "\ntitle2=" + long_text +
                                           "\n[buttons]\ncancel=\nradio10=Last\n[texts]\ntext1=data\\tell\\a.txt\n");
  const MailSetup setup = ReadMailSetup(scratch / "mailsetup.ini");
  // Both captions come back with 99 characters, so the 100-character value is cut to 99.
  EXPECT_EQ(setup.choice_caption, long_text.substr(1));
  EXPECT_EQ(setup.send_caption, long_text.substr(1));
  // Present but empty is not missing.
  EXPECT_EQ(setup.choice_cancel, "");
  EXPECT_EQ(setup.send_cancel, "");
  // radio10 fills the tenth label, index 9. Labels that are not set stay "noname".
  EXPECT_EQ(setup.kind_labels[9], "Last");
  EXPECT_EQ(setup.kind_labels[8], "noname");
  EXPECT_EQ(setup.kind_texts[0], "data\\tell\\a.txt");
  // The defaults differ in capitals from key to key ("noname" and "Noname"), and each exact
  // spelling is pinned here.
  EXPECT_EQ(setup.kind_texts[9], "Noname");
  EXPECT_EQ(setup.subject, "No Title");
  EXPECT_EQ(setup.next, "noname");
  EXPECT_EQ(setup.finish, "Noname");
  EXPECT_EQ(setup.main_icon, "No icon");
  EXPECT_EQ(setup.kind_icons[0], "No icon");
  EXPECT_EQ(setup.mailer_script, "");

  // With no file at all, every key takes its default, including the cancel captions that were
  // empty above.
  const MailSetup none = ReadMailSetup(scratch / "missing.ini");
  EXPECT_EQ(none.choice_cancel, "noname");
  EXPECT_EQ(none.send_cancel, "Noname");
  EXPECT_EQ(none.back, "Noname");
}

TEST(MailSetupTest, MessageFilesAreFoundInAnyCaseWithLineFeedsForLineEnds) {
  ScratchDir scratch;
  // The working folder is moved so that the relative message path resolves inside the scratch
  // folder.
  const platform::fs::WorkingFolderGuard here(scratch.path());
  std::filesystem::create_directories(scratch / "data" / "tell");
  WriteFile(scratch / "data" / "tell" / "Text1.txt", "one\r\ntwo\rthree\r\n\r\nend\r");
  // The backslashed, differently cased path still finds Text1.txt. Each CRLF becomes LF, while a
  // lone CR is kept.
  EXPECT_EQ(ReadMessageFile("data\\TELL\\text1.txt"), "one\ntwo\rthree\n\nend\r");
  EXPECT_EQ(ReadMessageFile("data\\tell\\text2.txt"), std::nullopt);
  // A path that names a folder is not a message file.
  EXPECT_EQ(ReadMessageFile("data\\tell"), std::nullopt);
}

TEST(MailSetupTest, TheFormCarriesTheSubjectOfTheSettings) {
  MailSetup setup;
  setup.subject = "Try this";
  // The form lists its fields in a fixed order. The ampersand in the message stays as typed in the
  // field value.
  const platform::http::FormFields form = TellForm(setup, {"Ann", "ann@example.org", "bob@example.org", "Hi & bye"});
  EXPECT_EQ(form, (platform::http::FormFields{{"myname", "Ann"},
                                              {"email", "ann@example.org"},
                                              {"to", "bob@example.org"},
                                              {"subject", "Try this"},
                                              {"message", "Hi & bye"}}));
}

// The shipped settings name a text and an icon for every kind, and every one of them is in the
// game folder the build assembles.
TEST(MailSetupTest, TheShippedSetupNamesFilesThatShip) {
  // main sets CUBRIX_GAME_DIR from the build before any test runs.
  const std::filesystem::path game = std::getenv("CUBRIX_GAME_DIR");
  const platform::fs::WorkingFolderGuard here(game);
  ASSERT_TRUE(here.ok());
  const MailSetup setup = ReadMailSetup("mailsetup.ini");
  const MailSetup defaults;
  // The shipped mailer address is a local server on port 8642.
  EXPECT_EQ(setup.mailer_script, "http://127.0.0.1:8642/tell");
  EXPECT_NE(setup.subject, defaults.subject);
  EXPECT_TRUE(std::filesystem::is_regular_file(platform::fs::ResolvePath(setup.main_icon))) << setup.main_icon;
  for (int k = 0; k < MailSetup::kKinds; ++k) {
    // Each shipped label differs from its default, so none is missing from the file.
    EXPECT_NE(setup.kind_labels[k], defaults.kind_labels[k]) << k;
    const std::optional<std::string> text = ReadMessageFile(setup.kind_texts[k]);
    ASSERT_TRUE(text) << setup.kind_texts[k];
    // Over 40 characters, so each kind's text has real content and is not an empty file.
    EXPECT_GT(text->size(), 40u) << setup.kind_texts[k];
    EXPECT_TRUE(std::filesystem::is_regular_file(platform::fs::ResolvePath(setup.kind_icons[k])))
        << setup.kind_icons[k];
  }
}

}  // namespace
