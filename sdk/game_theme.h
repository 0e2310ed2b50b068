#pragma once

#include "plugin_export.h"

// The contract between the game and a theme plug-in (themes/<folder>/theme.so).
//
// A theme animates the world behind the well. It is built with the same compiler as the game,
// against the headers of this folder only, and exports the four entry points below as unmangled
// C symbols. The game hands it a CGame service object; the virtual operations of CGame and of
// CSprite, in the order declared here, are the theme's whole interface to the game. Text crosses
// the boundary as `const char*`. While theme_Init runs, the working folder, the texture folder
// and the sound folder are the theme's own folder, so the theme names its files bare.

// A two-dimensional picture, optionally animated, that the theme places on the screen. Positions
// are fractions of the screen; sizes are scaled from a 1024 x 768 reference screen. The CGame
// that created a sprite owns it and deletes it with itself.
class CSprite {
 public:
  // One frame from one file; |filter| 0 = unfiltered, 1 = linear filtering. Other values fail.
  virtual bool LoadSimple(const char* name, int filter) = 0;
  // A numbered sequence: name + first, first + step, ... <= last, each number padded with zeros
  // to |digits| characters, + "." + extension. One frame (first == last) loads name.extension.
  virtual bool Load(const char* name, const char* extension, int digits, int first, int last, int step, int filter) = 0;
  // One texture holding |frame_count| frames in a grid of |columns| columns of cells.
  virtual bool LoadSheet(const char* name, int columns, int frame_count, int cell_width, int cell_height, int mode) = 0;
  virtual void SetPosition(float x, float y) = 0;
  virtual void SetFrameSize(int width, int height) = 0;
  virtual void SetScale(float x, float y) = 0;
  virtual void SetHotspot(float x, float y) = 0;  // fractions of the frame; rotation centre
  virtual void SetRotation(float radians) = 0;
  virtual void SetStretch(bool stretch) = 0;
  virtual void SetColor(float r, float g, float b, float a) = 0;
  virtual void FirstFrame() = 0;
  virtual void LastFrame() = 0;
  virtual void NextFrame() = 0;  // wraps to the first frame
  virtual void PrevFrame() = 0;  // wraps to the last frame
  virtual void SetFrame(int index) = 0;
  virtual void Play(int start_frame, float interval) = 0;
  virtual void SetLoops(int limit) = 0;  // -1 = endless
  virtual void Stop() = 0;
  virtual void SetPingPong(bool ping_pong) = 0;
  virtual void SetDirection(int direction) = 0;  // 0 forward, 1 backward, -1 held
  virtual void Resume(int loops_completed) = 0;
  virtual void GetPosition(float* x, float* y) = 0;
  virtual void GetFrameSize(int* width, int* height) = 0;
  virtual void GetScale(float* x, float* y) = 0;
  virtual void GetHotspot(float* x, float* y) = 0;
  virtual float GetRotation() = 0;
  virtual bool GetStretch() = 0;
  virtual void GetColor(float* r, float* g, float* b, float* a) = 0;
  virtual int GetFrame() = 0;
  virtual int GetFrameCount() = 0;
  virtual void Update() = 0;  // advances the animation by the game time passed
  virtual void Draw() = 0;
  virtual void Unload() = 0;
  virtual void Rewind() = 0;
  virtual ~CSprite() = default;
};

// The game's services for the theme. Samples and streams are numbered in the order they were
// loaded; freeing one moves the last into its place. Calls with an index out of range do nothing.
// Every sound plays at the player's background volume.
class CGame {
 public:
  virtual int LoadSample(const char* file) = 0;
  virtual void FreeSample(int index) = 0;
  virtual void PlaySample(int index, bool loop) = 0;
  virtual void StopSample(int index) = 0;
  virtual int LoadStream(const char* file) = 0;
  virtual void FreeStream(int index) = 0;
  virtual void PlayStream(int index, bool loop) = 0;
  virtual void StopStream(int index) = 0;
  virtual void SetStreamVolume(int index, float factor) = 0;  // factor x background volume
  virtual int GetScreenWidth() = 0;
  virtual int GetScreenHeight() = 0;
  virtual float GetTime() = 0;       // accumulated game time, seconds
  virtual float GetFrameTime() = 0;  // length of this update step, seconds
  virtual CSprite* CreateSprite() = 0;
  virtual void Log(const char* text) = 0;      // one line in the game's log
  virtual void LogLine(const char* text) = 0;  // the same, kept for older themes
  virtual ~CGame() = default;

  // The slots below came later. They follow all the others, so a theme built before them finds
  // every slot it knows where it was, and never calls these.
  //
  // The backdrop: the still part of a theme's world, the layers that never move against each
  // other, painted once into one opaque picture of the screen's size that the game keeps and
  // draws each frame without blending. Drawing a full-screen picture costs the software
  // renderer as much as the whole well, and blending a layer over another costs more; the
  // backdrop costs one opaque copy, whatever went into it. From theme_Draw, first thing:
  //
  //   if (game->BeginBackdrop()) {
  //     ...Draw() the still layers, back to front...
  //     game->EndBackdrop();
  //   }
  //   game->DrawBackdrop();
  //   ...then Draw() what moves...
  //
  // BeginBackdrop answers true when the backdrop must be painted: the first time, and again
  // after the screen changed its size (a new display mode, a resized window). The sprites drawn
  // until EndBackdrop paint it, over black; they show on the screen that frame too. False means
  // the kept backdrop is good: draw nothing for it. A game that cannot keep a backdrop answers
  // true every frame and keeps nothing, so the layers are simply drawn each frame.
  virtual bool BeginBackdrop() = 0;
  // Keeps what was drawn since BeginBackdrop answered true as the backdrop.
  virtual void EndBackdrop() = 0;
  // Covers the screen with the backdrop, opaque; nothing when none is kept.
  virtual void DrawBackdrop() = 0;

  // Slow layers: what moves so slowly (a sway over many seconds, a glow breathing) that the
  // eye cannot tell it from a picture kept for a fraction of a second. They are painted over
  // the backdrop and kept with it, a band of the screen each frame, so that the whole is new
  // every |seconds| and a frame pays for that band only. Between painting the backdrop and
  // drawing it:
  //
  //   if (game->BeginSlowLayers(0.25f)) {
  //     ...Draw() the slow layers, back to front...
  //     game->EndSlowLayers();
  //   }
  //   game->DrawBackdrop();
  //
  // BeginSlowLayers answers true when a band is due (the first time the whole screen); drawing
  // until EndSlowLayers reaches that band only, over the backdrop. False means no band is due
  // this frame: draw nothing for them. A game that cannot keep a backdrop answers true every
  // frame, and the layers are drawn whole each frame.
  virtual bool BeginSlowLayers(float seconds) = 0;
  // Keeps the band drawn since BeginSlowLayers answered true.
  virtual void EndSlowLayers() = 0;
};

// Called once after loading. False refuses the theme: the game goes on without it.
using ThemeInitFunction = bool (*)(CGame* game);
// Called once per update step while the theme is loaded.
using ThemeUpdateFunction = void (*)();
// Called once per drawn frame, inside the frame, before the well is drawn.
using ThemeDrawFunction = void (*)();
// Called when the theme is replaced or the game ends, before its CGame is deleted.
using ThemeReleaseFunction = void (*)();

inline constexpr const char* kThemeInitName = "theme_Init";
inline constexpr const char* kThemeUpdateName = "theme_Update";
inline constexpr const char* kThemeDrawName = "theme_Draw";
inline constexpr const char* kThemeReleaseName = "theme_Release";
