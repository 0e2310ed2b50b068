#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Desktop dialogs: modal dialogs laid out from tables of controls, message boxes, the beep.
// The toolkit lives in a module of its own beside the programs (cubrix_dialogs), loaded and
// started on the first dialog, box or beep, so a run that shows none pays nothing for it, not
// even the memory of the desktop libraries; it stays up until Shutdown() at the end of the
// process and never touches the game's own window. Without the module every dialog behaves as
// where no desktop can be reached. Texts are the game's Windows-1252 both ways. Main thread only.
namespace platform::dialogs {

namespace toolkit {
class Window;
}

enum class ControlKind {
  kButton,
  kDefaultButton,
  kStaticText,
  kBitmap,  // a picture from the file named by the text, at its natural size
  kIcon,    // the same, scaled to the control's size when the table gives one
  kGroupBox,
  kEdit,
  kMultiLineEdit,
  kComboBox,      // drop-down list with an edit field, its entries sorted
  kDropDownList,  // drop-down list to choose one entry from, in the order added
  kListBox,       // a list of lines, one of them selectable, in the order added
  kCheckBox,
  kRadioButton,
  kProgressBar,  // range 0..100 until SetRange
  kTrackBar,     // a horizontal slider with ticks
  kReportList,   // rows of cells under column headers that do not sort
};

// Position and size, in dialog units in the tables and in pixels once on screen.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct ControlSpec {
  ControlKind kind;
  int id;
  Rect rect;
  const char* text = "";
  int max_length = 0;         // edits: the most characters the player may type; 0 = no limit
  bool starts_group = false;  // radio buttons: the first of a group of choices
};

struct DialogSpec {
  const char* name;   // how tests and the log tell dialogs apart
  int width, height;  // client size in dialog units
  std::span<const ControlSpec> controls;
  const char* icon_file = "";  // the caption's icon, "" for none
};

enum class Icon { kInformation, kWarning, kError };
enum class Buttons { kOk, kYesNo };
enum class Answer { kOk, kYes, kNo };

// A COLORREF as the settings files write it: 0x00BBGGRR.
using Colour = uint32_t;

// One dialog window built from its table. Control ids are the table's; an id the dialog does
// not hold is a programmer's mistake and asserts.
class Dialog {
 public:
  // Builds the dialog hidden, converting the table's dialog units with the toolkit's own
  // conversion (the dialog font's average character size). |owner| stays disabled while it
  // runs; null for none. Starts the toolkit when needed: valid() is false when no desktop can
  // be reached, and every call on such a dialog does nothing.
  Dialog(const DialogSpec& spec, Dialog* owner);
  ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  bool valid() const;
  const char* name() const;

  // |action| runs when control |id| is used: a button pressed, a box ticked or cleared, a radio
  // chosen, a trackbar moved, another entry of a list chosen. One action per id; a later one replaces it.
  void OnCommand(int id, std::function<void()> action);
  // |action| runs on the close box (default: End(0)).
  void OnClose(std::function<void()> action);
  // Shows the dialog modally; returns the result given to End(), 0 when it could not be shown.
  int RunModal();
  // Shows the dialog without a loop of its own and paints it at once; the caller goes on
  // working and calls Pump() now and then. The dialog goes when destroyed.
  void ShowModeless();
  // Handles what the desktop has queued (painting, input) and returns.
  void Pump();
  // Ends RunModal() with |result| once the running action returns.
  void End(int result);

  void SetCaption(const std::string& text);
  std::string GetCaption() const;
  // Text of a static, button, box, edit or the combo box's edit field; at most |limit|
  // characters are returned (0: all).
  void SetText(int id, const std::string& text);
  std::string GetText(int id, size_t limit = 0) const;
  void SetTextColour(int id, Colour colour);
  // Progress bar and trackbar positions and ranges.
  void SetRange(int id, int min, int max);
  void SetValue(int id, int value);
  int GetValue(int id) const;
  // Check boxes and radio buttons.
  void SetChecked(int id, bool checked);
  bool IsChecked(int id) const;
  // Entries of combo boxes, drop-down lists and list boxes, counted from 0. Changing the
  // entries or the selection from here runs no action; -1 is "no selection".
  void ClearItems(int id);
  void AddItem(int id, const std::string& text);
  void InsertItem(int id, int index, const std::string& text);
  void RemoveItem(int id, int index);
  int ItemCount(int id) const;
  std::string GetItem(int id, int index) const;
  int GetSelection(int id) const;
  void SetSelection(int id, int index);
  // Report lists: columns are added left to right, |width| in pixels; rows go at the end.
  void AddColumn(int id, const std::string& title, int width);
  void ClearRows(int id);
  void AddRow(int id, const std::vector<std::string>& cells);
  int RowCount(int id) const;
  std::string GetCell(int id, int row, int column) const;
  // Picture controls: false when the file is missing or no picture (the control is left empty).
  bool SetImage(int id, const std::string& file);

  void Show(int id, bool shown);
  bool IsShown(int id) const;
  // A disabled control is drawn greyed and takes no input.
  void Enable(int id, bool enabled);
  bool IsEnabled(int id) const;
  // Gives control |id| the keyboard focus, now or, before the dialog shows, once it does.
  void SetFocus(int id);
  bool HasFocus(int id) const;
  bool Has(int id) const;
  // Geometry in pixels, relative to the client area.
  Rect GetRect(int id) const;
  void Move(int id, const Rect& pixels);
  // The outer size of the dialog (frame included), in pixels.
  void GetSize(int& width, int& height) const;
  void SetSize(int width, int height);
  // Adds a control after creation, placed in pixels; the default GUI font.
  void AddControl(const ControlSpec& pixels);

  // Uses control |id| as the player would: checking a box or radio first, then its action.
  // Keyboard shortcuts and tests use it.
  void Press(int id);
  // Moves a trackbar to |value| and runs its action, as dragging it would.
  void Slide(int id, int value);
  // Selects entry |index| of a list and runs its action, as clicking the entry would.
  void Choose(int id, int index);
  // Asks the dialog to close, as the close box does.
  void Close();
  // The Escape key pressed in the dialog: it closes the dialog, as the close box does.
  void PressEscape();

  // The toolkit's window of this dialog, null while not valid().
  toolkit::Window* window() const { return window_.get(); }

 private:
  std::string name_;
  std::unique_ptr<toolkit::Window> window_;
};

// A modal message box with |caption|, |text| and |icon|, over |owner| when given. Where no
// desktop can be reached the message goes to standard error and the answer is kOk (kNo to a
// question).
Answer ShowMessage(const char* caption, const char* text, Icon icon, Buttons buttons, Dialog* owner = nullptr);
// The desktop's alert sound for |icon|'s kind of message.
void Beep(Icon icon);

// One choice of the file-open dialog's type box: "Midi File (*.mid)" with "*.mid;*.MID".
struct FileFilter {
  std::string name;
  std::string patterns;  // separated by ";"
};
struct OpenFileRequest {
  std::string caption;
  std::vector<FileFilter> filters;
  std::string folder;  // where the dialog starts, in the system's form; "" for the working folder
  size_t filter = 0;   // the filter shown first
};
// The desktop's file-open dialog over |owner|: only an existing file can be chosen. Returns its
// full path in the system's own form (a file name, not game text), or nothing when the player
// cancels or no desktop can be reached. The working folder is left as it was.
std::optional<std::string> AskOpenFile(const OpenFileRequest& request, Dialog* owner = nullptr);

// Whether the toolkit could be started (loads and starts it when needed). Logs nothing: callers
// say what they could not show.
bool Start();
// Whether this process has loaded the toolkit's module (its libraries stay mapped to the end).
bool ToolkitLoaded();
// |report| hears, once, why the toolkit's module could not be loaded (it is missing, damaged or of
// another build); the same line goes to standard error. Null: standard error only.
void SetLoadFailureReport(std::function<void(const std::string&)> report);
// Shuts the toolkit down, once no dialog is left, at the end of the process; nothing may be
// shown after it.
void Shutdown();

// A stand-in for the player, for tests: it sees every dialog once it is on screen (inside its
// modal loop, so it may act on it and open nested dialogs), answers message boxes and file-open
// dialogs in place of the desktop's and hears the beeps. Null restores the desktop.
class StandIn {
 public:
  virtual ~StandIn() = default;
  virtual void Shown(Dialog& dialog) = 0;
  virtual Answer Message(const char* caption, const char* text, Icon icon, Buttons buttons) = 0;
  virtual void Beeped(Icon icon) = 0;
  // By default the stand-in cancels the file-open dialog.
  virtual std::optional<std::string> OpenFile(const OpenFileRequest& /*request*/) { return std::nullopt; }
};
void SetStandIn(StandIn* stand_in);

}  // namespace platform::dialogs
