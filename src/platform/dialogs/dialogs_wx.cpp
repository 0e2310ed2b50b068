/*
 * Shows the program's dialogs, message boxes and file choosers with wxWidgets, behind the toolkit
 * contract that the exported entry at the end hands out. StartToolkit brings wxWidgets up once per
 * process. Afterwards, WxToolkit builds a WxWindow for each dialog table, turning its dialog units
 * into pixels. WxWindow keeps each control under its table id, converts all text between the
 * game's Windows-1252 and the toolkit's Unicode, and routes button, check, slider and list events
 * to the action registered for that id. Press, Slide, Choose and PressEscape raise the same events
 * a user would, so actions run either way.
 */
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/wx.h>

#include <cassert>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_toolkit.h"
#include "platform/fs/fs.h"
#include "platform/text/cp1252.h"
#include "plugin_export.h"

namespace platform::dialogs {

namespace {

// Shared by StartToolkit and ShutdownToolkit. Once failed is set, either by a failed start or by a
// shutdown, later starts return false, so the toolkit comes up at most once per process.
struct ToolkitState {
  bool started = false;
  bool failed = false;
};

// A function-local static, built on first use.
ToolkitState& State() {
  static ToolkitState state;
  return state;
}

// An application object with no main window: the dialogs' own modal loops and Pump drive all
// events.
class DialogsApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// The game's Windows-1252 text and the toolkit's Unicode. Line breaks and tabs are kept (the
// conversion of single lines drops control characters).
std::string FromGameText(const std::string& text, bool to_utf8) {
  std::string out;
  size_t start = 0;
  // Splits at each line break or tab, converts the piece before it and copies the separator
  // unchanged. For "a\tb" this gives "a", a tab, then "b". With "<=", a trailing separator ends
  // with an empty last piece, and an empty text yields an empty result.
  while (start <= text.size()) {
    const size_t end = text.find_first_of("\n\t", start);
    const std::string_view piece(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
    out += to_utf8 ? text::Cp1252ToUtf8(piece) : text::Utf8ToCp1252(piece);
    if (end == std::string::npos) break;
    out += text[end];
    start = end + 1;
  }
  return out;
}

wxString ToWx(const std::string& text) {
  return wxString::FromUTF8(FromGameText(text, true));
}

std::string FromWx(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return FromGameText(std::string(utf8.data(), utf8.length()), false);
}

// The low byte is red, the next is green and the third is blue, so 0x0000FF gives pure red and any
// higher byte is ignored.
wxColour ToColour(Colour colour) {
  return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// |fit|, when given, is the size the picture is scaled to.
bool LoadPicture(const std::string& file, wxBitmap& out, wxSize fit = wxDefaultSize) {
  if (file.empty()) return false;
  const wxLogNull quiet;  // a missing picture is the caller's to report
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(fs::ResolvePath(file).string()))) return false;
  // Scaled only when both sides are positive, so wxDefaultSize (-1, -1) keeps the picture's own
  // size.
  if (fit.x > 0 && fit.y > 0) image.Rescale(fit.x, fit.y, wxIMAGE_QUALITY_HIGH);
  out = wxBitmap(image);
  return out.IsOk();
}

// Returns true at once when already started. The numeric locale is saved first and put back on
// both the failure and the success path, after every step that could change it.
bool StartToolkit() {
  ToolkitState& state = State();
  if (state.started) return true;
  if (state.failed) return false;
  // The desktop toolkit sets the process's locale from the environment; the game reads and
  // writes numbers with a point whatever the player's language.
  const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
  // Dialogs draw without OpenGL; left alone, the toolkit would bring up the GL driver (on a
  // software renderer, a good part of the time before the first dialog shows) just to look.
  setenv("GDK_GL", "disable", 0);
  // The application object must be installed before wxEntryStart, which initialises it.
  wxApp::SetInstance(new DialogsApp);
  // Static so that the argument count and vector outlive this call.
  static int argc = 1;
  static char name[] = "cubrix";
  static char* argv[] = {name, nullptr};
  // When no desktop can be reached this fails. The failure is remembered so later dialogs do not
  // try again.
  if (!wxEntryStart(argc, argv)) {
    state.failed = true;
    std::setlocale(LC_NUMERIC, numeric.c_str());
    return false;
  }
  // Runs DialogsApp::OnInit, which only returns true.
  wxTheApp->CallOnInit();
  // The toolkit's own complaints go to standard error, never into boxes of their own.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  // Lets LoadPicture read every format the toolkit knows, not only its built-in ones.
  wxInitAllImageHandlers();
  std::setlocale(LC_NUMERIC, numeric.c_str());
  state.started = true;
  return true;
}

// Does nothing unless started. Afterwards failed stays set, so a later Start() answers false
// instead of starting the toolkit a second time.
void ShutdownToolkit() {
  ToolkitState& state = State();
  if (!state.started) return;
  wxEntryCleanup();
  state.started = false;
  state.failed = true;
}

// One dialog: the toolkit's window and the controls of its table.
class WxWindow : public toolkit::Window {
 public:
  WxWindow(const DialogSpec& spec, WxWindow* owner, Dialog& front);
  ~WxWindow() override;

  void OnCommand(int id, std::function<void()> action) override;
  void OnClose(std::function<void()> action) override;
  int RunModal(StandIn* stand_in) override;
  void ShowModeless() override;
  void Pump() override;
  void End(int result) override;
  void SetCaption(const std::string& text) override;
  std::string GetCaption() const override;
  void SetText(int id, const std::string& text) override;
  std::string GetText(int id, size_t limit) const override;
  void SetTextColour(int id, Colour colour) override;
  void SetRange(int id, int min, int max) override;
  void SetValue(int id, int value) override;
  int GetValue(int id) const override;
  void SetChecked(int id, bool checked) override;
  bool IsChecked(int id) const override;
  void ClearItems(int id) override;
  void AddItem(int id, const std::string& text) override;
  void InsertItem(int id, int index, const std::string& text) override;
  void RemoveItem(int id, int index) override;
  int ItemCount(int id) const override;
  std::string GetItem(int id, int index) const override;
  int GetSelection(int id) const override;
  void SetSelection(int id, int index) override;
  void AddColumn(int id, const std::string& title, int width) override;
  void ClearRows(int id) override;
  void AddRow(int id, const std::vector<std::string>& cells) override;
  int RowCount(int id) const override;
  std::string GetCell(int id, int row, int column) const override;
  bool SetImage(int id, const std::string& file) override;
  void Show(int id, bool shown) override;
  bool IsShown(int id) const override;
  void Enable(int id, bool enabled) override;
  bool IsEnabled(int id) const override;
  void SetFocus(int id) override;
  bool HasFocus(int id) const override;
  bool Has(int id) const override;
  Rect GetRect(int id) const override;
  void Move(int id, const Rect& pixels) override;
  void GetSize(int& width, int& height) const override;
  void SetSize(int width, int height) override;
  void AddControl(const ControlSpec& pixels) override;
  void Press(int id) override;
  void Slide(int id, int value) override;
  void Choose(int id, int index) override;
  void Close() override;
  void PressEscape() override;

  // Public so that OwnerWindow can put a new dialog over it. It is created in the constructor and
  // deleted in the destructor, and the controls are its children.
  wxDialog* window = nullptr;

 private:
  // The linked-in Dialog, handed to StandIn::Shown.
  Dialog& front;
  // Controls by table id. They are children of window and are destroyed with it, so the map holds
  // no ownership.
  std::map<int, wxWindow*> controls;
  // The table kind of each id. Press and Choose use it to choose the event to raise.
  std::map<int, ControlKind> kinds;
  std::map<int, size_t> limits;  // edits with a length limit
  std::map<int, std::function<void()>> commands;
  std::function<void()> on_close;
  // Set by the first default button, so later default buttons do not take the Enter key from it.
  bool has_default = false;

  // The id must be in the table; the assert checks this in debug builds.
  wxWindow* Control(int id) const {
    const auto found = controls.find(id);
    assert(found != controls.end() && "no control with this id in the dialog");
    return found->second;
  }
  // Combo boxes, drop-down lists and list boxes.
  wxItemContainer* Items(int id) const {
    // Works for any control that holds a list of entries, whatever its kind.
    auto* items = dynamic_cast<wxItemContainer*>(Control(id));
    assert(items && "the control holds no list of entries");
    return items;
  }
  template <typename T>
  T* As(int id) const {
    // Used where only one control class fits the call, such as wxGauge after the slider case is
    // ruled out.
    T* control = dynamic_cast<T*>(Control(id));
    assert(control && "the control is not of the kind this call needs");
    return control;
  }

  void Add(const ControlSpec& spec, wxPoint pos, wxSize size);
  void Command(wxCommandEvent& event) {
    const auto found = commands.find(event.GetId());
    // Ids that have no action registered are ignored.
    if (found == commands.end()) return;
    // The action may replace itself (or end the dialog); it runs from a copy.
    const std::function<void()> action = found->second;
    action();
  }
  // The stand-in due to act on this dialog, and the event loop that was running when the
  // dialog was asked to show. The stand-in acts once the dialog's own loop runs and the dialog
  // is on screen: showing may already handle queued calls, and an End() before that loop starts
  // would be lost. A timer looks for that moment; idle time is not sure to come.
  StandIn* stand_in_due = nullptr;
  // Recorded by RunModal before ShowModal starts. While GetActive() still returns this loop, the
  // dialog's own modal loop has not begun.
  wxEventLoopBase* outer_loop = nullptr;
  std::unique_ptr<wxTimer> stand_in_timer;
  // Runs on every timer tick and returns early until three things hold: an object is due, a loop
  // other than outer_loop is active, and the dialog is on screen.
  void OnStandInTimer() {
    if (!stand_in_due || wxEventLoopBase::GetActive() == outer_loop || !window->IsShownOnScreen()) return;
    stand_in_timer->Stop();
    StandIn* stand_in = stand_in_due;
    // Cleared before Shown runs, so a tick that comes while Shown is still working cannot call it
    // a second time.
    stand_in_due = nullptr;
    stand_in->Shown(front);
  }
  // Builds the command event the control itself would send and processes it on the control's
  // handler. It then travels up to the dialog's bindings and reaches Command like a real click.
  void SendCommand(int id, wxEventType type, int value) {
    wxCommandEvent event(type, id);
    event.SetEventObject(Control(id));
    event.SetInt(value);
    Control(id)->GetEventHandler()->ProcessEvent(event);
  }
};

// Places one control at the pixel position and size it is given. The kind chooses the wx class,
// and all kinds record their id, kind and length limit in the same way.
void WxWindow::Add(const ControlSpec& spec, wxPoint pos, wxSize size) {
  const wxString text = ToWx(spec.text);
  wxWindow* control = nullptr;
  switch (spec.kind) {
    case ControlKind::kButton:
    case ControlKind::kDefaultButton: {
      auto* button = new wxButton(window, spec.id, text, pos, size);
      // Every button of a table may be drawn as a default one; the first takes the Enter key.
      if (spec.kind == ControlKind::kDefaultButton && !has_default) {
        button->SetDefault();
        has_default = true;
      }
      control = button;
      break;
    }
    case ControlKind::kStaticText:
      control = new wxStaticText(window, spec.id, text, pos, size, wxST_NO_AUTORESIZE);
      break;
    case ControlKind::kBitmap:
    case ControlKind::kIcon: {
      wxBitmap picture;
      // Icons are scaled to the control's size, while bitmaps keep their own size.
      LoadPicture(spec.text, picture, spec.kind == ControlKind::kIcon ? size : wxDefaultSize);
      // When the picture failed to load, the control still takes the table's size and stays empty.
      control = new wxStaticBitmap(window, spec.id, picture, pos, picture.IsOk() ? picture.GetSize() : size);
      break;
    }
    case ControlKind::kGroupBox:
      control = new wxStaticBox(window, spec.id, text, pos, size);
      break;
    case ControlKind::kEdit:
    case ControlKind::kMultiLineEdit: {
      const bool multi = spec.kind == ControlKind::kMultiLineEdit;
      auto* edit = new wxTextCtrl(window, spec.id, text, pos, size, multi ? wxTE_MULTILINE : 0);
      if (spec.max_length > 0 && !multi) edit->SetMaxLength(spec.max_length);
      if (spec.max_length > 0 && multi) {
        // Multi-line edits of this toolkit take no limit of their own: cut what goes past it.
        const size_t limit = spec.max_length;
        // ChangeValue sends no text event, so the trimming does not call itself again. For a limit
        // of 10, pasting 15 characters keeps the first 10 and puts the caret at the end.
        edit->Bind(wxEVT_TEXT, [edit, limit](wxCommandEvent&) {
          if (edit->GetValue().length() > limit) {
            edit->ChangeValue(edit->GetValue().Left(limit));
            edit->SetInsertionPointEnd();
          }
        });
      }
      control = edit;
      break;
    }
    case ControlKind::kComboBox:
      // Combo box entries are kept sorted, so an entry's index may differ from the order in which
      // it was added.
      control = new wxComboBox(window, spec.id, text, pos, size, 0, nullptr, wxCB_DROPDOWN | wxCB_SORT);
      break;
    case ControlKind::kDropDownList:
      control = new wxChoice(window, spec.id, pos, size);
      break;
    case ControlKind::kListBox:
      control = new wxListBox(window, spec.id, pos, size, 0, nullptr, wxLB_SINGLE | wxLB_NEEDED_SB);
      break;
    case ControlKind::kCheckBox:
      control = new wxCheckBox(window, spec.id, text, pos, size);
      break;
    case ControlKind::kRadioButton:
      // A control with starts_group opens a new radio group, and the buttons after it join that
      // group.
      control = new wxRadioButton(window, spec.id, text, pos, size, spec.starts_group ? wxRB_GROUP : 0);
      break;
    case ControlKind::kProgressBar:
      // A progress bar counts 0 to 100 and a track bar 0 to 100 until SetRange changes them.
      control = new wxGauge(window, spec.id, 100, pos, size);
      break;
    case ControlKind::kTrackBar:
      control = new wxSlider(window, spec.id, 0, 0, 100, pos, size, wxSL_HORIZONTAL | wxSL_AUTOTICKS);
      break;
    case ControlKind::kReportList:
      control = new wxListCtrl(window, spec.id, pos, size,
                               wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_SORT_HEADER | wxBORDER_SUNKEN);
      break;
  }
  assert(controls.count(spec.id) == 0 && "two controls with one id");
  controls[spec.id] = control;
  kinds[spec.id] = spec.kind;
  // Any kind with a positive max_length is recorded, and SetText trims to it.
  if (spec.max_length > 0) limits[spec.id] = spec.max_length;
}

// Sizes are given in dialog units, which follow the dialog's font. ConvertDialogToPixels turns
// them into pixels, for the client area as well as for each control's position and size.
WxWindow::WxWindow(const DialogSpec& spec, WxWindow* owner, Dialog& front) : front(front) {
  window = new wxDialog(owner ? owner->window : nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                        wxDEFAULT_DIALOG_STYLE);
  window->SetClientSize(window->ConvertDialogToPixels(wxSize(spec.width, spec.height)));
  wxBitmap icon;
  if (LoadPicture(spec.icon_file, icon)) {
    wxIcon caption_icon;
    caption_icon.CopyFromBitmap(icon);
    window->SetIcon(caption_icon);
  }
  for (const ControlSpec& control : spec.controls) {
    // A control whose width or height is not positive gets the toolkit's default size.
    const bool sized = control.rect.width > 0 && control.rect.height > 0;
    Add(control, window->ConvertDialogToPixels(wxPoint(control.rect.x, control.rect.y)),
        sized ? window->ConvertDialogToPixels(wxSize(control.rect.width, control.rect.height)) : wxDefaultSize);
  }
  const auto command = [this](wxCommandEvent& event) { Command(event); };
  // The command events of child controls travel up to the dialog, so one binding per event type
  // covers every control.
  window->Bind(wxEVT_BUTTON, command);
  window->Bind(wxEVT_CHECKBOX, command);
  window->Bind(wxEVT_RADIOBUTTON, command);
  window->Bind(wxEVT_SLIDER, command);
  window->Bind(wxEVT_COMBOBOX, command);
  window->Bind(wxEVT_CHOICE, command);
  window->Bind(wxEVT_LISTBOX, command);
  // Escape closes a dialog. The toolkit gives it only to a button with its own cancel id, and
  // the tables keep the ids the dialogs always had.
  window->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
      window->Close();
    else
      event.Skip();
  });
  // The close event is handled here and not passed on, so the wxDialog is never destroyed by
  // closing. Without an OnClose action, closing ends a modal run with 0.
  window->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (on_close) {
      const std::function<void()> action = on_close;
      action();
    } else {
      End(0);
    }
  });
}

WxWindow::~WxWindow() {
  // The timer sends its ticks to window, so it goes before the window does.
  stand_in_timer.reset();
  delete window;
}

void WxWindow::OnCommand(int id, std::function<void()> action) {
  commands[id] = std::move(action);
}

void WxWindow::OnClose(std::function<void()> action) {
  on_close = std::move(action);
}

// The object is due on every run. The timer is created and bound once and then restarted each
// time, checking every 5 milliseconds.
int WxWindow::RunModal(StandIn* stand_in) {
  stand_in_due = stand_in;
  // Read before ShowModal, while the caller's loop is still the active one.
  outer_loop = wxEventLoopBase::GetActive();
  if (stand_in_due) {
    if (!stand_in_timer) {
      stand_in_timer = std::make_unique<wxTimer>(window);
      window->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnStandInTimer(); });
    }
    stand_in_timer->Start(5);
  }
  window->CentreOnParent();
  // Returns the value passed to End, or 0 when the dialog was closed without an OnClose action.
  return window->ShowModal();
}

// Returns straight away. Pump makes sure the dialog is painted before the caller carries on
// working.
void WxWindow::ShowModeless() {
  window->CentreOnParent();
  window->Show();
  Pump();
}

void WxWindow::Pump() {
  // SafeYieldFor disables every window except this one and processes only UI events. Paint events
  // are therefore handled, while timers and sockets wait.
  window->Update();
  // Every other window waits meanwhile; this one stays enabled, so it is not painted greyed.
  wxTheApp->SafeYieldFor(window, wxEVT_CATEGORY_UI);
  window->Update();
}

void WxWindow::End(int result) {
  // Has an effect only while a modal run is going on. It does nothing for a modeless dialog.
  if (window->IsModal()) window->EndModal(result);
}

void WxWindow::SetCaption(const std::string& text) {
  window->SetTitle(ToWx(text));
}

std::string WxWindow::GetCaption() const {
  return FromWx(window->GetTitle());
}

// Edits use ChangeValue, which sends no text event. For example, with a limit of 5, "abcdefg" is
// shown as "abcde". Controls other than edits and combo boxes get the text as their label.
void WxWindow::SetText(int id, const std::string& text) {
  wxWindow* control = Control(id);
  if (auto* edit = dynamic_cast<wxTextCtrl*>(control)) {
    // The toolkit refuses a whole text longer than the limit; the limit keeps its beginning.
    const auto limit = limits.find(id);
    edit->ChangeValue(limit == limits.end() ? ToWx(text) : ToWx(text).Left(limit->second));
  } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
    combo->SetValue(ToWx(text));
  } else {
    control->SetLabel(ToWx(text));
  }
}

// A limit of 0 means no limit. The cut is made on the toolkit's characters, before the text is
// converted back to Windows-1252.
std::string WxWindow::GetText(int id, size_t limit) const {
  wxWindow* control = Control(id);
  wxString text;
  if (auto* edit = dynamic_cast<wxTextCtrl*>(control)) {
    text = edit->GetValue();
  } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
    text = combo->GetValue();
  } else {
    text = control->GetLabel();
  }
  if (limit > 0 && text.length() > limit) text.Truncate(limit);
  return FromWx(text);
}

void WxWindow::SetTextColour(int id, Colour colour) {
  Control(id)->SetForegroundColour(ToColour(colour));
  Control(id)->Refresh();
}

void WxWindow::SetRange(int id, int min, int max) {
  if (auto* slider = dynamic_cast<wxSlider*>(Control(id))) {
    slider->SetRange(min, max);
    return;
  }
  // A wxGauge always starts at 0, so only the maximum is passed on.
  assert(min == 0 && "a progress bar counts from 0");
  As<wxGauge>(id)->SetRange(max);
}

// Slider first, otherwise the control must be a progress bar.
void WxWindow::SetValue(int id, int value) {
  if (auto* slider = dynamic_cast<wxSlider*>(Control(id))) {
    slider->SetValue(value);
    return;
  }
  As<wxGauge>(id)->SetValue(value);
}

int WxWindow::GetValue(int id) const {
  if (auto* slider = dynamic_cast<wxSlider*>(Control(id))) return slider->GetValue();
  return As<wxGauge>(id)->GetValue();
}

// Radio buttons and check boxes are both accepted here, and any other control fails As.
void WxWindow::SetChecked(int id, bool checked) {
  if (auto* radio = dynamic_cast<wxRadioButton*>(Control(id))) {
    radio->SetValue(checked);
    return;
  }
  As<wxCheckBox>(id)->SetValue(checked);
}

bool WxWindow::IsChecked(int id) const {
  if (auto* radio = dynamic_cast<wxRadioButton*>(Control(id))) return radio->GetValue();
  return As<wxCheckBox>(id)->GetValue();
}

void WxWindow::ClearItems(int id) {
  Items(id)->Clear();
}

void WxWindow::AddItem(int id, const std::string& text) {
  Items(id)->Append(ToWx(text));
}

// The index may equal the count, which appends the entry.
void WxWindow::InsertItem(int id, int index, const std::string& text) {
  wxItemContainer* items = Items(id);
  assert(index >= 0 && static_cast<unsigned>(index) <= items->GetCount() && "no such place in the list");
  items->Insert(ToWx(text), static_cast<unsigned>(index));
}

void WxWindow::RemoveItem(int id, int index) {
  wxItemContainer* items = Items(id);
  assert(index >= 0 && static_cast<unsigned>(index) < items->GetCount() && "no such entry in the list");
  items->Delete(static_cast<unsigned>(index));
}

int WxWindow::ItemCount(int id) const {
  return static_cast<int>(Items(id)->GetCount());
}

std::string WxWindow::GetItem(int id, int index) const {
  return FromWx(Items(id)->GetString(static_cast<unsigned>(index)));
}

int WxWindow::GetSelection(int id) const {
  const int selection = Items(id)->GetSelection();
  // Returns -1 when nothing is selected, independent of the toolkit's value for none.
  return selection == wxNOT_FOUND ? -1 : selection;
}

void WxWindow::SetSelection(int id, int index) {
  wxItemContainer* items = Items(id);
  // An index outside the list clears the selection: for example -1, or 3 on a list of three
  // entries.
  if (index < 0 || static_cast<unsigned>(index) >= items->GetCount()) {
    // A list box keeps its selection on wxNOT_FOUND; clearing it takes deselecting the line.
    if (auto* list = dynamic_cast<wxListBox*>(items); list && list->GetSelection() != wxNOT_FOUND)
      list->Deselect(list->GetSelection());
    else
      items->SetSelection(wxNOT_FOUND);
    return;
  }
  items->SetSelection(index);
}

void WxWindow::AddColumn(int id, const std::string& title, int width) {
  auto* list = As<wxListCtrl>(id);
  list->AppendColumn(ToWx(title), wxLIST_FORMAT_LEFT, width);
}

void WxWindow::ClearRows(int id) {
  As<wxListCtrl>(id)->DeleteAllItems();
}

// The first cell creates the row at the end of the list and the remaining cells fill its later
// columns. An empty vector adds nothing.
void WxWindow::AddRow(int id, const std::vector<std::string>& cells) {
  if (cells.empty()) return;
  auto* list = As<wxListCtrl>(id);
  const long row = list->InsertItem(list->GetItemCount(), ToWx(cells[0]));
  for (size_t column = 1; column < cells.size(); ++column)
    list->SetItem(row, static_cast<int>(column), ToWx(cells[column]));
}

int WxWindow::RowCount(int id) const {
  return As<wxListCtrl>(id)->GetItemCount();
}

// The row and column are passed unchecked.
std::string WxWindow::GetCell(int id, int row, int column) const {
  return FromWx(As<wxListCtrl>(id)->GetItemText(row, column));
}

bool WxWindow::SetImage(int id, const std::string& file) {
  auto* control = As<wxStaticBitmap>(id);
  wxBitmap picture;
  if (!LoadPicture(file, picture)) {
    // On failure the old picture is removed, not kept.
    control->SetBitmap(wxNullBitmap);
    return false;
  }
  control->SetBitmap(picture);
  // The control takes the picture's size, which may differ from its table size.
  control->SetSize(picture.GetSize());
  return true;
}

void WxWindow::Show(int id, bool shown) {
  Control(id)->Show(shown);
}

bool WxWindow::IsShown(int id) const {
  return Control(id)->IsShown();
}

void WxWindow::Enable(int id, bool enabled) {
  Control(id)->Enable(enabled);
}

bool WxWindow::IsEnabled(int id) const {
  return Control(id)->IsEnabled();
}

void WxWindow::SetFocus(int id) {
  // Asked for before the dialog shows, the focus is kept for it: the toolkit gives it to the
  // first control only when none was given.
  Control(id)->SetFocus();
}

// Compares against the focus of the whole application, so the answer is false while another window
// holds the focus.
bool WxWindow::HasFocus(int id) const {
  return wxWindow::FindFocus() == Control(id);
}

bool WxWindow::Has(int id) const {
  return controls.count(id) != 0;
}

// Pixels relative to the dialog, the same units that Move takes.
Rect WxWindow::GetRect(int id) const {
  const wxRect rect = Control(id)->GetRect();
  return {rect.x, rect.y, rect.width, rect.height};
}

void WxWindow::Move(int id, const Rect& pixels) {
  Control(id)->SetSize(pixels.x, pixels.y, pixels.width, pixels.height);
}

void WxWindow::GetSize(int& width, int& height) const {
  // Zeroed first. The size returned is the outer size of the window, frame included.
  width = height = 0;
  window->GetSize(&width, &height);
}

void WxWindow::SetSize(int width, int height) {
  window->SetSize(width, height);
}

// Unlike the table given to the constructor, the position and size are used as pixels, with no
// conversion from dialog units.
void WxWindow::AddControl(const ControlSpec& pixels) {
  Add(pixels, wxPoint(pixels.rect.x, pixels.rect.y), wxSize(pixels.rect.width, pixels.rect.height));
}

// Works whether or not the control is enabled. An id missing from kinds makes at() throw
// std::out_of_range.
void WxWindow::Press(int id) {
  switch (kinds.at(id)) {
    case ControlKind::kCheckBox:
      // A check box is toggled and then reports its new state: 1 when checked, 0 when not.
      SetChecked(id, !IsChecked(id));
      SendCommand(id, wxEVT_CHECKBOX, IsChecked(id) ? 1 : 0);
      break;
    case ControlKind::kRadioButton:
      SetChecked(id, true);
      SendCommand(id, wxEVT_RADIOBUTTON, 1);
      break;
    default:
      SendCommand(id, wxEVT_BUTTON, 0);
      break;
  }
}

void WxWindow::Slide(int id, int value) {
  SetValue(id, value);
  // Reports the value read back from the control, not the value that was asked for.
  SendCommand(id, wxEVT_SLIDER, GetValue(id));
}

void WxWindow::Choose(int id, int index) {
  SetSelection(id, index);
  // List boxes and combo boxes raise their own events; any other kind raises a choice event. The
  // event carries the resulting selection, which is -1 when it was cleared.
  const wxEventType type = kinds.at(id) == ControlKind::kListBox    ? wxEVT_LISTBOX
                           : kinds.at(id) == ControlKind::kComboBox ? wxEVT_COMBOBOX
                                                                    : wxEVT_CHOICE;
  SendCommand(id, type, GetSelection(id));
}

// Goes through the close event, so it runs the OnClose action or ends the modal run with 0.
void WxWindow::Close() {
  window->Close();
}

// Builds the key event a real Escape press produces and processes it, so it reaches the same
// char-hook handler, which closes the dialog.
void WxWindow::PressEscape() {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = WXK_ESCAPE;
  key.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(key);
}

// The window of an owner dialog, null for none.
wxWindow* OwnerWindow(toolkit::Window* owner) {
  // Every Window handed out by this toolkit is a WxWindow, which makes the downcast hold.
  return owner ? static_cast<WxWindow*>(owner)->window : nullptr;
}

class WxToolkit : public toolkit::Toolkit {
 public:
  bool Start() override { return StartToolkit(); }
  void Shutdown() override { ShutdownToolkit(); }
  std::unique_ptr<toolkit::Window> CreateDialogWindow(const DialogSpec& spec, toolkit::Window* owner,
                                                      Dialog& front) override {
    // The owner's downcast rests on the same reasoning as OwnerWindow.
    return std::make_unique<WxWindow>(spec, static_cast<WxWindow*>(owner), front);
  }
  Answer ShowMessage(const char* caption, const char* text, Icon icon, Buttons buttons,
                     toolkit::Window* owner) override;
  std::optional<std::string> AskOpenFile(const OpenFileRequest& request, toolkit::Window* owner) override;
  void Beep() override { wxBell(); }
};

Answer WxToolkit::ShowMessage(const char* caption, const char* text, Icon icon, Buttons buttons,
                              toolkit::Window* owner) {
  // Any button set other than kOk shows Yes and No.
  long style = buttons == Buttons::kOk ? wxOK : wxYES_NO;
  style |= icon == Icon::kError ? wxICON_ERROR : icon == Icon::kWarning ? wxICON_WARNING : wxICON_INFORMATION;
  wxMessageDialog box(OwnerWindow(owner), ToWx(text), ToWx(caption), style);
  switch (box.ShowModal()) {
    case wxID_YES:
      return Answer::kYes;
    case wxID_NO:
      return Answer::kNo;
    // A box that offers only OK, or one dismissed by other means, answers kOk.
    default:
      return Answer::kOk;
  }
}

std::optional<std::string> WxToolkit::AskOpenFile(const OpenFileRequest& request, toolkit::Window* owner) {
  wxString wildcard;
  for (const FileFilter& filter : request.filters) {
    // Builds the toolkit's "name|patterns" pairs. For example, filters {"Pictures", "*.bmp"} and
    // {"All", "*.*"} give "Pictures|*.bmp|All|*.*".
    if (!wildcard.empty()) wildcard += '|';
    wildcard += ToWx(filter.name) + '|' + ToWx(filter.patterns);
  }
  // Without wxFD_CHANGE_DIR the working folder stays where it was.
  wxFileDialog box(OwnerWindow(owner), ToWx(request.caption), wxString(request.folder.c_str(), *wxConvFileName),
                   wxString(), wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  // An out-of-range filter index is ignored, and the toolkit's first filter stays selected.
  if (request.filter < request.filters.size()) box.SetFilterIndex(static_cast<int>(request.filter));
  // Cancelling answers nullopt.
  if (box.ShowModal() != wxID_OK) return std::nullopt;
  // The path is returned in the system's file-name encoding, not converted to game text.
  return std::string(box.GetPath().fn_str());
}

}  // namespace

}  // namespace platform::dialogs

// The single toolkit is built on the first call and lives until the process exits. Any version
// other than kVersion gets null.
CUBRIX_PLUGIN_EXPORT platform::dialogs::toolkit::Toolkit* CubrixDialogsToolkit(int version) {
  static platform::dialogs::WxToolkit toolkit;
  return version == platform::dialogs::toolkit::kVersion ? &toolkit : nullptr;
}
