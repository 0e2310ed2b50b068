#pragma once

#include <string>

#include "game/game_rules.h"
#include "game/game_settings.h"

// What the well and the figures read from, and hand to, the rest of the game. The game
// installs the host that forwards to its clock, states, settings, statistics, input devices,
// sounds and animated texts; tests and tools install a host they drive by hand.

// The settings a game is played with (config.ini [game] and [controls], [graphics] text_details,
// blocks_details and frame_details).
struct PlaySettings {
  int game_type = 0;  // 0 simple, 1 color, 2 pentix
  int difficulty = 0;
  int fall_type = 0;       // 0 "as a brick", 1 "as a ball"
  int style_type = 0;      // 0 "improved", 1 "orign"
  int control_device = 0;  // 1: the mouse steers too
  float mouse_sen = 0.5f;
  bool text_details = true;
  bool lines_destruction = true;  // marked blocks: true "flash" (they pulse), false "fuss" (they jitter)
  int blocks_details = 2;         // block mesh: 0 low, 1 medium, 2 high
  int frame_type = 1;             // the well frame: 0 one solid mesh, 1 a segment per wall cell
  float frame_opacity = 0.65f;    // 0..1; below 1 the frame is blended
  int frame_details = 2;          // segment mesh: 0 low, 1 medium, 2 high
};

// A text that flies in, rests and flies out (an animated object of the game).
struct FlyingText {
  std::string text;
  float letter_w = 0.05f, letter_h = 0.05f;
  float x[3] = {}, y[3] = {};  // start, resting and end position, screen fractions
  float phase_time[3] = {};    // fly-in, rest and fly-out seconds
  float effect[2] = {};        // the two effect parameters
};

// The width of |text| in letters |size| high, in screen widths, as the main font draws it (its
// letters are narrower than they are high); a letter |size| wide each without the font.
float FlyingTextWidth(const std::string& text, float size);

// A text of letters |size| wide and high that flies in from the left, rests centred across the
// screen with its top at |y|, and leaves to the right.
FlyingText CentredFlyingText(std::string text, float y, float size);

// CStates values the well and the figures test.
inline constexpr int kGameInProgress = 2;
inline constexpr int kMenuHidden = 0;

// Keyboard action slots of the figure controls.
inline constexpr int kActionLeft = 1, kActionRight = 2, kActionRotate = 3, kActionDown = 4, kActionDrop = 5;

class CPlayHost {
 public:
  virtual ~CPlayHost() = default;

  virtual float GameTime() const = 0;   // engine game_time, seconds
  virtual float FrameTime() const = 0;  // length of this update step
  // The figures' clock, in seconds: it stands while they do not run (the game paused, the
  // menu open), so that a fuse or a flight goes on where it left off.
  virtual float PlayTime() const = 0;
  virtual int GameState() const = 0;  // CStates::game
  virtual int MenuState() const = 0;  // CStates::menu
  virtual const PlaySettings& Settings() const = 0;
  virtual const GameRules& Rules() const = 0;
  virtual const FieldFeedback& Feedback() const = 0;

  virtual int Level() const = 0;
  virtual void AddScore(int points) = 0;
  virtual void AddLines(int lines) = 0;
  virtual int BounceBombsLeft() const = 0;
  // Score of row |row| (0..9, best first) of the local high-score table.
  virtual int LocalTableScore(int row) const = 0;

  virtual bool ActionFired(int slot) const = 0;    // keyboard action 1..5 fired this step
  virtual bool KeyDown(int key) const = 0;         // DirectInput key number held
  virtual float MouseDx() const = 0;               // horizontal mouse movement of this step
  virtual bool MouseButton(int button) const = 0;  // 0 left, 1 right, 2 middle

  // Plays a loaded sample at |scale| times the game-sound volume.
  virtual void PlaySample(const char* name, float scale) = 0;
  // Stops every playback of the sample |name|.
  virtual void StopSample(const char* name) = 0;
  virtual void ShowFlyingText(const FlyingText& text) = 0;
  // A new figure does not fit: the game-over flow starts.
  virtual void GameOver() = 0;
};

// The process-wide host: the running game's own (CGamePlayHost) unless another is installed.
CPlayHost& PlayHost();
// Installs |host| (not owned; nullptr returns to the game's own).
void SetPlayHost(CPlayHost* host);
