/*
 * Runs the launcher's two report dialogs, each built from a fixed control list. The problem report
 * takes its captions and problem types from config.ini's [preloader_bug_report] section. On Send
 * it joins the player's text with a problem-type block, wraps it with the logs through
 * ComposeProblemReport and posts it with SendReport. The recovery dialog sends the logs alone with
 * the player's name and e-mail, and its check box writes show_message_again to config.ini.
 */
#include "launcher/report_dialogs.h"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/config.h"
#include "launcher/report.h"

using namespace platform::dialogs;

// Read only while RunRecoveryDialog sets up its dialog; false hides the check box for that run.
bool ShowRecoveryCheckBox = true;

namespace {

constexpr const char* kConfig = "config.ini";
constexpr const char* kSection = "preloader_bug_report";
// What the player may type: the problem text, its type, a name or an e-mail address.
constexpr int kTextLimit = 4999, kTypeLimit = 99, kNameLimit = 999;
const std::string kTypeRule(43, '-');

namespace problem {
// Ids are unique only within one dialog: the recovery dialog reuses 1047 and 1041 and gives 1048
// to its Send button.
constexpr int kName = 1047, kEmail = 1048, kType = 1057, kMessageGroup = 1046, kMessage = 1010, kSend = 1040,
              kCancel = 1041;
constexpr std::array kControls = {
    ControlSpec{ControlKind::kGroupBox, 2001, {7, 4, 118, 32}, "Full name"},
    ControlSpec{ControlKind::kEdit, kName, {14, 16, 104, 13}, "", kNameLimit},
    ControlSpec{ControlKind::kGroupBox, 2002, {131, 4, 118, 32}, "Valid e-mail (for answer)"},
    ControlSpec{ControlKind::kEdit, kEmail, {138, 16, 104, 13}, "", kNameLimit},
    ControlSpec{ControlKind::kComboBox, kType, {7, 42, 242, 14}},
    ControlSpec{ControlKind::kGroupBox, kMessageGroup, {7, 60, 242, 106}},
    ControlSpec{ControlKind::kMultiLineEdit, kMessage, {14, 72, 228, 88}, "", kTextLimit},
    ControlSpec{ControlKind::kDefaultButton, kSend, {145, 172, 50, 14}},
    ControlSpec{ControlKind::kButton, kCancel, {199, 172, 50, 14}},
};
constexpr DialogSpec kSpec{"problem report", 256, 191, kControls, "data\\icons\\113.png"};
}  // namespace problem

namespace recovery {
constexpr int kName = 1047, kEmail = 1051, kAgain = 1032, kSend = 1048, kCancel = 1041;
constexpr int kExplainFirst = 2104, kExplainSecond = 2105, kNameLabel = 2106, kEmailLabel = 2107;
constexpr Colour kBlue = 0xFF0000, kDarkGreen = 0x006400;
constexpr std::array kControls = {
    ControlSpec{ControlKind::kIcon, 2100, {7, 7, 21, 21}, "data\\icons\\113.png"},
    ControlSpec{ControlKind::kStaticText, 2101, {36, 9, 148, 8}, "Game Has Recovered from an Error."},
    ControlSpec{ControlKind::kStaticText, 2102, {36, 19, 148, 8}, " Please send a problem report."},
    ControlSpec{ControlKind::kGroupBox, 2103, {7, 34, 174, 76}},
    ControlSpec{ControlKind::kStaticText, kExplainFirst, {14, 44, 160, 8}, "Please specify your name and e-mail "},
    ControlSpec{ControlKind::kStaticText, kExplainSecond, {14, 53, 160, 8}, "if you need for answer:"},
    ControlSpec{ControlKind::kStaticText, kNameLabel, {14, 70, 30, 8}, "Name:"},
    ControlSpec{ControlKind::kEdit, kName, {48, 68, 126, 13}, "", kNameLimit},
    ControlSpec{ControlKind::kStaticText, kEmailLabel, {14, 89, 30, 8}, "E-mail:"},
    ControlSpec{ControlKind::kEdit, kEmail, {48, 87, 126, 13}, "", kNameLimit},
    ControlSpec{ControlKind::kCheckBox, kAgain, {7, 117, 174, 10}, "Do not show this message again"},
    ControlSpec{ControlKind::kDefaultButton, kSend, {76, 138, 50, 14}, "Send"},
    ControlSpec{ControlKind::kButton, kCancel, {131, 138, 50, 14}, "Cancel"},
};
constexpr DialogSpec kSpec{"recovery", 188, 161, kControls, "data\\icons\\113.png"};
}  // namespace recovery

// Puts the type between two dash rules with blank lines around them, so the body names it after
// the player's text.
std::string ProblemTypeBlock(const std::string& type) {
  return "\n\n" + kTypeRule + "\n\n" + "Problem type:  " + type + "\n\n" + kTypeRule + "\n\n";
}

}  // namespace

void RunProblemReportDialog(Dialog* owner) {
  using namespace problem;
  Dialog dialog(kSpec, owner);
  if (!dialog.valid()) return;
  dialog.ClearItems(kType);
  // Types are read from the keys "1" to "N"; an N of zero or less leaves the list empty.
  const int types = ReadIniInt(kConfig, kSection, "problem_types_num");
  for (int i = 1; i <= types; ++i)
    dialog.AddItem(kType, ReadIniString(kConfig, kSection, IntToText(i)));
  // The combo starts with the problem_text prompt; on Send, whatever text it shows at that moment
  // is taken as the type.
  dialog.SetText(kType, ReadIniString(kConfig, kSection, "problem_text"));
  dialog.SetCaption(ReadIniString(kConfig, kSection, "title"));
  dialog.SetText(kSend, ReadIniString(kConfig, kSection, "send_button"));
  dialog.SetText(kCancel, ReadIniString(kConfig, kSection, "cancel_button"));
  dialog.SetText(kMessageGroup, ReadIniString(kConfig, kSection, "problem_static"));
  dialog.OnCommand(kSend, [&dialog] {
    // Sending reads the logs of the game's folder; whatever the network layer does to the
    // working folder, the game's files stay where the game looks for them.
    std::error_code ec;
    // The error_code form keeps a failure from throwing; in that case the folder is not restored
    // later.
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    const std::string url = ReadIniString(kConfig, kSection, "script_url");
    const std::string type = dialog.GetText(kType, kTypeLimit);
    // The body's order is: banner, message, type block, then the logs.
    const std::string report = ComposeProblemReport(dialog.GetText(kMessage, kTextLimit) + ProblemTypeBlock(type));
    if (SendReport(url, MakeReportSubject(type), dialog.GetText(kEmail, kNameLimit), dialog.GetText(kName, kNameLimit),
                   report)) {
      // Restores the working folder only after a send that worked, and only when reading the
      // folder succeeded.
      if (!ec) std::filesystem::current_path(folder, ec);
      dialog.End(0);
      return;
    }
    // The dialog stays open, so the player can send again or cancel.
    ShowMessage("Error", "Couldn't send report", Icon::kError, Buttons::kOk, &dialog);
  });
  dialog.OnCommand(kCancel, [&dialog] { dialog.End(0); });
  dialog.RunModal();
}

bool RunRecoveryDialog(Dialog* owner) {
  using namespace recovery;
  Dialog dialog(kSpec, owner);
  if (!dialog.valid()) return false;
  dialog.SetCaption("Attention !");
  dialog.SetTextColour(kNameLabel, kBlue);
  dialog.SetTextColour(kEmailLabel, kBlue);
  dialog.SetTextColour(kExplainFirst, kDarkGreen);
  dialog.SetTextColour(kExplainSecond, kDarkGreen);
  // The box starts unchecked each time; config.ini changes only when the player clicks it.
  dialog.SetChecked(kAgain, false);
  if (!ShowRecoveryCheckBox) dialog.Show(kAgain, false);
  dialog.OnCommand(
      kAgain, [&dialog] { WriteIniInt(kConfig, "general", "show_message_again", dialog.IsChecked(kAgain) ? 0 : 1); });
  dialog.OnCommand(kSend, [&dialog] {
    const std::string name = dialog.GetText(kName, kNameLimit), email = dialog.GetText(kEmail, kNameLimit);
    // There is no problem type and no text, so the body is only the text banner and the logs.
    if (SendReport(ReadIniString(kConfig, kSection, "script_url"), MakeReportSubject(""), email, name,
                   ComposeProblemReport(""))) {
      // 1 marks a sent report, 0 a cancel.
      dialog.End(1);
      return;
    }
    ShowMessage("error", "Couldn't send bug report", Icon::kError, Buttons::kOk, &dialog);
  });
  dialog.OnCommand(kCancel, [&dialog] { dialog.End(0); });
  dialog.RunModal();
  // True whether the player sent or cancelled.
  return true;
}
