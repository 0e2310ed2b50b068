/*
 * Runs the launcher's modal themes dialog. Its control texts and caption come from config.ini
 * [preloader_themes], and its list comes from ScanLauncherThemes. The dialog keeps one index,
 * selected_, into themes_. Every change to the list (start, install, removal) rescans and then
 * calls UpdateThemePreview, which brings the list's selection, the logo and the Remove button in
 * line with selected_. The random switch is written as soon as it is clicked; the chosen theme is
 * written to [game] theme only on close.
 */
#include "launcher/themes_dialog.h"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/config.h"
#include "common/log.h"
#include "launcher/launcher_themes.h"
#include "platform/dialogs/dialogs.h"
#include "platform/system/shell.h"
#include "themes/theme_install.h"

using namespace platform::dialogs;

namespace {

constexpr const char* kConfig = "config.ini";
constexpr const char* kSection = "preloader_themes";
// These ids must match the ids used in kControls and kLabels below.
constexpr int kList = 1029, kAdd = 1018, kRemove = 1019, kLogo = 1005, kChooseGroup = 1038, kLogoGroup = 1039,
              kRandom = 1034, kClose = 1027, kDownload = 1028;

// The logos are 256 x 128 pixels; the group around the logo fits them with the usual font.
constexpr std::array kControls = {
    ControlSpec{ControlKind::kGroupBox, kChooseGroup, {7, 4, 124, 104}},
    ControlSpec{ControlKind::kListBox, kList, {14, 16, 110, 66}},
    ControlSpec{ControlKind::kButton, kAdd, {14, 88, 52, 14}},
    ControlSpec{ControlKind::kButton, kRemove, {72, 88, 52, 14}},
    ControlSpec{ControlKind::kGroupBox, kLogoGroup, {138, 4, 186, 84}},
    ControlSpec{ControlKind::kBitmap, kLogo, {145, 16}},
    ControlSpec{ControlKind::kCheckBox, kRandom, {140, 94, 184, 10}},
    ControlSpec{ControlKind::kButton, kDownload, {7, 114, 100, 14}},
    ControlSpec{ControlKind::kDefaultButton, kClose, {264, 114, 60, 14}},
};
// The dialog's name, its width and height in the same units as the control rectangles, its
// controls and its icon.
constexpr DialogSpec kSpec{"themes", 331, 135, kControls, "data\\icons\\113.png"};

// Pairs a control id with the [preloader_themes] key that holds its text.
struct LabelKey {
  int id;
  const char* key;
};
constexpr std::array kLabels = {
    LabelKey{kAdd, "add_button"},
    LabelKey{kRemove, "remove_button"},
    LabelKey{kChooseGroup, "choose_theme_text"},
    LabelKey{kLogoGroup, "screenshot_text"},
    LabelKey{kRandom, "random_button"},
    LabelKey{kClose, "close_button"},
    LabelKey{kDownload, "download_button"},
};

class ThemesDialog {
 public:
  explicit ThemesDialog(Dialog* owner) : dialog_(kSpec, owner) {}

  int Run() {
    // Without a desktop the dialog was never made; nothing is read or written and 0 is returned.
    if (!dialog_.valid()) {
      LogMessage("Launcher: no desktop to show the themes dialog on");
      return 0;
    }
    dialog_.SetCaption(ReadIniString(kConfig, kSection, "title"));
    for (const LabelKey& label : kLabels)
      dialog_.SetText(label.id, ReadIniString(kConfig, kSection, label.key));
    // The scan must come first: ThemePosition looks the stored name up in themes_.
    Rescan();
    // A position past the end of the list is pulled back to the last theme by UpdateThemePreview.
    selected_ = static_cast<int>(ThemePosition(themes_, ReadIniString(kConfig, "game", "theme")));
    dialog_.SetChecked(kRandom, ReadIniInt(kConfig, kSection, "random") != 0);
    dialog_.SetFocus(kList);
    UpdateThemePreview();

    dialog_.OnCommand(kList, [this] { Select(dialog_.GetSelection(kList)); });
    dialog_.OnCommand(kAdd, [this] { Add(); });
    dialog_.OnCommand(kRemove, [this] { Remove(); });
    dialog_.OnCommand(kDownload, [] { Download(); });
    dialog_.OnCommand(kRandom,
                      [this] { WriteIniInt(kConfig, kSection, "random", dialog_.IsChecked(kRandom) ? 1 : 0); });
    dialog_.OnCommand(kClose, [this] { Close(); });
    dialog_.OnClose([this] { Close(); });
    return dialog_.RunModal();
  }

 private:
  void Rescan() {
    themes_ = ScanLauncherThemes();
    dialog_.ClearItems(kList);
    for (const LauncherTheme& theme : themes_)
      dialog_.AddItem(kList, theme.name);
  }

  const LauncherTheme* Selected() const {
    // Gives null for any position outside the list, including -1 and an empty list.
    return selected_ >= 0 && selected_ < static_cast<int>(themes_.size()) ? &themes_[selected_] : nullptr;
  }

  void Select(int position) {
    // Ignores a -1 from a list with no selection, positions out of range, and re-clicking the
    // current theme.
    if (position < 0 || position >= static_cast<int>(themes_.size()) || position == selected_) return;
    selected_ = position;
    UpdateThemePreview();
  }

  // The list shows the selected theme with its logo; only a theme of the player's may go. (The
  // list has the focus from the start: focusing it again would move the selection to its cursor.)
  void UpdateThemePreview() {
    // Clamping keeps a selection after the last theme is removed; an empty list leaves selected_
    // as it is, and Selected() then gives null.
    if (!themes_.empty() && selected_ >= static_cast<int>(themes_.size()))
      selected_ = static_cast<int>(themes_.size()) - 1;
    const LauncherTheme* theme = Selected();
    dialog_.SetSelection(kList, theme ? selected_ : -1);
    dialog_.SetImage(kLogo, theme ? theme->logo.string() : std::string());
    dialog_.Enable(kRemove, theme && theme->removable);
  }

  void Add() {
    const std::optional<std::string> file =
        AskOpenFile({"", {{"Theme file(*.cbn)", "*.cbn"}, {"All files(*.*)", "*.*"}}, "", 0}, &dialog_);
    if (!file) return;
    LogMessage("install theme archive: (%s)", file->c_str());
    const ThemeInstallReport report = InstallPlayerTheme(*file);
    // On failure the list and the selection are left unchanged.
    if (!report.installed) {
      LogMessage("Error, theme archive not installed: %s", report.message.c_str());
      ShowMessage("Error", ("Error !\n" + report.message).c_str(), Icon::kError, Buttons::kOk, &dialog_);
      return;
    }
    for (const InstalledTheme& theme : report.themes)
      LogMessage("installed theme: (%s) in (%s)", theme.name.c_str(), theme.folder.c_str());
    Rescan();
    // The theme just installed is the one the player wants to see.
    selected_ = static_cast<int>(ThemePosition(themes_, report.themes.front().name));
    UpdateThemePreview();
  }

  void Remove() {
    const LauncherTheme* theme = Selected();
    // Themes that are not removable are refused here as well, not only by the disabled button.
    if (!theme || !theme->removable) return;
    const std::string question = ReadIniString(kConfig, kSection, "are_you_sure");
    if (ShowMessage("Warning !", question.c_str(), Icon::kWarning, Buttons::kYesNo, &dialog_) != Answer::kYes) return;
    RemoveLauncherTheme(*theme);
    // selected_ keeps its index, so the next theme in the list takes the removed one's place, or
    // the last theme when the removed one was last.
    Rescan();
    UpdateThemePreview();
  }

  static void Download() {
    const std::string url = ReadIniString(kConfig, kSection, "download_url");
    std::string error;
    // A failure to open the page is only logged; the dialog stays open.
    if (!platform::OpenWithDesktop(url, error))
      LogMessage("Launcher: couldn't open %s: %s", url.c_str(), error.c_str());
  }

  void Close() {
    // With nothing selected, config.ini keeps the theme it had. Both the Close button and the
    // window's close come here.
    if (const LauncherTheme* theme = Selected()) WriteIniString(kConfig, "game", "theme", theme->name.c_str());
    dialog_.End(0);
  }

  Dialog dialog_;
  std::vector<LauncherTheme> themes_;
  // Index into themes_; it may briefly be out of range until UpdateThemePreview clamps it.
  int selected_ = 0;
};

}  // namespace

void ShowThemesDialog(Dialog* owner) {
  ThemesDialog(owner).Run();
}
