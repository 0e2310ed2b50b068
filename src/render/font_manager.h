#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "common/singleton.h"
#include "platform/gfx/sprite.h"

class CTexture;

// One character's rectangle in the font image, in image pixels; the offsets move it from the
// cursor (x) and down from the text's top (y), in glyph pixels.
struct Glyph {
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t x_offset = 0, y_offset = 0;
  bool present = false;
};

// A bitmap font: an image of hand-placed glyphs and the rectangle of each byte value.
class CFont {
 public:
  std::string name;                 // the image file name as asked for
  CTexture* texture = nullptr;      // shared through the texture manager, which outlives no font
  std::array<Glyph, 256> glyphs{};  // indexed by the character's byte; all absent at first
};

// Text flags of DrawText.
inline constexpr int kTextCentred = 1;  // the text's middle, not its top left, lies at (x, y)

// One glyph as DrawText hands it to the sprite: its source rectangle, its top-left corner in
// back-buffer pixels and its scaling.
struct GlyphPlacement {
  platform::gfx::Rect source;
  glm::vec2 position;
  glm::vec2 scaling;
};

// The layout of text on a |width| x |height| back buffer, sized on the 1024 x 768 reference
// screen; DrawText and MeasureText of the manager are these on the render device's size.
// Bytes without a glyph take no room; a space advances 12 reference units.
std::vector<GlyphPlacement> LayoutText(const CFont& font, float x, float y, float scale_x, float scale_y,
                                       const char* text, int flags, float spacing, int width, int height);
// Width and height of |text| in back-buffer pixels; (0, 0) for an empty or null text.
glm::vec2 MeasureText(const CFont& font, const char* text, float scale_x, float scale_y, float spacing, int width,
                      int height);

// Owns the game's fonts. Created by the graphics engine with the other render managers; font
// images are textures, so nothing here dies with the device.
class CFontManager : public Singleton<CFontManager, SingletonLifetime::kDevice> {
 public:
  ~CFontManager();

  // Remembers the font folder for the log; font images are found in the texture folder.
  bool SetPath(const char* folder);
  // Loads the image |file| through the texture manager into a new font without glyphs; false,
  // logged, when |file| is null or the image cannot be loaded (|out| is untouched then).
  bool Load(const char* file, CFont*& out);
  // Sets the glyph of byte |character|.
  void AddSymbol(unsigned char character, CFont* font, const Glyph& glyph);
  // Draws |text| through the engine's sprite at (x, y) in screen fractions, in |argb|, with
  // |spacing| (a screen-width fraction) after every character; one batch per call.
  void DrawText(const CFont* font, float x, float y, float scale_x, float scale_y, uint32_t argb, const char* text,
                int flags, float spacing);
  // The size DrawText gives |text| on the render device, in back-buffer pixels.
  glm::vec2 MeasureText(const CFont* font, const char* text, float scale_x, float scale_y, float spacing) const;

  // Around a device reset; image fonts hold no device objects, so these only log.
  void Invalidate();
  bool Restore();

  size_t size() const { return fonts_.size(); }

 private:
  friend class Singleton<CFontManager, SingletonLifetime::kDevice>;
  CFontManager();
  void UnloadAll();

  std::string folder_;
  std::vector<std::unique_ptr<CFont>> fonts_;
};

// The font of all on-screen text, loaded by start-up from "font.png"; null before that and
// after the font manager is gone.
extern CFont* main_font;
