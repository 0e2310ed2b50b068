#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"

// The satisfaction survey: satisfaction.ini describes its dialog and keeps the player's marks.

struct SatisfactionLayout {
  std::string window_caption, desc_text, group_text, send_button_text, cancel_button_text, warning_text;
  std::string bad_text, good_text;
  // Percentages: of the dialog's height (window_size_h, ypos) or width (the rest).
  int window_size_h = 0;
  int column_name_x = 0, column_name_size = 0, column_mark_x = 0, column_mark_size = 0;
  int column_bad_x = 0, column_bad_size = 0, column_scroll_x = 0, column_scroll_size = 0;
  int column_good_x = 0, column_good_size = 0;
  int between_row_dy = 0, ypos = 0;
  platform::dialogs::Colour name_color = 0, desc_color = 0, mark_color = 0, bad_color = 0, good_color = 0, na_color = 0;
  int min_mark = 0, max_mark = 0;
  std::string na_mark;
  std::vector<std::string> items;  // the aspects' names
  std::vector<int> marks;          // one per aspect; 0 = not rated yet
  std::string script_url;
};

// Everything satisfaction.ini says, read now; a negative num_items counts as none.
SatisfactionLayout LoadSatisfactionLayout();

// "(mark/max_mark)", or na_mark for an aspect not rated.
std::string MarkText(const SatisfactionLayout& layout, int mark);

// How satisfied the player is over the rated aspects, 0..1: the sum of the rated marks above
// min_mark over the most they could sum to. 0.5 while nothing is rated, and for a range that
// holds one mark only; marks outside the range count as its nearer end.
float AverageSatisfaction();

// Forgets every mark (value1..valueN := 0).
void ResetSatisfactionMarks();

// Saves the marks and sends them, asking first (warning_text, Yes/No) when an aspect is not
// rated. False when the player chose not to send; the marks are saved either way. Whether the
// send itself worked is not told.
bool SendSatisfaction(const SatisfactionLayout& layout, platform::dialogs::Dialog* owner);

// The survey dialog, laid out from satisfaction.ini over |owner|.
void RunSatisfactionDialog(platform::dialogs::Dialog* owner);
