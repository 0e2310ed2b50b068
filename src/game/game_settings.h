#pragma once

// The settings a game is started with: read from config.ini at start-up, changed by the menu.
struct GameSettings {
  int game_type = 0;   // 0 "simple cubrix", 1 "color cubrix", 2 "pentix"
  int difficulty = 0;  // 0..3
  int fall_type = 0;
  int style_type = 0;  // decides the well frame at each new game
  // The well frame in play: the style's at each new game, until the game page changes it.
  int frame_type = 0;
  float frame_opacity = 0;
  // The frame the player chose (config.ini, the game page): what goes back to config.ini at
  // exit, whatever frame the last game's style drew.
  struct {
    int type = 0;
    float opacity = 0;
  } saved_frame;
  bool lines_destruction = false;
  bool draw_fps = false;
  // Seconds without a key or the mouse on the menu, before the first game of a run, after which
  // the best game of the local table plays behind the menu; 0: never.
  int attract_seconds = 0;
};

// The rule values the rule script leaves at each new game.
struct GameRules {
  float bonus_time = 0;
  int bomb_score = 0;
  int saw_score = 0;
  int bounce_bombs = 0;  // per game
  float bounce_bomb_time = 0;
  float start_speed = 0;
  float speed_step = 0;  // per level
  int level_score = 0;
  int rotation_score = 0;
  int figure_hit_score = 0;
  int line_scores[5] = {};   // 1, 2, 3, 4 and more lines; game types 0 and 2
  int colors = 0;            // game type 1 from here on
  int run_scores[4] = {};    // runs of 3, 4, 5 and more cells
  int stage_scores[5] = {};  // 2, 3, 4, 5 and more stages
};

// Graphics detail levels read at start-up.
struct DetailSettings {
  int frame_details = 0;
  int blocks_details = 0;
  bool text_details = false;
};

// The control settings: device 0 keyboard, 1 mouse; sensitivities 0..1.
struct ControlSettings {
  int control_device = 0;
  float keyboard_sen = 0;
  float mouse_sen = 0;
};

extern GameSettings g_game_settings;
extern GameRules g_game_rules;
extern DetailSettings g_details;
extern ControlSettings g_controls;
