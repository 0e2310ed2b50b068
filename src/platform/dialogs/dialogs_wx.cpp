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
#include "platform/fs/fs.h"
#include "platform/text/cp1252.h"

namespace platform::dialogs {

namespace {

struct Toolkit {
  bool started = false;
  bool failed = false;
  StandIn* stand_in = nullptr;
};

Toolkit& State() {
  static Toolkit toolkit;
  return toolkit;
}

class DialogsApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// The game's Windows-1252 text and the toolkit's Unicode. Line breaks and tabs are kept (the
// conversion of single lines drops control characters).
std::string FromGameText(const std::string& text, bool to_utf8) {
  std::string out;
  size_t start = 0;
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

wxColour ToColour(Colour colour) {
  return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// |fit|, when given, is the size the picture is scaled to.
bool LoadPicture(const std::string& file, wxBitmap& out, wxSize fit = wxDefaultSize) {
  if (file.empty()) return false;
  const wxLogNull quiet;  // a missing picture is the caller's to report
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(fs::ResolvePath(file).string()))) return false;
  if (fit.x > 0 && fit.y > 0) image.Rescale(fit.x, fit.y, wxIMAGE_QUALITY_HIGH);
  out = wxBitmap(image);
  return out.IsOk();
}

}  // namespace

bool Start() {
  Toolkit& state = State();
  if (state.started) return true;
  if (state.failed) return false;
  // The desktop toolkit sets the process's locale from the environment; the game reads and
  // writes numbers with a point whatever the player's language.
  const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
  // Dialogs draw without OpenGL; left alone, the toolkit would bring up the GL driver (on a
  // software renderer, a good part of the time before the first dialog shows) just to look.
  setenv("GDK_GL", "disable", 0);
  wxApp::SetInstance(new DialogsApp);
  static int argc = 1;
  static char name[] = "cubrix";
  static char* argv[] = {name, nullptr};
  if (!wxEntryStart(argc, argv)) {
    state.failed = true;
    std::setlocale(LC_NUMERIC, numeric.c_str());
    return false;
  }
  wxTheApp->CallOnInit();
  // The toolkit's own complaints go to standard error, never into boxes of their own.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxInitAllImageHandlers();
  std::setlocale(LC_NUMERIC, numeric.c_str());
  state.started = true;
  return true;
}

void Shutdown() {
  Toolkit& state = State();
  if (!state.started) return;
  wxEntryCleanup();
  state.started = false;
  state.failed = true;
}

void SetStandIn(StandIn* stand_in) {
  State().stand_in = stand_in;
}

struct Dialog::Impl {
  Dialog* self = nullptr;
  std::string name;
  wxDialog* window = nullptr;
  std::map<int, wxWindow*> controls;
  std::map<int, ControlKind> kinds;
  std::map<int, size_t> limits;  // edits with a length limit
  std::map<int, std::function<void()>> commands;
  std::function<void()> on_close;
  bool has_default = false;

  static wxWindow* WindowOf(Dialog* dialog) { return dialog && dialog->valid() ? dialog->impl_->window : nullptr; }

  wxWindow* Control(int id) const {
    const auto found = controls.find(id);
    assert(found != controls.end() && "no control with this id in the dialog");
    return found->second;
  }
  // Combo boxes, drop-down lists and list boxes.
  wxItemContainer* Items(int id) const {
    auto* items = dynamic_cast<wxItemContainer*>(Control(id));
    assert(items && "the control holds no list of entries");
    return items;
  }
  template <typename T>
  T* As(int id) const {
    T* control = dynamic_cast<T*>(Control(id));
    assert(control && "the control is not of the kind this call needs");
    return control;
  }

  void Add(const ControlSpec& spec, wxPoint pos, wxSize size);
  void Command(wxCommandEvent& event) {
    const auto found = commands.find(event.GetId());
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
  wxEventLoopBase* outer_loop = nullptr;
  std::unique_ptr<wxTimer> stand_in_timer;
  void OnStandInTimer() {
    if (!stand_in_due || wxEventLoopBase::GetActive() == outer_loop || !window->IsShownOnScreen()) return;
    stand_in_timer->Stop();
    StandIn* stand_in = stand_in_due;
    stand_in_due = nullptr;
    stand_in->Shown(*self);
  }
  void SendCommand(int id, wxEventType type, int value) {
    wxCommandEvent event(type, id);
    event.SetEventObject(Control(id));
    event.SetInt(value);
    Control(id)->GetEventHandler()->ProcessEvent(event);
  }
};

void Dialog::Impl::Add(const ControlSpec& spec, wxPoint pos, wxSize size) {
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
      LoadPicture(spec.text, picture, spec.kind == ControlKind::kIcon ? size : wxDefaultSize);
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
      control = new wxRadioButton(window, spec.id, text, pos, size, spec.starts_group ? wxRB_GROUP : 0);
      break;
    case ControlKind::kProgressBar:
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
  if (spec.max_length > 0) limits[spec.id] = spec.max_length;
}

Dialog::Dialog(const DialogSpec& spec, Dialog* owner) : impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->name = spec.name;
  if (!Start()) return;
  wxDialog* window = new wxDialog(Impl::WindowOf(owner), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxDEFAULT_DIALOG_STYLE);
  impl_->window = window;
  window->SetClientSize(window->ConvertDialogToPixels(wxSize(spec.width, spec.height)));
  wxBitmap icon;
  if (LoadPicture(spec.icon_file, icon)) {
    wxIcon caption_icon;
    caption_icon.CopyFromBitmap(icon);
    window->SetIcon(caption_icon);
  }
  for (const ControlSpec& control : spec.controls) {
    const bool sized = control.rect.width > 0 && control.rect.height > 0;
    impl_->Add(control, window->ConvertDialogToPixels(wxPoint(control.rect.x, control.rect.y)),
               sized ? window->ConvertDialogToPixels(wxSize(control.rect.width, control.rect.height)) : wxDefaultSize);
  }
  Impl* impl = impl_.get();
  const auto command = [impl](wxCommandEvent& event) { impl->Command(event); };
  window->Bind(wxEVT_BUTTON, command);
  window->Bind(wxEVT_CHECKBOX, command);
  window->Bind(wxEVT_RADIOBUTTON, command);
  window->Bind(wxEVT_SLIDER, command);
  window->Bind(wxEVT_COMBOBOX, command);
  window->Bind(wxEVT_CHOICE, command);
  window->Bind(wxEVT_LISTBOX, command);
  // Escape closes a dialog. The toolkit gives it only to a button with its own cancel id, and
  // the tables keep the ids the dialogs always had.
  window->Bind(wxEVT_CHAR_HOOK, [window](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
      window->Close();
    else
      event.Skip();
  });
  window->Bind(wxEVT_CLOSE_WINDOW, [impl](wxCloseEvent&) {
    if (impl->on_close) {
      const std::function<void()> action = impl->on_close;
      action();
    } else {
      impl->self->End(0);
    }
  });
}

Dialog::~Dialog() {
  impl_->stand_in_timer.reset();
  if (impl_->window) delete impl_->window;
}

bool Dialog::valid() const {
  return impl_->window != nullptr;
}

const char* Dialog::name() const {
  return impl_->name.c_str();
}

void Dialog::OnCommand(int id, std::function<void()> action) {
  impl_->commands[id] = std::move(action);
}

void Dialog::OnClose(std::function<void()> action) {
  impl_->on_close = std::move(action);
}

int Dialog::RunModal() {
  if (!valid()) return 0;
  impl_->stand_in_due = State().stand_in;
  impl_->outer_loop = wxEventLoopBase::GetActive();
  if (impl_->stand_in_due) {
    if (!impl_->stand_in_timer) {
      impl_->stand_in_timer = std::make_unique<wxTimer>(impl_->window);
      Impl* impl = impl_.get();
      impl_->window->Bind(wxEVT_TIMER, [impl](wxTimerEvent&) { impl->OnStandInTimer(); });
    }
    impl_->stand_in_timer->Start(5);
  }
  impl_->window->CentreOnParent();
  return impl_->window->ShowModal();
}

void Dialog::ShowModeless() {
  if (!valid()) return;
  impl_->window->CentreOnParent();
  impl_->window->Show();
  Pump();
  if (StandIn* stand_in = State().stand_in) stand_in->Shown(*this);
}

void Dialog::Pump() {
  if (!valid()) return;
  impl_->window->Update();
  // Every other window waits meanwhile; this one stays enabled, so it is not painted greyed.
  wxTheApp->SafeYieldFor(impl_->window, wxEVT_CATEGORY_UI);
  impl_->window->Update();
}

void Dialog::End(int result) {
  if (valid() && impl_->window->IsModal()) impl_->window->EndModal(result);
}

void Dialog::SetCaption(const std::string& text) {
  if (valid()) impl_->window->SetTitle(ToWx(text));
}

std::string Dialog::GetCaption() const {
  return valid() ? FromWx(impl_->window->GetTitle()) : std::string();
}

void Dialog::SetText(int id, const std::string& text) {
  if (!valid()) return;
  wxWindow* control = impl_->Control(id);
  if (auto* edit = dynamic_cast<wxTextCtrl*>(control)) {
    // The toolkit refuses a whole text longer than the limit; the limit keeps its beginning.
    const auto limit = impl_->limits.find(id);
    edit->ChangeValue(limit == impl_->limits.end() ? ToWx(text) : ToWx(text).Left(limit->second));
  } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
    combo->SetValue(ToWx(text));
  } else {
    control->SetLabel(ToWx(text));
  }
}

std::string Dialog::GetText(int id, size_t limit) const {
  if (!valid()) return {};
  wxWindow* control = impl_->Control(id);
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

void Dialog::SetTextColour(int id, Colour colour) {
  if (!valid()) return;
  impl_->Control(id)->SetForegroundColour(ToColour(colour));
  impl_->Control(id)->Refresh();
}

void Dialog::SetRange(int id, int min, int max) {
  if (!valid()) return;
  if (auto* slider = dynamic_cast<wxSlider*>(impl_->Control(id))) {
    slider->SetRange(min, max);
    return;
  }
  assert(min == 0 && "a progress bar counts from 0");
  impl_->As<wxGauge>(id)->SetRange(max);
}

void Dialog::SetValue(int id, int value) {
  if (!valid()) return;
  if (auto* slider = dynamic_cast<wxSlider*>(impl_->Control(id))) {
    slider->SetValue(value);
    return;
  }
  impl_->As<wxGauge>(id)->SetValue(value);
}

int Dialog::GetValue(int id) const {
  if (!valid()) return 0;
  if (auto* slider = dynamic_cast<wxSlider*>(impl_->Control(id))) return slider->GetValue();
  return impl_->As<wxGauge>(id)->GetValue();
}

void Dialog::SetChecked(int id, bool checked) {
  if (!valid()) return;
  if (auto* radio = dynamic_cast<wxRadioButton*>(impl_->Control(id))) {
    radio->SetValue(checked);
    return;
  }
  impl_->As<wxCheckBox>(id)->SetValue(checked);
}

bool Dialog::IsChecked(int id) const {
  if (!valid()) return false;
  if (auto* radio = dynamic_cast<wxRadioButton*>(impl_->Control(id))) return radio->GetValue();
  return impl_->As<wxCheckBox>(id)->GetValue();
}

void Dialog::ClearItems(int id) {
  if (valid()) impl_->Items(id)->Clear();
}

void Dialog::AddItem(int id, const std::string& text) {
  if (valid()) impl_->Items(id)->Append(ToWx(text));
}

void Dialog::InsertItem(int id, int index, const std::string& text) {
  if (!valid()) return;
  wxItemContainer* items = impl_->Items(id);
  assert(index >= 0 && static_cast<unsigned>(index) <= items->GetCount() && "no such place in the list");
  items->Insert(ToWx(text), static_cast<unsigned>(index));
}

void Dialog::RemoveItem(int id, int index) {
  if (!valid()) return;
  wxItemContainer* items = impl_->Items(id);
  assert(index >= 0 && static_cast<unsigned>(index) < items->GetCount() && "no such entry in the list");
  items->Delete(static_cast<unsigned>(index));
}

int Dialog::ItemCount(int id) const {
  return valid() ? static_cast<int>(impl_->Items(id)->GetCount()) : 0;
}

std::string Dialog::GetItem(int id, int index) const {
  return valid() ? FromWx(impl_->Items(id)->GetString(static_cast<unsigned>(index))) : std::string();
}

int Dialog::GetSelection(int id) const {
  if (!valid()) return -1;
  const int selection = impl_->Items(id)->GetSelection();
  return selection == wxNOT_FOUND ? -1 : selection;
}

void Dialog::SetSelection(int id, int index) {
  if (!valid()) return;
  wxItemContainer* items = impl_->Items(id);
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

void Dialog::AddColumn(int id, const std::string& title, int width) {
  if (!valid()) return;
  auto* list = impl_->As<wxListCtrl>(id);
  list->AppendColumn(ToWx(title), wxLIST_FORMAT_LEFT, width);
}

void Dialog::ClearRows(int id) {
  if (valid()) impl_->As<wxListCtrl>(id)->DeleteAllItems();
}

void Dialog::AddRow(int id, const std::vector<std::string>& cells) {
  if (!valid() || cells.empty()) return;
  auto* list = impl_->As<wxListCtrl>(id);
  const long row = list->InsertItem(list->GetItemCount(), ToWx(cells[0]));
  for (size_t column = 1; column < cells.size(); ++column)
    list->SetItem(row, static_cast<int>(column), ToWx(cells[column]));
}

int Dialog::RowCount(int id) const {
  return valid() ? impl_->As<wxListCtrl>(id)->GetItemCount() : 0;
}

std::string Dialog::GetCell(int id, int row, int column) const {
  return valid() ? FromWx(impl_->As<wxListCtrl>(id)->GetItemText(row, column)) : std::string();
}

bool Dialog::SetImage(int id, const std::string& file) {
  if (!valid()) return false;
  auto* control = impl_->As<wxStaticBitmap>(id);
  wxBitmap picture;
  if (!LoadPicture(file, picture)) {
    control->SetBitmap(wxNullBitmap);
    return false;
  }
  control->SetBitmap(picture);
  control->SetSize(picture.GetSize());
  return true;
}

void Dialog::Show(int id, bool shown) {
  if (valid()) impl_->Control(id)->Show(shown);
}

bool Dialog::IsShown(int id) const {
  return valid() && impl_->Control(id)->IsShown();
}

void Dialog::Enable(int id, bool enabled) {
  if (valid()) impl_->Control(id)->Enable(enabled);
}

bool Dialog::IsEnabled(int id) const {
  return valid() && impl_->Control(id)->IsEnabled();
}

void Dialog::SetFocus(int id) {
  if (!valid()) return;
  // Asked for before the dialog shows, the focus is kept for it: the toolkit gives it to the
  // first control only when none was given.
  impl_->Control(id)->SetFocus();
}

bool Dialog::HasFocus(int id) const {
  return valid() && wxWindow::FindFocus() == impl_->Control(id);
}

bool Dialog::Has(int id) const {
  return impl_->controls.count(id) != 0;
}

Rect Dialog::GetRect(int id) const {
  if (!valid()) return {};
  const wxRect rect = impl_->Control(id)->GetRect();
  return {rect.x, rect.y, rect.width, rect.height};
}

void Dialog::Move(int id, const Rect& pixels) {
  if (valid()) impl_->Control(id)->SetSize(pixels.x, pixels.y, pixels.width, pixels.height);
}

void Dialog::GetSize(int& width, int& height) const {
  width = height = 0;
  if (valid()) impl_->window->GetSize(&width, &height);
}

void Dialog::SetSize(int width, int height) {
  if (valid()) impl_->window->SetSize(width, height);
}

void Dialog::AddControl(const ControlSpec& pixels) {
  if (!valid()) return;
  impl_->Add(pixels, wxPoint(pixels.rect.x, pixels.rect.y), wxSize(pixels.rect.width, pixels.rect.height));
}

void Dialog::Press(int id) {
  if (!valid()) return;
  switch (impl_->kinds.at(id)) {
    case ControlKind::kCheckBox:
      SetChecked(id, !IsChecked(id));
      impl_->SendCommand(id, wxEVT_CHECKBOX, IsChecked(id) ? 1 : 0);
      break;
    case ControlKind::kRadioButton:
      SetChecked(id, true);
      impl_->SendCommand(id, wxEVT_RADIOBUTTON, 1);
      break;
    default:
      impl_->SendCommand(id, wxEVT_BUTTON, 0);
      break;
  }
}

void Dialog::Slide(int id, int value) {
  if (!valid()) return;
  SetValue(id, value);
  impl_->SendCommand(id, wxEVT_SLIDER, GetValue(id));
}

void Dialog::Choose(int id, int index) {
  if (!valid()) return;
  SetSelection(id, index);
  const wxEventType type = impl_->kinds.at(id) == ControlKind::kListBox    ? wxEVT_LISTBOX
                           : impl_->kinds.at(id) == ControlKind::kComboBox ? wxEVT_COMBOBOX
                                                                           : wxEVT_CHOICE;
  impl_->SendCommand(id, type, GetSelection(id));
}

void Dialog::Close() {
  if (valid()) impl_->window->Close();
}

void Dialog::PressEscape() {
  if (!valid()) return;
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = WXK_ESCAPE;
  key.SetEventObject(impl_->window);
  impl_->window->GetEventHandler()->ProcessEvent(key);
}

Answer ShowMessage(const char* caption, const char* text, Icon icon, Buttons buttons, Dialog* owner) {
  if (StandIn* stand_in = State().stand_in) return stand_in->Message(caption, text, icon, buttons);
  if (!Start()) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return buttons == Buttons::kOk ? Answer::kOk : Answer::kNo;
  }
  long style = buttons == Buttons::kOk ? wxOK : wxYES_NO;
  style |= icon == Icon::kError ? wxICON_ERROR : icon == Icon::kWarning ? wxICON_WARNING : wxICON_INFORMATION;
  wxMessageDialog box(Dialog::Impl::WindowOf(owner), ToWx(text), ToWx(caption), style);
  switch (box.ShowModal()) {
    case wxID_YES:
      return Answer::kYes;
    case wxID_NO:
      return Answer::kNo;
    default:
      return Answer::kOk;
  }
}

std::optional<std::string> AskOpenFile(const OpenFileRequest& request, Dialog* owner) {
  if (StandIn* stand_in = State().stand_in) return stand_in->OpenFile(request);
  if (!Start()) return std::nullopt;
  wxString wildcard;
  for (const FileFilter& filter : request.filters) {
    if (!wildcard.empty()) wildcard += '|';
    wildcard += ToWx(filter.name) + '|' + ToWx(filter.patterns);
  }
  // Without wxFD_CHANGE_DIR the working folder stays where it was.
  wxFileDialog box(Dialog::Impl::WindowOf(owner), ToWx(request.caption),
                   wxString(request.folder.c_str(), *wxConvFileName), wxString(), wildcard,
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (request.filter < request.filters.size()) box.SetFilterIndex(static_cast<int>(request.filter));
  if (box.ShowModal() != wxID_OK) return std::nullopt;
  return std::string(box.GetPath().fn_str());
}

void Beep(Icon icon) {
  if (StandIn* stand_in = State().stand_in) {
    stand_in->Beeped(icon);
    return;
  }
  if (Start()) wxBell();
}

}  // namespace platform::dialogs
