// Dialogs on the real desktop toolkit (the test's DISPLAY), used through their controls as the
// player would use them.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "scratch_dir.h"

namespace {

using namespace platform::dialogs;

// Control ids for the table below start at 1, and the tests reach each control by these ids.
enum : int {
  kOkButton = 1,
  kCancelButton,
  kLabel,
  kPicture,
  kGroup,
  kName,
  kMessage,
  kKind,
  kAgain,
  kFirstChoice,
  kSecondChoice,
  kProgress,
  kMark,
};

// Rects are in dialog units. The 5 on the name edit caps it at five characters, as the modal test
// shows.
constexpr std::array kControls = {
    ControlSpec{ControlKind::kDefaultButton, kOkButton, {163, 7, 70, 16}, "OK"},
    ControlSpec{ControlKind::kButton, kCancelButton, {163, 24, 35, 16}, "Cancel"},
    ControlSpec{ControlKind::kStaticText, kLabel, {4, 4, 80, 8}, "Caf\xe9 & co"},
    ControlSpec{ControlKind::kBitmap, kPicture, {0, 100}, "missing.bmp"},
    ControlSpec{ControlKind::kGroupBox, kGroup, {4, 14, 150, 80}, "Group"},
    ControlSpec{ControlKind::kEdit, kName, {8, 24, 100, 12}, "", 5},
    ControlSpec{ControlKind::kMultiLineEdit, kMessage, {8, 40, 100, 30}, "", 12},
    ControlSpec{ControlKind::kComboBox, kKind, {8, 74, 100, 60}, "pick one"},
    ControlSpec{ControlKind::kCheckBox, kAgain, {163, 44, 60, 10}, "Again"},
    ControlSpec{ControlKind::kRadioButton, kFirstChoice, {163, 56, 60, 10}, "First", 0, true},
    ControlSpec{ControlKind::kRadioButton, kSecondChoice, {163, 68, 60, 10}, "Second"},
    ControlSpec{ControlKind::kProgressBar, kProgress, {46, 149, 80, 14}},
    ControlSpec{ControlKind::kTrackBar, kMark, {130, 149, 80, 14}},
};
// The dialog is 235 by 188 units, and its name is what Player::shown records.
constexpr DialogSpec kSpec{"every control", 235, 188, kControls};

// Stands in for the player: runs the test's |act| on each dialog shown, records boxes and beeps.
class Player : public StandIn {
 public:
  Player() { SetStandIn(this); }
  ~Player() override { SetStandIn(nullptr); }
  // Called for each dialog shown, nested ones included. act must be set before any dialog is
  // shown, because calling an empty std::function throws bad_function_call.
  void Shown(Dialog& dialog) override {
    shown.push_back(dialog.name());
    act(dialog);
  }
  std::optional<std::string> OpenFile(const OpenFileRequest& request) override {
    asked.push_back(request.caption);
    // chosen starts empty, so a request made before it is set gets no file.
    return chosen;
  }
  Answer Message(const char* caption, const char* text, Icon icon, Buttons buttons) override {
    messages.push_back(std::string(caption) + ": " + text);
    last_icon = icon;
    // Yes-or-no questions get Yes; every other button set gets OK.
    return buttons == Buttons::kYesNo ? Answer::kYes : Answer::kOk;
  }
  void Beeped(Icon icon) override { beeps.push_back(icon); }

  std::function<void(Dialog&)> act;
  std::vector<std::string> shown, messages, asked;
  std::optional<std::string> chosen;
  std::vector<Icon> beeps;
  Icon last_icon = Icon::kInformation;
};

class DialogsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Start()) << "the dialog tests need a DISPLAY"; }
  Player player_;
};

TEST_F(DialogsTest, TableIsLaidOutInDialogUnits) {
  Dialog dialog(kSpec, nullptr);
  ASSERT_TRUE(dialog.valid());
  const Rect ok = dialog.GetRect(kOkButton), cancel = dialog.GetRect(kCancelButton);
  // One conversion for every control: 70 units are twice 35, and the second row starts where
  // 17 more units put it.
  EXPECT_EQ(ok.x, cancel.x);
  // ok is 70 units wide and cancel 35, so their pixel widths differ by a factor of two, with one
  // pixel allowed for rounding.
  EXPECT_NEAR(ok.width, 2 * cancel.width, 1);
  EXPECT_GT(cancel.y, ok.y + ok.height);
  const Rect progress = dialog.GetRect(kProgress);
  int width = 0, height = 0;
  dialog.GetSize(width, height);
  // 235 x 188 units hold the progress bar's right edge at 126 and its bottom at 163.
  EXPECT_GT(width * 126, (progress.x + progress.width) * 235 * 95 / 100);
  EXPECT_GT(height, progress.y + progress.height);
  // The label's text comes back unchanged, escape byte included.
  EXPECT_EQ(dialog.GetText(kLabel), "Caf\xe9 & co");
  // A missing picture leaves its control empty; a real one gets its natural size.
  EXPECT_FALSE(dialog.SetImage(kPicture, "missing.bmp"));
}

TEST_F(DialogsTest, ModalDialogRunsActionsUntilEnded) {
  Dialog dialog(kSpec, nullptr);
  std::vector<int> commands;
  // id is captured by value, so each action keeps its own id. Only the actions of controls that
  // are pressed or slid record anything.
  for (int id : {kAgain, kFirstChoice, kSecondChoice, kMark})
    dialog.OnCommand(id, [&, id] { commands.push_back(id); });
  dialog.OnCommand(kOkButton, [&] { dialog.End(7); });
  dialog.AddItem(kKind, "zebra");
  dialog.AddItem(kKind, "apple");
  // The track bar runs from 1 to 10 and starts at 6; the player slides it to the top.
  dialog.SetRange(kMark, 1, 10);
  dialog.SetValue(kMark, 6);
  std::string name, message, kind;
  bool again = false, second = false;
  int mark = 0;
  player_.act = [&](Dialog& shown) {
    shown.SetText(kName, "Anne-Marie");  // five characters at most
    shown.SetText(kMessage, "one\ntwo\tthree four five");
    shown.SetText(kKind, "apple");
    shown.Press(kAgain);
    shown.Press(kSecondChoice);
    shown.Slide(kMark, 10);
    name = shown.GetText(kName);
    message = shown.GetText(kMessage, 9);
    kind = shown.GetText(kKind);
    again = shown.IsChecked(kAgain);
    // Pressing the second radio button clears the first.
    second = shown.IsChecked(kSecondChoice) && !shown.IsChecked(kFirstChoice);
    mark = shown.GetValue(kMark);
    // OK's action calls End(7), which is what RunModal returns.
    shown.Press(kOkButton);
  };
  EXPECT_EQ(dialog.RunModal(), 7);
  EXPECT_EQ(player_.shown, std::vector<std::string>{"every control"});
  // The first radio button, cleared as a side effect, ran no action.
  EXPECT_EQ(commands, (std::vector<int>{kAgain, kSecondChoice, kMark}));
  EXPECT_EQ(name, "Anne-");
  EXPECT_EQ(message, "one\ntwo\tt");
  EXPECT_EQ(kind, "apple");
  EXPECT_TRUE(again);
  EXPECT_TRUE(second);
  EXPECT_EQ(mark, 10);
}

TEST_F(DialogsTest, ControlsAddedOnScreenWorkLikeTheTable) {
  Dialog dialog(kSpec, nullptr);
  std::string kept;
  int slid = 0;
  player_.act = [&](Dialog& shown) {
    // Controls are added while the dialog is on screen, under the new ids 900 and 901.
    shown.AddControl({ControlKind::kStaticText, 900, {5, 5, 50, 20}, "late"});
    shown.AddControl({ControlKind::kTrackBar, 901, {5, 30, 120, 30}});
    shown.OnCommand(901, [&] { slid = shown.GetValue(901); });
    shown.SetRange(901, 1, 10);
    shown.Slide(901, 4);
    kept = shown.GetText(900);
    // The width reads back as the 50 given.
    EXPECT_EQ(shown.GetRect(900).width, 50);
    // Close ends the dialog without a code, so RunModal returns 0.
    shown.Close();
  };
  EXPECT_EQ(dialog.RunModal(), 0);
  EXPECT_EQ(kept, "late");
  EXPECT_EQ(slid, 4);
}

TEST_F(DialogsTest, EscapeRunsTheCloseActionAndNestedDialogsRunInside) {
  Dialog outer(kSpec, nullptr);
  int closes = 0;
  outer.OnClose([&] {
    ++closes;
    outer.End(3);
  });
  outer.OnCommand(kCancelButton, [&] {
    constexpr std::array kInner = {ControlSpec{ControlKind::kButton, kOkButton, {4, 4, 40, 14}, "Inner"}};
    // The inner dialog is parented to outer and run modally from inside outer's action. The player
    // acts on it too, and the press ends it with 1.
    Dialog inner({"inner", 60, 30, kInner}, &outer);
    inner.OnCommand(kOkButton, [&] { inner.End(1); });
    EXPECT_EQ(inner.RunModal(), 1);
  });
  player_.act = [&](Dialog& shown) {
    if (std::string(shown.name()) == "inner") {
      shown.Press(kOkButton);
      return;
    }
    // A hidden button still responds to Press, which opens the nested dialog.
    shown.Show(kCancelButton, false);
    EXPECT_FALSE(shown.IsShown(kCancelButton));
    shown.Press(kCancelButton);
    shown.PressEscape();
  };
  EXPECT_EQ(outer.RunModal(), 3);
  // Escape ran the close action exactly once.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(player_.shown, (std::vector<std::string>{"every control", "inner"}));
}

// An error in an action ends the dialog and reaches RunModal's caller, where the game's outermost
// handler takes it; the toolkit neither swallows it nor ends the process.
TEST_F(DialogsTest, ErrorInAnActionReachesTheCaller) {
  Dialog dialog(kSpec, nullptr);
  // The exception leaves the action, ends the dialog and comes out of RunModal.
  dialog.OnCommand(kOkButton, [] { throw std::runtime_error("script failed"); });
  player_.act = [](Dialog& shown) { shown.Press(kOkButton); };
  EXPECT_THROW(dialog.RunModal(), std::runtime_error);
  // The toolkit goes on working after it.
  Dialog next(kSpec, nullptr);
  // End called from act, with no action involved, still sets the result.
  player_.act = [](Dialog& shown) { shown.End(5); };
  EXPECT_EQ(next.RunModal(), 5);
}

TEST_F(DialogsTest, GeometryCanBeChangedInPixels) {
  Dialog dialog(kSpec, nullptr);
  // Move and SetSize take pixels and read back exactly, unlike the table's dialog units.
  dialog.Move(kGroup, {10, 20, 200, 50});
  const Rect group = dialog.GetRect(kGroup);
  EXPECT_EQ(group.x, 10);
  EXPECT_EQ(group.y, 20);
  EXPECT_EQ(group.width, 200);
  EXPECT_EQ(group.height, 50);
  dialog.SetSize(400, 150);
  int width = 0, height = 0;
  dialog.GetSize(width, height);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 150);
}

TEST_F(DialogsTest, PictureFromFileTakesItsNaturalSize) {
  testing_support::ScratchDir folder;
  // A 3 x 2 BMP, 24 bits, rows padded to 4 bytes.
  std::string bmp = "BM";
  // Appends v as four bytes, least significant first, which is how BMP headers store numbers.
  const auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // File size: the 54 header bytes plus 24 pixel bytes, which are two rows of 3 pixels at 3 bytes
  // each, padded from 9 to 12.
  le32(54 + 24);
  le32(0);
  le32(54);
  le32(40);
  le32(3);
  le32(2);
  bmp += std::string("\x01\x00\x18\x00", 4);
  le32(0);
  le32(24);
  for (int i = 0; i < 4; ++i)
    le32(0);
  // All pixel bytes share one value; only the picture's size is checked.
  bmp += std::string(24, '\x7f');
  testing_support::WriteFile(folder / "logo.bmp", bmp);
  Dialog dialog(kSpec, nullptr);
  ASSERT_TRUE(dialog.SetImage(kPicture, (folder / "logo.bmp").string()));
  // The control takes the picture's size in pixels.
  EXPECT_EQ(dialog.GetRect(kPicture).width, 3);
  EXPECT_EQ(dialog.GetRect(kPicture).height, 2);
}

TEST_F(DialogsTest, ModelessDialogIsShownWhileTheCallerWorks) {
  Dialog wait(kSpec, nullptr);
  player_.act = [](Dialog& shown) { shown.SetText(kLabel, "seen"); };
  // ShowModeless returns to the caller. Pump then processes what is pending, by which point the
  // player has seen the dialog and changed the label.
  wait.ShowModeless();
  wait.Pump();
  EXPECT_EQ(player_.shown, std::vector<std::string>{"every control"});
  EXPECT_EQ(wait.GetText(kLabel), "seen");
}

TEST_F(DialogsTest, MessagesBeepsAndFileChoicesReachTheStandIn) {
  EXPECT_EQ(ShowMessage("Warning !", "Send anyway?", Icon::kWarning, Buttons::kYesNo), Answer::kYes);
  Beep(Icon::kError);
  const OpenFileRequest request{"Open", {{"Midi File (*.mid)", "*.mid"}}, "", 0};
  EXPECT_EQ(AskOpenFile(request), std::nullopt);
  player_.chosen = "/music/a b.mid";
  EXPECT_EQ(AskOpenFile(request), "/music/a b.mid");
  EXPECT_EQ(player_.asked, (std::vector<std::string>{"Open", "Open"}));
  EXPECT_EQ(player_.messages, std::vector<std::string>{"Warning !: Send anyway?"});
  EXPECT_EQ(player_.last_icon, Icon::kWarning);
  EXPECT_EQ(player_.beeps, std::vector<Icon>{Icon::kError});
}

// Ids for the list dialog start again at 1; they belong to a different dialog from the table's
// ids.
enum : int { kLines = 1, kChoices, kOther };
constexpr std::array kListControls = {
    ControlSpec{ControlKind::kListBox, kLines, {4, 4, 80, 60}},
    ControlSpec{ControlKind::kDropDownList, kChoices, {90, 4, 80, 30}},
    ControlSpec{ControlKind::kEdit, kOther, {90, 40, 80, 12}},
};
constexpr DialogSpec kListSpec{"lists", 180, 70, kListControls};

// List boxes and drop-down lists keep their entries in the order given, and only the player's
// choice runs the action: the dialogs refill and reselect their lists without running it.
TEST_F(DialogsTest, ListsKeepTheirOrderAndReportThePlayersChoice) {
  Dialog dialog(kListSpec, nullptr);
  // The same steps run on a list box and on a drop-down list.
  for (const int id : {kLines, kChoices}) {
    SCOPED_TRACE(id);
    std::vector<int> chosen;
    // The action records the selection at the moment it runs.
    dialog.OnCommand(id, [&] { chosen.push_back(dialog.GetSelection(id)); });
    EXPECT_EQ(dialog.GetSelection(id), -1);
    dialog.AddItem(id, "zebra");
    dialog.AddItem(id, "Caf\xe9");
    dialog.InsertItem(id, 0, "first");
    // After the first three calls the list holds first, zebra and the second added item. Index 3
    // equals the count, so this insert appends.
    dialog.InsertItem(id, 3, "last");  // the end of the list is a place too
    ASSERT_EQ(dialog.ItemCount(id), 4);
    EXPECT_EQ(dialog.GetItem(id, 0), "first");
    EXPECT_EQ(dialog.GetItem(id, 2), "Caf\xe9");
    EXPECT_EQ(dialog.GetItem(id, 3), "last");
    dialog.SetSelection(id, 3);
    EXPECT_EQ(dialog.GetSelection(id), 3);
    dialog.SetSelection(id, -1);
    EXPECT_EQ(dialog.GetSelection(id), -1);
    // Removing index 3 and then index 0 leaves zebra and the second added item.
    dialog.RemoveItem(id, 3);
    dialog.RemoveItem(id, 0);
    EXPECT_EQ(dialog.ItemCount(id), 2);
    EXPECT_EQ(dialog.GetItem(id, 0), "zebra");
    // None of the adds, inserts, selections or removals ran the action.
    EXPECT_TRUE(chosen.empty());
    // Choose acts as the player would, so the action runs and sees selection 1.
    dialog.Choose(id, 1);
    EXPECT_EQ(chosen, std::vector<int>{1});
    dialog.ClearItems(id);
    EXPECT_EQ(dialog.ItemCount(id), 0);
    // Clearing the items also drops the selection.
    EXPECT_EQ(dialog.GetSelection(id), -1);
  }
}

TEST_F(DialogsTest, DisabledControlsAndTheFocusAskedForBeforeShowing) {
  Dialog dialog(kListSpec, nullptr);
  dialog.Enable(kChoices, false);
  EXPECT_FALSE(dialog.IsEnabled(kChoices));
  EXPECT_TRUE(dialog.IsEnabled(kLines));
  // Not the first control: left alone, the toolkit would focus the list.
  dialog.SetFocus(kOther);
  bool focused_on_show = false, moved = false;
  player_.act = [&](Dialog& shown) {
    // Pump first, so that what is pending from showing the dialog is processed before the focus is
    // read.
    shown.Pump();
    focused_on_show = shown.HasFocus(kOther) && !shown.HasFocus(kLines);
    shown.SetFocus(kLines);
    moved = shown.HasFocus(kLines);
    // End(1) from inside act ends the modal run with 1.
    shown.End(1);
  };
  EXPECT_EQ(dialog.RunModal(), 1);
  EXPECT_TRUE(focused_on_show);
  EXPECT_TRUE(moved);
}

}  // namespace
