/*
 * Shows the satisfaction survey and sends its marks, using satisfaction.ini both to describe the
 * dialog and to store the marks. LoadSatisfactionLayout reads texts, percentages, colours and the
 * aspects with their saved marks into a SatisfactionLayout. RunSatisfactionDialog sizes the dialog
 * from that layout and adds one row per aspect, and each trackbar updates the layout's mark and
 * label. Send hands the layout to SendSatisfaction, which writes the marks back and posts them.
 * AverageSatisfaction and ResetSatisfactionMarks read or write the file directly, not a loaded
 * layout.
 */
#include "launcher/satisfaction.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "common/config.h"
#include "launcher/report.h"

using namespace platform::dialogs;

namespace {

constexpr const char* kFile = "satisfaction.ini";
// The row ids below start at 1000 and step by 100 per column, so rows keep distinct ids only while
// there are at most 100 aspects. They stay clear of these fixed ids only up to 63 aspects, since
// row 64 would get 1063.
constexpr int kIcon = 2000, kDescription = 1092, kGroup = 1063, kSend = 1084, kCancel = 1087;
// Each aspect's row: name, mark, the two end labels and the trackbar, with these ids + its index.
constexpr int kNameBase = 1000, kMarkBase = 1100, kBadBase = 1200, kGoodBase = 1300, kTrackBase = 1400;
// The message sent holds at most this many characters.
constexpr size_t kMessageLimit = 999;

constexpr std::array kControls = {
    ControlSpec{ControlKind::kIcon, kIcon, {7, 4, 20, 20}, "data\\icons\\113.png"},
    ControlSpec{ControlKind::kStaticText, kDescription, {32, 6, 175, 18}},
    ControlSpec{ControlKind::kGroupBox, kGroup, {4, 28, 206, 110}},
    ControlSpec{ControlKind::kDefaultButton, kSend, {102, 146, 50, 14}},
    ControlSpec{ControlKind::kButton, kCancel, {157, 146, 50, 14}},
};
constexpr DialogSpec kSpec{"satisfaction", 214, 166, kControls, "data\\icons\\113.png"};

std::string Text(const char* key) {
  return ReadIniString(kFile, "texts", key);
}
int Position(const char* key) {
  return ReadIniInt(kFile, "position", key);
}
Colour ColourOf(const char* key) {
  return static_cast<Colour>(ReadIniIntDirect(kFile, "colors", key));
}
// Ini keys count from 1: index 0 gives "item1" or "value1".
std::string Key(const char* name, size_t index) {
  return name + std::to_string(index + 1);
}

// The aspect rows, laid out in pixels from the dialog's outer size |width| x |height|.
void AddRows(Dialog& dialog, const SatisfactionLayout& layout, int width, int height) {
  // Converts a percent of the dialog width to pixels with integer division: 25 of 400 gives 100.
  const auto x = [&](int percent) { return percent * width / 100; };
  // Rows start ypos percent down the height: 20 of 300 gives 60.
  int y = layout.ypos * height / 100;
  for (size_t t = 0; t < layout.items.size(); ++t) {
    const int id = static_cast<int>(t);
    // marks has one entry per item, because LoadSatisfactionLayout fills both in the same loop.
    const int mark = layout.marks[t];
    dialog.AddControl({ControlKind::kStaticText,
                       kNameBase + id,
                       {x(layout.column_name_x), y, x(layout.column_name_size), 20},
                       layout.items[t].c_str()});
    dialog.SetTextColour(kNameBase + id, layout.name_color);
    const std::string mark_text = MarkText(layout, mark);
    dialog.AddControl({ControlKind::kStaticText,
                       kMarkBase + id,
                       {x(layout.column_mark_x), y, x(layout.column_mark_size), 20},
                       mark_text.c_str()});
    dialog.SetTextColour(kMarkBase + id, mark == 0 ? layout.na_color : layout.mark_color);
    dialog.AddControl({ControlKind::kStaticText,
                       kBadBase + id,
                       {x(layout.column_bad_x), y, x(layout.column_bad_size), 20},
                       layout.bad_text.c_str()});
    dialog.SetTextColour(kBadBase + id, layout.bad_color);
    dialog.AddControl({ControlKind::kStaticText,
                       kGoodBase + id,
                       {x(layout.column_good_x), y, x(layout.column_good_size), 20},
                       layout.good_text.c_str()});
    dialog.SetTextColour(kGoodBase + id, layout.good_color);
    // The trackbar sits 1.6 percent of the height above the row, truncated: height 300 gives
    // 480/100 = 4 pixels.
    const int track_y = y - static_cast<int>(1.6 * height) / 100;
    dialog.AddControl({ControlKind::kTrackBar,
                       kTrackBase + id,
                       {x(layout.column_scroll_x), track_y, x(layout.column_scroll_size), 30}});
    dialog.SetRange(kTrackBase + id, layout.min_mark, layout.max_mark);
    // An unrated aspect shows its thumb in the middle (min 1 and max 10 give 9/2+1 = 5), while its
    // mark stays 0 until the player moves it.
    dialog.SetValue(kTrackBase + id, mark != 0 ? mark : (layout.max_mark - layout.min_mark) / 2 + 1);
    // Row spacing is a percentage of the width, not the height: 10 of 400 gives 40 pixels.
    y += layout.between_row_dy * width / 100;
  }
}

}  // namespace

SatisfactionLayout LoadSatisfactionLayout() {
  SatisfactionLayout layout;
  layout.window_caption = Text("window_caption");
  layout.desc_text = Text("desc_text");
  layout.group_text = Text("group_text");
  layout.send_button_text = Text("send_button_text");
  layout.cancel_button_text = Text("cancel_button_text");
  layout.warning_text = Text("warning_text");
  layout.bad_text = Text("bad_text");
  layout.good_text = Text("good_text");
  layout.window_size_h = Position("window_size_h");
  layout.column_name_x = Position("column_name_x");
  layout.column_name_size = Position("column_name_size");
  layout.column_mark_x = Position("column_mark_x");
  layout.column_mark_size = Position("column_mark_size");
  layout.column_bad_x = Position("column_bad_x");
  layout.column_bad_size = Position("column_bad_size");
  layout.column_scroll_x = Position("column_scroll_x");
  layout.column_scroll_size = Position("column_scroll_size");
  layout.column_good_x = Position("column_good_x");
  layout.column_good_size = Position("column_good_size");
  layout.between_row_dy = Position("between_row_dy");
  layout.ypos = Position("ypos");
  layout.name_color = ColourOf("name_color");
  layout.desc_color = ColourOf("desc_color");
  layout.mark_color = ColourOf("mark_color");
  layout.bad_color = ColourOf("bad_color");
  layout.good_color = ColourOf("good_color");
  layout.na_color = ColourOf("na_color");
  layout.min_mark = ReadIniInt(kFile, "items", "min_mark");
  layout.max_mark = ReadIniInt(kFile, "items", "max_mark");
  layout.na_mark = ReadIniString(kFile, "items", "na_mark");
  const int count = std::max(0, ReadIniInt(kFile, "items", "num_items"));
  // items and marks grow together, so the same index names an aspect and its mark.
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    layout.items.push_back(ReadIniString(kFile, "items", Key("item", i).c_str()));
    layout.marks.push_back(ReadIniInt(kFile, "items", Key("value", i).c_str()));
  }
  layout.script_url = ReadIniString(kFile, "other", "script_url");
  return layout;
}

std::string MarkText(const SatisfactionLayout& layout, int mark) {
  // 0 always means unrated, whatever min_mark is.
  if (mark == 0) return layout.na_mark;
  char text[32];
  // Mark 7 with max_mark 10 gives "(7/10)".
  std::snprintf(text, sizeof text, "(%d/%d)", mark, layout.max_mark);
  return text;
}

float AverageSatisfaction() {
  const int count = ReadIniInt(kFile, "items", "num_items");
  const int max_mark = ReadIniInt(kFile, "items", "max_mark");
  const int min_mark = ReadIniInt(kFile, "items", "min_mark");
  // An empty or inverted range would make the denominator below zero or negative.
  if (max_mark <= min_mark) return 0.5f;
  long long k = 0, sum = 0;
  for (size_t i = 0; i < static_cast<size_t>(std::max(0, count)); ++i) {
    const int mark = ReadIniInt(kFile, "items", Key("value", i).c_str());
    // Unrated aspects count neither in k nor in the sum.
    if (mark == 0) continue;
    ++k;
    sum += std::clamp(mark, min_mark, max_mark);
  }
  if (k == 0) return 0.5f;
  // Marks 3 and 5 with range 1..5 give (8 - 2) / (10 - 2) = 0.75.
  return static_cast<float>(sum - min_mark * k) / static_cast<float>(k * max_mark - min_mark * k);
}

void ResetSatisfactionMarks() {
  // Works from num_items in the file; a layout already loaded keeps its own marks.
  const int count = ReadIniInt(kFile, "items", "num_items");
  for (size_t i = 0; i < static_cast<size_t>(std::max(0, count)); ++i)
    WriteIniInt(kFile, "items", Key("value", i).c_str(), 0);
}

bool SendSatisfaction(const SatisfactionLayout& layout, Dialog* owner) {
  std::string message;
  bool unrated = false;
  char line[600];
  for (size_t i = 0; i < layout.items.size(); ++i) {
    const int mark = layout.marks[i];
    // Written before any question, so answering No still keeps the marks.
    WriteIniInt(kFile, "items", Key("value", i).c_str(), mark);
    if (mark == 0) {
      // snprintf cuts short a line longer than the buffer.
      std::snprintf(line, sizeof line, "%s  %s\n", layout.items[i].c_str(), layout.na_mark.c_str());
      unrated = true;
    } else {
      std::snprintf(line, sizeof line, "%s  %d/%d\n", layout.items[i].c_str(), mark, layout.max_mark);
    }
    // A line that would take the message past the limit is left out, yet a later, shorter one may
    // still fit.
    if (message.size() + std::string_view(line).size() <= kMessageLimit) message += line;
  }
  if (unrated &&
      ShowMessage("Warning !", layout.warning_text.c_str(), Icon::kWarning, Buttons::kYesNo, owner) == Answer::kNo)
    return false;
  // Name and e-mail are sent empty.
  SendReport(layout.script_url, MakeSatisfactionSubject(), "", "", message);
  return true;
}

void RunSatisfactionDialog(Dialog* owner) {
  SatisfactionLayout layout = LoadSatisfactionLayout();
  Dialog dialog(kSpec, owner);
  if (!dialog.valid()) return;
  dialog.SetCaption(layout.window_caption);
  dialog.SetText(kDescription, layout.desc_text);
  dialog.SetTextColour(kDescription, layout.desc_color);
  dialog.SetText(kGroup, layout.group_text);
  dialog.SetText(kSend, layout.send_button_text);
  dialog.SetText(kCancel, layout.cancel_button_text);
  // The size read before resizing is the 100 percent for every layout percentage, rows included.
  int width = 0, height = 0;
  dialog.GetSize(width, height);
  // window_size_h 120 on height 166 gives 19920/100 = 199.
  dialog.SetSize(width, layout.window_size_h * height / 100);
  // The buttons sit 20 points of height above the new bottom: 120 on 166 gives 166.
  const int buttons_y = (layout.window_size_h - 20) * height / 100;
  for (const int id : {kSend, kCancel}) {
    Rect button = dialog.GetRect(id);
    button.y = buttons_y;
    dialog.Move(id, button);
  }
  Rect group = dialog.GetRect(kGroup);
  // The group ends 2 points above the buttons, with its height measured from its own top.
  group.height = (layout.window_size_h - 22) * height / 100 - group.y;
  dialog.Move(kGroup, group);
  // width and height still hold the size read before SetSize.
  AddRows(dialog, layout, width, height);
  for (size_t t = 0; t < layout.items.size(); ++t) {
    const int id = static_cast<int>(t);
    // layout and dialog are locals that outlive RunModal, so each callback holds them by
    // reference; t and id are copied per row.
    dialog.OnCommand(kTrackBase + id, [&dialog, &layout, t, id] {
      layout.marks[t] = dialog.GetValue(kTrackBase + id);
      dialog.SetText(kMarkBase + id, MarkText(layout, layout.marks[t]));
      // Once the trackbar is moved, the mark label switches from na_color to mark_color.
      dialog.SetTextColour(kMarkBase + id, layout.mark_color);
    });
  }
  dialog.OnCommand(kSend, [&] {
    // Answering No to the warning leaves the dialog open.
    if (SendSatisfaction(layout, &dialog)) dialog.End(1);
  });
  dialog.OnCommand(kCancel, [&] { dialog.End(0); });
  dialog.RunModal();
}
