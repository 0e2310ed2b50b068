#include "platform/dialogs/dialogs.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/dialogs/dialogs_toolkit.h"
#include "platform/dynlib/dynlib.h"

namespace platform::dialogs {

namespace {

// Shared by all dialogs. Because tried is set, a failed load is final: the library is not searched
// again and the failure is reported only once.
struct Loader {
  bool tried = false;
  toolkit::Toolkit* toolkit = nullptr;
  // Never closed: the desktop libraries the module brings keep exit handlers of their own.
  DynamicLibrary* module = nullptr;
  std::function<void(const std::string&)> report;
  StandIn* stand_in = nullptr;
};

// Built on first use, so the Loader exists before any dialog or setter touches it, whatever the
// order of static initialization.
Loader& State() {
  static Loader loader;
  return loader;
}

// The module is found where the system finds the program's own libraries: beside the program
// ($ORIGIN on the run path), or in the library folder of an installed game. On Windows the
// system looks in the program's folder first, where the DLL ships.
toolkit::Toolkit* LoadToolkit() {
  Loader& state = State();
  if (state.tried) return state.toolkit;
  state.tried = true;
  const std::string file = "cubrix_dialogs" + std::string(DynamicLibrary::Suffix());
  // On success the module is kept in state.module and never deleted, so its code stays mapped for
  // the rest of the process; on any failure it is deleted below.
  auto* module = new DynamicLibrary;
  std::string why;
  if (!module->OpenProgramLibrary(file)) {
    why = module->error();
  } else if (auto entry = reinterpret_cast<toolkit::Entry>(module->Symbol(toolkit::kEntryName)); !entry) {
    why = "no " + std::string(toolkit::kEntryName) + " in it";
  } else if (toolkit::Toolkit* found = entry(toolkit::kVersion); !found) {
    why = "it belongs to another build of the game";
  } else {
    state.module = module;
    state.toolkit = found;
    return found;
  }
  delete module;
  // The reason goes to standard error and, when set, to the report callback. A report set after
  // the first attempt never hears it, because tried is already true.
  const std::string line = "couldn't load the dialogs (" + file + "): " + why + "; no dialog can be shown";
  std::fprintf(stderr, "cubrix: %s\n", line.c_str());
  if (state.report) state.report(line);
  return nullptr;
}

toolkit::Toolkit* Started() {
  toolkit::Toolkit* toolkit = LoadToolkit();
  // Start() runs on every call here. A toolkit that loads but fails to start counts as absent, so
  // callers get null either way.
  return toolkit && toolkit->Start() ? toolkit : nullptr;
}

toolkit::Window* WindowOf(const Dialog* dialog) {
  return dialog ? dialog->window() : nullptr;
}

}  // namespace

bool Start() {
  return Started() != nullptr;
}

bool ToolkitLoaded() {
  // True only after a successful load; false both before any attempt and after a failed one.
  return State().toolkit != nullptr;
}

void SetLoadFailureReport(std::function<void(const std::string&)> report) {
  State().report = std::move(report);
}

void Shutdown() {
  // Does nothing when the toolkit never loaded; the module itself stays open either way.
  if (toolkit::Toolkit* toolkit = State().toolkit) toolkit->Shutdown();
}

void SetStandIn(StandIn* stand_in) {
  State().stand_in = stand_in;
}

Dialog::Dialog(const DialogSpec& spec, Dialog* owner) : name_(spec.name) {
  // Without a started toolkit, window_ stays null, which makes valid() false and turns every
  // method below into a no-op.
  if (toolkit::Toolkit* toolkit = Started()) window_ = toolkit->CreateDialogWindow(spec, WindowOf(owner), *this);
}

Dialog::~Dialog() = default;

bool Dialog::valid() const {
  return window_ != nullptr;
}

const char* Dialog::name() const {
  return name_.c_str();
}

// Every call below does nothing (or answers "nothing") on a dialog that could not be made.

void Dialog::OnCommand(int id, std::function<void()> action) {
  if (window_) window_->OnCommand(id, std::move(action));
}

void Dialog::OnClose(std::function<void()> action) {
  if (window_) window_->OnClose(std::move(action));
}

int Dialog::RunModal() {
  return window_ ? window_->RunModal(State().stand_in) : 0;
}

void Dialog::ShowModeless() {
  if (!window_) return;
  window_->ShowModeless();
  if (StandIn* stand_in = State().stand_in) stand_in->Shown(*this);
}

void Dialog::Pump() {
  if (window_) window_->Pump();
}

void Dialog::End(int result) {
  if (window_) window_->End(result);
}

void Dialog::SetCaption(const std::string& text) {
  if (window_) window_->SetCaption(text);
}

std::string Dialog::GetCaption() const {
  return window_ ? window_->GetCaption() : std::string();
}

void Dialog::SetText(int id, const std::string& text) {
  if (window_) window_->SetText(id, text);
}

std::string Dialog::GetText(int id, size_t limit) const {
  return window_ ? window_->GetText(id, limit) : std::string();
}

void Dialog::SetTextColour(int id, Colour colour) {
  if (window_) window_->SetTextColour(id, colour);
}

void Dialog::SetRange(int id, int min, int max) {
  if (window_) window_->SetRange(id, min, max);
}

void Dialog::SetValue(int id, int value) {
  if (window_) window_->SetValue(id, value);
}

int Dialog::GetValue(int id) const {
  return window_ ? window_->GetValue(id) : 0;
}

void Dialog::SetChecked(int id, bool checked) {
  if (window_) window_->SetChecked(id, checked);
}

bool Dialog::IsChecked(int id) const {
  return window_ && window_->IsChecked(id);
}

void Dialog::ClearItems(int id) {
  if (window_) window_->ClearItems(id);
}

void Dialog::AddItem(int id, const std::string& text) {
  if (window_) window_->AddItem(id, text);
}

void Dialog::InsertItem(int id, int index, const std::string& text) {
  if (window_) window_->InsertItem(id, index, text);
}

void Dialog::RemoveItem(int id, int index) {
  if (window_) window_->RemoveItem(id, index);
}

int Dialog::ItemCount(int id) const {
  return window_ ? window_->ItemCount(id) : 0;
}

std::string Dialog::GetItem(int id, int index) const {
  return window_ ? window_->GetItem(id, index) : std::string();
}

int Dialog::GetSelection(int id) const {
  // With no window the answer is -1, the value for "no selection".
  return window_ ? window_->GetSelection(id) : -1;
}

void Dialog::SetSelection(int id, int index) {
  if (window_) window_->SetSelection(id, index);
}

void Dialog::AddColumn(int id, const std::string& title, int width) {
  if (window_) window_->AddColumn(id, title, width);
}

void Dialog::ClearRows(int id) {
  if (window_) window_->ClearRows(id);
}

void Dialog::AddRow(int id, const std::vector<std::string>& cells) {
  if (window_) window_->AddRow(id, cells);
}

int Dialog::RowCount(int id) const {
  return window_ ? window_->RowCount(id) : 0;
}

std::string Dialog::GetCell(int id, int row, int column) const {
  return window_ ? window_->GetCell(id, row, column) : std::string();
}

bool Dialog::SetImage(int id, const std::string& file) {
  return window_ && window_->SetImage(id, file);
}

void Dialog::Show(int id, bool shown) {
  if (window_) window_->Show(id, shown);
}

bool Dialog::IsShown(int id) const {
  return window_ && window_->IsShown(id);
}

void Dialog::Enable(int id, bool enabled) {
  if (window_) window_->Enable(id, enabled);
}

bool Dialog::IsEnabled(int id) const {
  return window_ && window_->IsEnabled(id);
}

void Dialog::SetFocus(int id) {
  if (window_) window_->SetFocus(id);
}

bool Dialog::HasFocus(int id) const {
  return window_ && window_->HasFocus(id);
}

bool Dialog::Has(int id) const {
  return window_ && window_->Has(id);
}

Rect Dialog::GetRect(int id) const {
  return window_ ? window_->GetRect(id) : Rect{};
}

void Dialog::Move(int id, const Rect& pixels) {
  if (window_) window_->Move(id, pixels);
}

void Dialog::GetSize(int& width, int& height) const {
  // Both outputs are zeroed first, so they are defined even when there is no window.
  width = height = 0;
  if (window_) window_->GetSize(width, height);
}

void Dialog::SetSize(int width, int height) {
  if (window_) window_->SetSize(width, height);
}

void Dialog::AddControl(const ControlSpec& pixels) {
  if (window_) window_->AddControl(pixels);
}

void Dialog::Press(int id) {
  if (window_) window_->Press(id);
}

void Dialog::Slide(int id, int value) {
  if (window_) window_->Slide(id, value);
}

void Dialog::Choose(int id, int index) {
  if (window_) window_->Choose(id, index);
}

void Dialog::Close() {
  if (window_) window_->Close();
}

void Dialog::PressEscape() {
  if (window_) window_->PressEscape();
}

Answer ShowMessage(const char* caption, const char* text, Icon icon, Buttons buttons, Dialog* owner) {
  if (StandIn* stand_in = State().stand_in) return stand_in->Message(caption, text, icon, buttons);
  if (toolkit::Toolkit* toolkit = Started()) return toolkit->ShowMessage(caption, text, icon, buttons, WindowOf(owner));
  // Fallback when no desktop can be reached: a yes/no question is answered kNo, a plain message
  // kOk.
  std::fprintf(stderr, "%s: %s\n", caption, text);
  return buttons == Buttons::kOk ? Answer::kOk : Answer::kNo;
}

std::optional<std::string> AskOpenFile(const OpenFileRequest& request, Dialog* owner) {
  if (StandIn* stand_in = State().stand_in) return stand_in->OpenFile(request);
  if (toolkit::Toolkit* toolkit = Started()) return toolkit->AskOpenFile(request, WindowOf(owner));
  // Having no desktop reads to the caller the same as a cancel.
  return std::nullopt;
}

void Beep(Icon icon) {
  if (StandIn* stand_in = State().stand_in) {
    stand_in->Beeped(icon);
    return;
  }
  if (toolkit::Toolkit* toolkit = Started()) toolkit->Beep();
}

}  // namespace platform::dialogs
