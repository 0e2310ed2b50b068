#pragma once

#include <string>
#include <utility>
#include <vector>

class CMenuButton;
class CMenuImage;
class CMenuItem;
class CMenuOptionList;
class CMenuPage;
class CMenuPort;
class CMenuSlider;
class CMenuText;

// The pages of the menu and the rows its actions read and change. Filled by Main_MenuInit; the
// pointers belong to the menu manager's pages and are forgotten with them (Main_MenuRelease).
struct MenuTree {
  static constexpr int kThemesPerPage = 5;
  static constexpr int kScoreRows = 10;

  CMenuPage *main_page = nullptr, *new_game_page = nullptr, *options_page = nullptr, *high_scores_page = nullptr,
            *credits_page = nullptr, *graphics_page = nullptr, *sound_page = nullptr, *controls_page = nullptr,
            *game_page = nullptr, *themes_page = nullptr, *help_page = nullptr;
  CMenuButton* return_item = nullptr;
  CMenuOptionList *resolution_list = nullptr, *color_depth_list = nullptr, *fullscreen_list = nullptr,
                  *vsync_list = nullptr, *frame_details_list = nullptr, *blocks_details_list = nullptr,
                  *text_details_list = nullptr;
  // The width and height behind each value of resolution_list.
  std::vector<std::pair<int, int>> resolution_sizes;
  CMenuSlider *background_slider = nullptr, *game_sound_slider = nullptr, *music_slider = nullptr;
  CMenuOptionList* mouse_controls_list = nullptr;
  CMenuSlider *keyboard_sen_slider = nullptr, *mouse_sen_slider = nullptr;
  CMenuButton* mouse_sen_item = nullptr;
  CMenuOptionList* frame_type_list = nullptr;
  CMenuSlider* frame_opacity_slider = nullptr;
  CMenuOptionList *lines_destruction_list = nullptr, *draw_fps_list = nullptr;
  CMenuOptionList *game_type_list = nullptr, *difficulty_list = nullptr, *style_list = nullptr, *fall_list = nullptr;
  CMenuButton *advanced_item = nullptr, *style_item = nullptr, *fall_item = nullptr, *start_item = nullptr;
  bool advanced_shown = false;
  CMenuImage *theme_prev_item = nullptr, *theme_next_item = nullptr, *theme_logo_item = nullptr;
  CMenuOptionList* random_theme_list = nullptr;
  // One row per installed theme, in name order, with the theme's name and folder.
  std::vector<CMenuButton*> theme_items;
  std::vector<std::string> theme_names, theme_folders;
  int marked_theme = -1;  // the theme row shown in brackets, -1 for none
  CMenuText* score_name_items[kScoreRows] = {};
  CMenuText* score_value_items[kScoreRows] = {};
  CMenuButton *online_item = nullptr, *scores_back_item = nullptr, *scores_reset_item = nullptr;
  CMenuPage* help_return_page = nullptr;  // none when help was opened from the closed menu
  int current_themes_page = 0;
};

extern MenuTree g_menu;

// Builds every page once the engine, the main font, the themes and the score table exist, then
// lets the menu appear with no game.
void Main_MenuInit();
// Deletes the menu manager with its pages and forgets the tree.
void Main_MenuRelease();
// What the game flow reaches the menu through.
CMenuPort* MenuGamePort();
