#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/dialogs/dialogs.h"

// The contract between the dialogs every program calls (dialogs.cpp, linked in) and the module
// that shows them with the desktop toolkit (dialogs_wx.cpp, built as cubrix_dialogs beside the
// programs). The module is loaded on the first dialog, box or beep: a process that shows none,
// such as the game in play, never maps the toolkit and the desktop libraries it brings. Both
// sides are built together; the version only keeps a module of another build from being used.
namespace platform::dialogs::toolkit {

// One dialog on screen. The linked-in Dialog forwards to it and answers for itself while there
// is none (no module, no desktop); the calls here always have a window to act on.
class Window {
 public:
  virtual ~Window() = default;

  virtual void OnCommand(int id, std::function<void()> action) = 0;
  virtual void OnClose(std::function<void()> action) = 0;
  // |stand_in|, when not null, is shown the dialog once it is on screen inside its modal loop.
  virtual int RunModal(StandIn* stand_in) = 0;
  virtual void ShowModeless() = 0;
  virtual void Pump() = 0;
  virtual void End(int result) = 0;

  virtual void SetCaption(const std::string& text) = 0;
  virtual std::string GetCaption() const = 0;
  virtual void SetText(int id, const std::string& text) = 0;
  virtual std::string GetText(int id, size_t limit) const = 0;
  virtual void SetTextColour(int id, Colour colour) = 0;
  virtual void SetRange(int id, int min, int max) = 0;
  virtual void SetValue(int id, int value) = 0;
  virtual int GetValue(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  virtual bool IsChecked(int id) const = 0;
  virtual void ClearItems(int id) = 0;
  virtual void AddItem(int id, const std::string& text) = 0;
  virtual void InsertItem(int id, int index, const std::string& text) = 0;
  virtual void RemoveItem(int id, int index) = 0;
  virtual int ItemCount(int id) const = 0;
  virtual std::string GetItem(int id, int index) const = 0;
  virtual int GetSelection(int id) const = 0;
  virtual void SetSelection(int id, int index) = 0;
  virtual void AddColumn(int id, const std::string& title, int width) = 0;
  virtual void ClearRows(int id) = 0;
  virtual void AddRow(int id, const std::vector<std::string>& cells) = 0;
  virtual int RowCount(int id) const = 0;
  virtual std::string GetCell(int id, int row, int column) const = 0;
  virtual bool SetImage(int id, const std::string& file) = 0;
  virtual void Show(int id, bool shown) = 0;
  virtual bool IsShown(int id) const = 0;
  virtual void Enable(int id, bool enabled) = 0;
  virtual bool IsEnabled(int id) const = 0;
  virtual void SetFocus(int id) = 0;
  virtual bool HasFocus(int id) const = 0;
  virtual bool Has(int id) const = 0;
  virtual Rect GetRect(int id) const = 0;
  virtual void Move(int id, const Rect& pixels) = 0;
  virtual void GetSize(int& width, int& height) const = 0;
  virtual void SetSize(int width, int height) = 0;
  virtual void AddControl(const ControlSpec& pixels) = 0;
  virtual void Press(int id) = 0;
  virtual void Slide(int id, int value) = 0;
  virtual void Choose(int id, int index) = 0;
  virtual void Close() = 0;
  virtual void PressEscape() = 0;
};

// The desktop toolkit of the process. Stand-ins are the linked-in side's business: the toolkit
// only ever shows real windows.
class Toolkit {
 public:
  virtual ~Toolkit() = default;
  // Starts the toolkit when needed; false when no desktop can be reached.
  virtual bool Start() = 0;
  virtual void Shutdown() = 0;
  // A dialog of |spec| over |owner| (null for none), once Start() succeeded. |front| is the
  // Dialog the stand-in is shown.
  virtual std::unique_ptr<Window> CreateDialogWindow(const DialogSpec& spec, Window* owner, Dialog& front) = 0;
  virtual Answer ShowMessage(const char* caption, const char* text, Icon icon, Buttons buttons, Window* owner) = 0;
  virtual std::optional<std::string> AskOpenFile(const OpenFileRequest& request, Window* owner) = 0;
  virtual void Beep() = 0;
};

inline constexpr int kVersion = 1;
// The module's one export: extern "C" Toolkit* CubrixDialogsToolkit(int version), null when it
// does not speak |version|.
inline constexpr const char* kEntryName = "CubrixDialogsToolkit";
using Entry = Toolkit* (*)(int version);

}  // namespace platform::dialogs::toolkit
