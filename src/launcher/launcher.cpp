#include "launcher/launcher.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/config.h"
#include "common/log.h"
#include "launcher/online_scores_dialog.h"
#include "launcher/report_dialogs.h"
#include "launcher/satisfaction.h"
#include "launcher/setup_dialog.h"
#include "launcher/themes_dialog.h"
#include "platform/dialogs/dialogs.h"
#include "platform/fs/fs.h"
#include "platform/system/shell.h"
#include "themes/theme_file_icon.h"

using namespace platform::dialogs;

namespace {

constexpr const char* kConfig = "config.ini";
constexpr int kStart = 1002, kThemes = 1028, kSetup = 1008, kScores = 1007, kWeb = 1003, kHistory = 1004, kTell = 1009,
              kProblem = 1013, kLogo = 1005, kGroup = 1088, kBad = 1086, kBar = 1061, kGood = 1085, kModify = 1030;

constexpr std::array kControls = {
    ControlSpec{ControlKind::kDefaultButton, kStart, {163, 7, 70, 16}},
    ControlSpec{ControlKind::kDefaultButton, kThemes, {163, 24, 70, 16}},
    ControlSpec{ControlKind::kDefaultButton, kSetup, {163, 41, 70, 16}},
    ControlSpec{ControlKind::kDefaultButton, kScores, {163, 64, 70, 16}},
    ControlSpec{ControlKind::kDefaultButton, kWeb, {163, 81, 70, 16}},
    ControlSpec{ControlKind::kDefaultButton, kHistory, {163, 98, 70, 16}},
    ControlSpec{ControlKind::kDefaultButton, kTell, {49, 118, 90, 16}},
    ControlSpec{ControlKind::kDefaultButton, kProblem, {152, 118, 82, 16}},
    ControlSpec{ControlKind::kBitmap, kLogo, {0, 1}},
    ControlSpec{ControlKind::kGroupBox, kGroup, {4, 137, 222, 31}},
    ControlSpec{ControlKind::kStaticText, kBad, {28, 151, 13, 8}},
    ControlSpec{ControlKind::kProgressBar, kBar, {46, 149, 80, 14}},
    ControlSpec{ControlKind::kStaticText, kGood, {131, 151, 19, 8}},
    ControlSpec{ControlKind::kButton, kModify, {157, 149, 50, 14}},
};
constexpr DialogSpec kSpec{"launcher", 235, 188, kControls, "data\\icons\\113.png"};

// Texts of the launcher's controls, from config.ini [preloader].
struct LabelKey {
  int id;
  const char* key;
};
// kBad and kGood are left out here because their texts come from the [satisfaction_dialog] section
// instead.
constexpr std::array kLabels = {
    LabelKey{kStart, "start_button"},       LabelKey{kThemes, "themes_button"},
    LabelKey{kSetup, "setup_button"},       LabelKey{kScores, "scores_button"},
    LabelKey{kWeb, "web_button"},           LabelKey{kHistory, "history_button"},
    LabelKey{kTell, "tell_button"},         LabelKey{kProblem, "bug_report_button"},
    LabelKey{kGroup, "satisfaction_group"}, LabelKey{kModify, "satisfaction_modify"},
};

// The program the tell button starts: in the game folder, or beside the game where the game
// folder has none (installed, both programs are in the prefix's games folder).
constexpr const char* kTellProgram = "tell";

void UpdateSatisfactionBar(Dialog& dialog) {
  dialog.SetRange(kBar, 0, 100);
  dialog.SetValue(kBar, static_cast<int>(AverageSatisfaction() * 100));
}

// A file of the game's folder (as the settings name it) or an address, for the desktop to open.
// A failure is logged and otherwise ignored: the launcher goes on.
void Open(const char* key) {
  const std::string target = ReadIniString(kConfig, "preloader", key);
  // A target containing "://" is handed on unchanged as an address. Any other target is resolved
  // as a game path and made absolute against the current folder, so the desktop never gets a
  // relative path.
  const std::string path = target.find("://") != std::string::npos
                               ? target
                               : std::filesystem::absolute(platform::fs::ResolvePath(target)).string();
  std::string error;
  if (!platform::OpenWithDesktop(path, error))
    LogMessage("Launcher: couldn't open %s: %s", target.c_str(), error.c_str());
}

void StartTell() {
  std::string error;
  std::error_code ec;
  // The error_code overloads keep a missing or unreadable current folder from throwing; in that
  // case the check falls through to the running program's folder.
  std::filesystem::path program = std::filesystem::current_path(ec) / kTellProgram;
  if (!std::filesystem::exists(program, ec)) program = platform::fs::RunningProgram().parent_path() / kTellProgram;
  if (!platform::StartDetached({program.string()}, error))
    LogMessage("Launcher: couldn't start %s: %s", kTellProgram, error.c_str());
}

int RunLauncherDialogOnce() {
  Dialog dialog(kSpec, nullptr);
  if (!dialog.valid()) {
    // Without a desktop there is no launcher to show; the game says for itself what it misses.
    LogMessage("Launcher: no desktop to show the launcher on; starting the game");
    // 1 means "start the game", the same value the Start button ends the loop with.
    return 1;
  }
  RegisterThemeFileIcon();
  dialog.SetCaption(ReadIniString(kConfig, "preloader", "title"));
  for (const LabelKey& label : kLabels)
    dialog.SetText(label.id, ReadIniString(kConfig, "preloader", label.key));
  dialog.SetText(kBad, ReadIniString(kConfig, "satisfaction_dialog", "bad_str"));
  dialog.SetText(kGood, ReadIniString(kConfig, "satisfaction_dialog", "good_str"));
  dialog.SetTextColour(kBad, static_cast<Colour>(ReadIniIntDirect(kConfig, "satisfaction_dialog", "bad_color")));
  dialog.SetTextColour(kGood, static_cast<Colour>(ReadIniIntDirect(kConfig, "satisfaction_dialog", "good_color")));
  UpdateSatisfactionBar(dialog);
  const std::string logo = ReadIniString(kConfig, "preloader", "logo_file");
  if (!dialog.SetImage(kLogo, logo)) LogMessage("Launcher: couldn't load the logo %s", logo.c_str());
  dialog.Show(kScores, ReadIniInt(kConfig, "preloader", "enable_online_highscores") != 0);
  // This runs before RunModal, so the recovery dialog, which has no owner, is offered before the
  // launcher takes input.
  CheckEarlierRunEnded();

  // The values passed to End become RunModal's result: 1 from Start and 0 from closing.
  // RunLauncher treats any non-zero result as "start".
  dialog.OnCommand(kStart, [&] { dialog.End(1); });
  dialog.OnCommand(kWeb, [] { Open("web_file"); });
  dialog.OnCommand(kHistory, [] { Open("history_file"); });
  dialog.OnCommand(kTell, [] { StartTell(); });
  dialog.OnCommand(kProblem, [&] { RunProblemReportDialog(&dialog); });
  dialog.OnCommand(kScores, [&] { RunOnlineScoresDialog(&dialog); });
  dialog.OnCommand(kThemes, [&] { ShowThemesDialog(&dialog); });
  dialog.OnCommand(kSetup, [&] { RunSetupDialog(&dialog); });
  // The bar is read again after the satisfaction dialog returns, so the marks set there show at
  // once.
  dialog.OnCommand(kModify, [&] {
    RunSatisfactionDialog(&dialog);
    UpdateSatisfactionBar(dialog);
  });
  dialog.OnClose([&] { dialog.End(0); });
  return dialog.RunModal();
}

// tools/startup-time's stand-in for the player: says when the launcher is on screen, painted,
// and presses Start at once; any other dialog is closed.
class PressStart : public StandIn {
 public:
  // Any dialog other than the launcher, such as the recovery dialog, is closed at once. The
  // launcher is pumped first so that it is painted before the line is printed and Start is
  // pressed.
  void Shown(Dialog& dialog) override {
    if (std::string(dialog.name()) != kSpec.name) {
      dialog.Close();
      return;
    }
    dialog.Pump();
    std::puts("cubrix: launcher drawn");
    std::fflush(stdout);
    dialog.Press(kStart);
  }
  // Message boxes are answered without being shown: OK when OK is the only button, No otherwise.
  Answer Message(const char*, const char*, Icon, Buttons buttons) override {
    return buttons == Buttons::kOk ? Answer::kOk : Answer::kNo;
  }
  void Beeped(Icon) override {}
};

int RunLauncherDialog() {
  if (!std::getenv("CUBRIX_LAUNCHER_PRESS_START")) return RunLauncherDialogOnce();
  PressStart press_start;
  SetStandIn(&press_start);
  const int result = RunLauncherDialogOnce();
  SetStandIn(nullptr);
  return result;
}

}  // namespace

void CheckEarlierRunEnded() {
  // The flag is read before it is overwritten with 1 for this run, so the check sees the value the
  // earlier run left.
  const bool previous = ReadIniInt(kConfig, "general", "was_error") != 0;
  WriteIniInt(kConfig, "general", "was_error", 1);
  const bool again = ReadIniInt(kConfig, "general", "show_message_again") != 0;
  if (!previous || !again) return;
  Beep(Icon::kInformation);
  RunRecoveryDialog(nullptr);
}

bool RunLauncher() {
  // All three flags are read before preloader_first_run is cleared, so the marks are reset on the
  // first launcher run only. The flag is cleared even when the launcher stays hidden.
  const bool show = ReadIniInt(kConfig, "general", "show_preloader") != 0;
  const bool first = ReadIniInt(kConfig, "general", "first_run") != 0;
  const bool launcher_first = ReadIniInt(kConfig, "general", "preloader_first_run") != 0;
  WriteIniInt(kConfig, "general", "preloader_first_run", 0);
  if (launcher_first) ResetSatisfactionMarks();
  if (first) {
    WriteIniInt(kConfig, "sound", "use_default_midi_port", 1);
    WriteIniString(kConfig, "sound", "midi_port", "");
  }
  // With the launcher hidden the game starts straight away, and the earlier-run check is not made
  // here.
  if (!show) return true;
  return RunLauncherDialog() != 0;
}
