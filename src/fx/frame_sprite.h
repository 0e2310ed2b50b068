#pragma once

#include <string>
#include <vector>

#include "platform/gfx/sprite.h"

class CTexture;

// The game's own 2D picture with frames (the loading dial, the statistics icons, sparks): a
// numbered sequence of images or one sheet of equal cells. Callers set current_frame and a
// directly. Frame textures are shared through the texture manager.
class CFrameSprite {
 public:
  CFrameSprite() = default;
  // Gives the textures back to the texture manager.
  ~CFrameSprite();
  CFrameSprite(const CFrameSprite&) = delete;
  CFrameSprite& operator=(const CFrameSprite&) = delete;

  // Replaces the frames with (last - first) / step + 1 frames: |name|.|extension| for one frame, else |name|
  // followed by each index first, first + step, ... <= last, zero-padded to |digits|, then
  // "." and |extension|. A frame that fails is logged and left empty (drawn as nothing), so the
  // others keep their indices; false then, and for a step or range that gives no frames.
  bool Load(const std::string& name, const std::string& extension, int digits, int first, int last, int step);
  // Makes |name| the sheet of |count| cells of |cell_width| x |cell_height| texels,
  // |columns| to a row. False, logged, when it cannot be loaded or has no columns.
  bool LoadSheet(const std::string& name, int columns, int cell_width, int count, int cell_height);
  void SetPosition(float x, float y) {
    position_x = x;
    position_y = y;
  }
  void SetScale(float scale) { scale_x = scale_y = scale; }
  // The colour, fully opaque.
  void SetColor(float red, float green, float blue) {
    r = red;
    g = green;
    b = blue;
    a = 1.0f;
  }
  // Gives every texture back to the texture manager and empties the frame list.
  void Clear();
  // Draws the current frame through the engine's sprite, scaled from the 1024 x 768 reference
  // screen; nothing without a sprite or when the current frame has no texture.
  void Draw();

  // The texture of the current frame (the sheet for a sheet); null when there is none.
  CTexture* CurrentTexture() const;
  // The part of |texture| that shows the current frame: its cell of a sheet, else the image
  // (or the explicit size) from the top-left corner, less its last row and column.
  platform::gfx::Rect SourceRect(const CTexture& texture) const;
  const std::vector<CTexture*>& frames() const { return frames_; }
  CTexture* sheet_texture() const { return sheet_texture_; }

  bool filtered = false;
  bool sheet = false;
  int centred_rotation = 0;  // 0 turns the picture about its top-left corner, else about its middle
  float rotation = 0;        // radians
  float r = 1, g = 1, b = 1, a = 1;
  float scale_x = 1, scale_y = 1;
  float position_x = 0, position_y = 0;  // screen fractions of the top-left corner
  int current_frame = 0;
  int frame_count = 0;
  int sheet_columns = 0, sheet_cell_width = 0, sheet_cell_height = 0;
  int frame_width = 0, frame_height = 0;  // explicit source size; 0 takes the image's size

 private:
  std::vector<CTexture*> frames_;  // null where a frame failed to load
  CTexture* sheet_texture_ = nullptr;
};

// The file of frame |index|: |name|, the index zero-padded to |digits|, ".", |extension|.
std::string FrameFileName(const std::string& name, const std::string& extension, int digits, int index);
