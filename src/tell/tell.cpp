/*
 * Builds tell's dialogs from constant control tables and runs them nested on one thread. RunTell
 * starts the toolkit and runs the choice dialog. Next records the ticked kind in message_type_ and
 * opens the send dialog over the choice dialog. Finish checks the entries and posts the form while
 * the wait dialog is shown. When the send dialog ends, the choice dialog also ends unless Back
 * returned kBackToChoice. TellDialogs holds only references to the setup and post settings.
 */
#include "tell/tell.h"

#include <array>

#include "platform/dialogs/dialogs.h"

namespace {

using platform::dialogs::ControlKind;
using platform::dialogs::ControlSpec;
using platform::dialogs::Dialog;
using platform::dialogs::DialogSpec;

// ---- the choice dialog

enum ChoiceId : int {
  kCancelChoice = 1027,
  kNext = 1006,
  // Desktops without a window menu get the About item as a button of the dialog.
  kAboutButton = 1028,
};

// The ten kinds: radio ids and icon ids, in the order of the settings' radio1..radio10.
constexpr std::array<int, MailSetup::kKinds> kKindRadios = {1004, 1002, 1003, 1001, 1005, 1010, 1008, 1009, 1007, 1011};
// Index k is the icon beside radio k; RunChoice sets its image from kind_icons[k].
constexpr std::array<int, MailSetup::kKinds> kKindIcons = {1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021};

// Radio texts start empty; RunChoice fills them from kind_labels.
constexpr ControlSpec Radio(int kind, int x, int y) {
  return {ControlKind::kRadioButton, kKindRadios[kind], {x, y, 62, 12}, "", 0, kind == 0};
}
constexpr ControlSpec KindIcon(int kind, int x, int y) {
  return {ControlKind::kIcon, kKindIcons[kind], {x, y, 20, 20}};
}

// Two columns of five kinds, each an icon to the left of its radio.
constexpr std::array kChoiceControls = {
    Radio(0, 49, 8),
    Radio(1, 49, 31),
    Radio(2, 49, 53),
    Radio(3, 49, 76),
    Radio(4, 49, 100),
    Radio(5, 139, 8),
    Radio(6, 139, 31),
    Radio(7, 139, 53),
    Radio(8, 139, 76),
    Radio(9, 139, 98),
    KindIcon(0, 20, 2),
    KindIcon(1, 20, 24),
    KindIcon(2, 20, 47),
    KindIcon(3, 20, 70),
    KindIcon(4, 20, 95),
    KindIcon(5, 112, 2),
    KindIcon(6, 112, 24),
    KindIcon(7, 112, 47),
    KindIcon(8, 112, 70),
    KindIcon(9, 112, 95),
    ControlSpec{ControlKind::kButton, kCancelChoice, {20, 138, 60, 14}},
    ControlSpec{ControlKind::kDefaultButton, kNext, {114, 138, 60, 14}},
    ControlSpec{ControlKind::kButton, kAboutButton, {178, 138, 20, 14}, "?"},
};

// ---- the send dialog

enum SendId : int {
  // It shares its number with kCancelChoice; the two belong to different dialogs.
  kBack = 1027,
  kCancelSend = 2,
  kFinish = 1032,
  kNameLabel = 1037,
  kName = 1035,
  kEmailLabel = 1039,
  kEmail = 1038,
  kToLabel = 1040,
  kTo = 1034,
  kMessage = 1036,
};

// What the send dialog's end means to the choice dialog.
constexpr int kBackToChoice = 1;

// The length given to the three single-line edits, the same cap as the settings' texts.
constexpr int kEntryLength = static_cast<int>(MailSetup::kMaxText);

// The message edit gets no length, so a prepared text is not cut here.
constexpr std::array kSendControls = {
    ControlSpec{ControlKind::kStaticText, kNameLabel, {7, 9, 64, 8}, "Your name:"},
    ControlSpec{ControlKind::kEdit, kName, {72, 7, 107, 12}, "", kEntryLength},
    ControlSpec{ControlKind::kStaticText, kEmailLabel, {7, 27, 64, 8}, "Your e-mail:"},
    ControlSpec{ControlKind::kEdit, kEmail, {72, 25, 107, 12}, "", kEntryLength},
    ControlSpec{ControlKind::kStaticText, kToLabel, {7, 45, 64, 8}, "Recipient e-mail:"},
    ControlSpec{ControlKind::kEdit, kTo, {72, 43, 107, 12}, "", kEntryLength},
    ControlSpec{ControlKind::kMultiLineEdit, kMessage, {7, 67, 172, 104}},
    ControlSpec{ControlKind::kButton, kBack, {7, 180, 50, 14}},
    ControlSpec{ControlKind::kButton, kCancelSend, {69, 180, 50, 14}},
    ControlSpec{ControlKind::kDefaultButton, kFinish, {129, 180, 50, 14}},
};

// The labels' colours (0x00BBGGRR): the player's own fields green, the friend's blue.
constexpr platform::dialogs::Colour kOwnFieldColour = 0x50A000;
constexpr platform::dialogs::Colour kFriendFieldColour = 0xFF0000;

// ---- the wait dialog and the About box

// The icon keeps the text where it is put: the toolkit stretches a dialog's only control over
// the whole dialog.
constexpr int kWaitIcon = 2;
constexpr std::array kWaitControls = {
    ControlSpec{ControlKind::kIcon, kWaitIcon, {8, 10, 20, 20}},
    ControlSpec{ControlKind::kStaticText, 1, {36, 16, 80, 8}, "Please wait..."},
};

// RunAbout sets its image from main_icon.
constexpr int kAboutIcon = 128;
// The OK button's id 2 is the one RunAbout's handler listens for.
constexpr std::array kAboutControls = {
    ControlSpec{ControlKind::kIcon, kAboutIcon, {11, 17, 20, 20}},
    ControlSpec{ControlKind::kStaticText, 1, {40, 10, 119, 8}, "Tell Version 1.0"},
    ControlSpec{ControlKind::kDefaultButton, 2, {178, 7, 50, 14}, "OK"},
};

// The caption for the choice and send dialogs' message boxes; the send failure box uses "Error:".
constexpr const char* kMessageCaption = "Tell";

// Runs each dialog modally inside the command handler of the dialog below it. Each Dialog is
// therefore a local that lives until its RunModal returns.
class TellDialogs {
 public:
  TellDialogs(const MailSetup& setup, const TellPost& post) : setup_(setup), post_(post) {}

  void RunChoice() {
    const DialogSpec spec{"tell choice", 203, 156, kChoiceControls, setup_.main_icon.c_str()};
    // No owner: this is the top-level window.
    Dialog choice(spec, nullptr);
    choice.SetCaption(setup_.choice_caption);
    choice.SetText(kCancelChoice, setup_.choice_cancel);
    choice.SetText(kNext, setup_.next);
    for (int k = 0; k < MailSetup::kKinds; ++k) {
      choice.SetText(kKindRadios[k], setup_.kind_labels[k]);
      choice.SetImage(kKindIcons[k], setup_.kind_icons[k]);
    }
    // Kind 0 is ticked at the start; the radio table alone does not tick it.
    choice.SetChecked(kKindRadios[0], true);
    choice.OnCommand(kCancelChoice, [&] { choice.End(0); });
    choice.OnCommand(kAboutButton, [&] { RunAbout(choice); });
    // The radios are read again on each Next, so after a Back a new choice replaces message_type_.
    choice.OnCommand(kNext, [&] {
      // With several ticked, the highest kind wins.
      for (int k = 0; k < MailSetup::kKinds; ++k)
        if (choice.IsChecked(kKindRadios[k])) message_type_ = k;
      // Send returns 0 for Cancel, for Finish and when it is closed any other way; only Back keeps
      // the choice dialog open.
      if (RunSend(choice) != kBackToChoice) choice.End(0);
    });
    choice.RunModal();
  }

 private:
  int RunSend(Dialog& owner) {
    const DialogSpec spec{"tell send", 186, 201, kSendControls, setup_.main_icon.c_str()};
    Dialog send(spec, &owner);
    send.SetCaption(setup_.send_caption);
    send.SetText(kBack, setup_.back);
    send.SetText(kFinish, setup_.finish);
    send.SetText(kCancelSend, setup_.send_cancel);
    send.SetTextColour(kNameLabel, kOwnFieldColour);
    send.SetTextColour(kEmailLabel, kOwnFieldColour);
    send.SetTextColour(kToLabel, kFriendFieldColour);
    // Typing starts in the friend's address: it is what the player came here to give.
    send.SetFocus(kTo);
    // Without the file, the send dialog still opens with a warning and without the prepared text.
    if (const std::optional<std::string> text = ReadMessageFile(setup_.kind_texts[message_type_]))
      send.SetText(kMessage, *text);
    else
      platform::dialogs::ShowMessage(kMessageCaption, "Couldn't open file", platform::dialogs::Icon::kWarning,
                                     platform::dialogs::Buttons::kOk, &owner);
    send.OnCommand(kBack, [&] { send.End(kBackToChoice); });
    send.OnCommand(kCancelSend, [&] { send.End(0); });
    // All three address fields are required; the message may be empty.
    send.OnCommand(kFinish, [&] {
      TellEntries entries{send.GetText(kName), send.GetText(kEmail), send.GetText(kTo), {}};
      if (entries.name.empty() || entries.email.empty() || entries.to.empty()) {
        platform::dialogs::ShowMessage(kMessageCaption, "Please fill all data !", platform::dialogs::Icon::kWarning,
                                       platform::dialogs::Buttons::kOk, &send);
        return;
      }
      entries.message = send.GetText(kMessage);
      // Returns after the post, whether or not it worked. Send then ends with 0, so the choice
      // dialog closes too.
      RunWait(send, entries);
      send.End(0);
    });
    return send.RunModal();
  }

  // Shows "Please wait..." while the form goes out; a failure is told before it closes.
  void RunWait(Dialog& owner, const TellEntries& entries) {
    const DialogSpec spec{"tell wait", 128, 41, kWaitControls, setup_.main_icon.c_str()};
    Dialog wait(spec, &owner);
    wait.SetCaption(setup_.send_caption);
    wait.SetImage(kWaitIcon, setup_.main_icon);
    // Modeless, so it is on screen while PostForm blocks this thread; it closes when RunWait
    // returns.
    wait.ShowModeless();
    // The failure box is owned by the wait dialog, so it appears before that dialog closes.
    if (!PostForm(TellForm(setup_, entries), setup_.mailer_script, post_.log, post_.timeouts))
      platform::dialogs::ShowMessage("Error:", "Couldn't send email", platform::dialogs::Icon::kError,
                                     platform::dialogs::Buttons::kOk, &wait);
  }

  void RunAbout(Dialog& owner) {
    const DialogSpec spec{"tell about", 235, 55, kAboutControls, setup_.main_icon.c_str()};
    Dialog about(spec, &owner);
    about.SetCaption("About Tell");
    about.SetImage(kAboutIcon, setup_.main_icon);
    // Id 2 is the OK button in kAboutControls.
    about.OnCommand(2, [&] { about.End(0); });
    about.RunModal();
  }

  // Both references must outlive the object; RunTell's temporary lasts only through RunChoice.
  const MailSetup& setup_;
  const TellPost& post_;
  // Index into kind_texts, 0..9; only the Next handler sets it.
  int message_type_ = 0;
};

}  // namespace

bool RunTell(const MailSetup& setup, const TellPost& post) {
  // False only when the toolkit cannot start; no dialog has been shown then.
  if (!platform::dialogs::Start()) return false;
  TellDialogs(setup, post).RunChoice();
  return true;
}
