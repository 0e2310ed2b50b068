// The tell program's dialogs on the test's DISPLAY, used as the player would, posting to
// cubrix-server started on 127.0.0.1 by the test.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/dialogs/dialogs.h"
#include "platform/fs/fs.h"
#include "processes.h"
#include "scratch_dir.h"
#include "scripted_player.h"
#include "server/store.h"
#include "silent_listener.h"
#include "tell/tell.h"

namespace {

using namespace platform::dialogs;
using testing_support::WriteFile;

// The dialogs' control ids, as the player meets them.
constexpr int kRadios[] = {1004, 1002, 1003, 1001, 1005, 1010, 1008, 1009, 1007, 1011};
// Control ids the steps press and fill; kRadios lists the kind buttons in the order the player
// sees them.
enum : int {
  kNext = 1006,
  kCancelChoice = 1027,
  kAbout = 1028,
  kBack = 1027,
  kCancelSend = 2,
  kFinish = 1032,
  kName = 1035,
  kEmail = 1038,
  kTo = 1034,
  kMessage = 1036,
};

// The player, who also notes what each send dialog showed.
struct Player : testing_support::ScriptedPlayer {
  // The message each send dialog opened with, in the order the dialogs were shown.
  std::vector<std::string> send_texts;
  bool recipient_focused = false;  // as the send dialog opened
};

// Fills the send dialog as Ann writing to Bob and presses Finish.
void FillAndFinish(Dialog& send) {
  send.SetText(kName, "Ann");
  send.SetText(kEmail, "ann@example.org");
  send.SetText(kTo, "bob@example.org");
  send.Press(kFinish);
}

class TellTest : public testing::Test {
 protected:
  void SetUp() override {
    // Start() fails without a display, and every test in this fixture needs one.
    ASSERT_TRUE(Start()) << "the tell tests need a DISPLAY";
    ASSERT_TRUE(here_.ok());
    std::filesystem::create_directories(scratch_ / "texts");
    // Kinds 1 to 3 get real files, named with backslashes as the settings name them. Kind 4 names
    // a file that does not exist.
    for (int k = 1; k <= 3; ++k) {
      setup_.kind_texts[k - 1] = "texts\\text" + std::to_string(k) + ".txt";
      WriteFile(scratch_ / "texts" / ("text" + std::to_string(k) + ".txt"), kTexts[k - 1]);
    }
    setup_.kind_texts[3] = "texts\\missing.txt";
    setup_.subject = "A game for you";
  }

  // What the player's steps sent, as the server keeps it.
  std::vector<server::Mail> Outbox() {
    // The server is stopped before its store is opened, so the outbox is read after the server is
    // done with it.
    EXPECT_TRUE(server_.Stop());
    return server::OpenStore(db_)->Outbox();
  }

  static constexpr const char* kTexts[] = {"First kind.\n", "Second kind,\r\nover two lines.\r\n",
                                           "Third: scores & more = 100% fun +1\nBye"};
  // Members are built in the order they are declared. The scratch folder must exist before the
  // working-folder guard, the database path and the server, which all use it.
  testing_support::ScratchDir scratch_;
  platform::fs::WorkingFolderGuard here_{scratch_.path()};
  std::string db_ = "sqlite:" + (scratch_ / "server.db").string();
  server_testing::ServerProcess server_{db_, scratch_ / "server.log", {"--rate", "0"}};
  MailSetup setup_;
  std::vector<std::string> log_;
  // Each line the poster logs is kept in log_ for the tests to check.
  TellPost post_{[this](const std::string& line) { log_.push_back(line); }, {}};
  Player player_;
};

TEST_F(TellTest, TheThirdKindSendsTheThirdTextWhole) {
  setup_.mailer_script = server_.url() + "/tell";
  player_.scripts["tell choice"] = {[](Dialog& choice) {
    // kRadios[2] is the third kind, whose text file is the third of kTexts.
    choice.Press(kRadios[2]);
    choice.Press(kNext);
  }};
  // A step is needed even though it does nothing, because a dialog with no step left fails the
  // test.
  player_.scripts["tell wait"] = {[](Dialog&) {}};  // shows while the mail goes out
  player_.scripts["tell send"] = {[this](Dialog& send) {
    player_.recipient_focused = send.HasFocus(kTo);
    player_.send_texts.push_back(send.GetText(kMessage));
    FillAndFinish(send);
  }};
  ASSERT_TRUE(RunTell(setup_, post_));
  // The wait dialog comes after the send dialog because it only shows once Finish starts the post.
  EXPECT_EQ(player_.shown, (std::vector<std::string>{"tell choice", "tell send", "tell wait"}));
  EXPECT_TRUE(player_.recipient_focused);
  EXPECT_EQ(player_.messages, std::vector<std::string>{});
  // The third text has no CR, so the dialog shows it unchanged. Its &, %, + and = reach the server
  // unchanged as well (checked at the end).
  EXPECT_EQ(player_.send_texts, std::vector<std::string>{kTexts[2]});
  const std::vector<server::Mail> mails = Outbox();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].myname, "Ann");
  EXPECT_EQ(mails[0].email, "ann@example.org");
  EXPECT_EQ(mails[0].to, "bob@example.org");
  EXPECT_EQ(mails[0].subject, "A game for you");
  EXPECT_EQ(mails[0].message, kTexts[2]);
}

TEST_F(TellTest, BackThenAnotherKindSendsThatKindsText) {
  setup_.mailer_script = server_.url() + "/tell";
  player_.scripts["tell choice"] = {[](Dialog& choice) {
    choice.Press(kRadios[2]);
    // This press returns after the send dialog's first step has pressed Back, so the same step
    // goes on to drive the choice dialog a second time.
    choice.Press(kNext);  // the send dialog's first script goes back
    // A lower kind than before: the earlier tick must be gone.
    choice.Press(kRadios[1]);
    choice.Press(kNext);
  }};
  player_.scripts["tell wait"] = {[](Dialog&) {}};  // shows while the mail goes out
  player_.scripts["tell send"] = {[this](Dialog& send) {
                                    player_.send_texts.push_back(send.GetText(kMessage));
                                    send.Press(kBack);
                                  },
                                  [this](Dialog& send) {
                                    player_.send_texts.push_back(send.GetText(kMessage));
                                    FillAndFinish(send);
                                  }};
  ASSERT_TRUE(RunTell(setup_, post_));
  // The second kind's CRLF line ends are shown and sent as plain LF.
  EXPECT_EQ(player_.send_texts, (std::vector<std::string>{kTexts[2], "Second kind,\nover two lines.\n"}));
  const std::vector<server::Mail> mails = Outbox();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].subject, "A game for you");
  EXPECT_EQ(mails[0].message, "Second kind,\nover two lines.\n");
}

TEST_F(TellTest, AMissingTextAndEmptyFieldsAreToldAndNothingIsSent) {
  testing_support::SilentListener listener;
  // Any connection to the silent listener would be counted, and none is expected.
  setup_.mailer_script = listener.url() + "/tell";
  player_.scripts["tell choice"] = {[](Dialog& choice) {
    // The about dialog's own step closes it with id 2.
    choice.Press(kAbout);
    // kRadios[3] is the fourth kind, whose file is missing. This gives "Couldn't open file" and an
    // empty message field.
    choice.Press(kRadios[3]);
    choice.Press(kNext);
  }};
  player_.scripts["tell about"] = {[](Dialog& about) { about.Press(2); }};
  player_.scripts["tell send"] = {[this](Dialog& send) {
    player_.send_texts.push_back(send.GetText(kMessage));
    send.SetText(kMessage, "typed by hand");
    send.SetText(kName, "Ann");
    send.SetText(kEmail, "ann@example.org");
    // Finish with no recipient gives "Please fill all data !" and leaves the dialog open, so
    // Cancel is pressed next.
    send.Press(kFinish);  // no recipient
    send.Press(kCancelSend);
  }};
  ASSERT_TRUE(RunTell(setup_, post_));
  EXPECT_EQ(player_.shown, (std::vector<std::string>{"tell choice", "tell about", "tell send"}));
  EXPECT_EQ(player_.send_texts, std::vector<std::string>{""});
  EXPECT_EQ(player_.messages, (std::vector<std::string>{"Tell|Couldn't open file", "Tell|Please fill all data !"}));
  // Nothing reached the listener and the poster logged nothing, so no post was tried.
  EXPECT_EQ(listener.Accepted(), 0);
  EXPECT_EQ(log_, std::vector<std::string>{});
}

TEST_F(TellTest, AServerThatNeverAnswersIsToldAndTheProgramEnds) {
  testing_support::SilentListener listener;
  setup_.mailer_script = listener.url() + "/tell";
  // Short timeouts of 300 ms and 500 ms keep the hung-server case quick.
  post_.timeouts = {std::chrono::milliseconds(300), std::chrono::milliseconds(500)};
  player_.scripts["tell choice"] = {[](Dialog& choice) { choice.Press(kNext); }};
  player_.scripts["tell send"] = {FillAndFinish};
  // "Please wait..." stands where its table puts it, not stretched over the whole dialog.
  Rect wait_text;
  // Control id 1 is the "Please wait..." text, and its rectangle is kept for the checks below.
  player_.scripts["tell wait"] = {[&](Dialog& wait) { wait_text = wait.GetRect(1); }};
  ASSERT_TRUE(RunTell(setup_, post_));
  EXPECT_GT(wait_text.x, 0);
  EXPECT_GT(wait_text.y, 0);
  EXPECT_EQ(player_.messages, std::vector<std::string>{"Error:|Couldn't send email|error"});
  // The post reached the listener exactly once before it gave up.
  EXPECT_EQ(listener.Accepted(), 1);
  // The poster logs four lines, and the third is the connection failure.
  ASSERT_EQ(log_.size(), 4u);
  EXPECT_EQ(log_[2], "connection failed");
}

}  // namespace
