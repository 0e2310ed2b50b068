/*
 * Loads a sprite's frames through the texture manager, either one texture per numbered file or a
 * single sheet texture cut into cells, and draws the current frame with the engine's sprite. Load
 * and LoadSheet take textures, while Clear and the destructor give them back. CurrentTexture and
 * SourceRect use current_frame and the sheet flag to pick what Draw shows. Draw scales from a 1024
 * x 768 reference screen and sets depth and blend states around the sprite batch.
 */
#include "fx/frame_sprite.h"

#include "common/log.h"
#include "platform/gfx/sprite.h"
#include "render/graphics_engine_device.h"
#include "render/render_device.h"
#include "render/texture_manager.h"

namespace gfx = platform::gfx;

namespace {

// Turns the stem "dial" and the extension "png" into "dial.png".
std::string WithExtension(std::string stem, const std::string& extension) {
  stem.append(".").append(extension);
  return stem;
}

// Unfiltered frames get no filtering for the image or its mip levels.
TextureOptions FrameOptions(bool filtered) {
  TextureOptions options;
  options.filter = filtered ? kTextureFilterTriangle : kTextureFilterNone;
  options.mip_filter = filtered ? kTextureFilterTriangle : kTextureFilterNone;
  return options;
}

}  // namespace

std::string FrameFileName(const std::string& name, const std::string& extension, int digits, int index) {
  std::string number = std::to_string(index);
  // Adds leading zeros only when the number is shorter than digits: index 7 with 3 digits gives
  // "007", while 1234 with 3 digits stays "1234".
  if (static_cast<int>(number.size()) < digits) number.insert(0, static_cast<size_t>(digits) - number.size(), '0');
  return WithExtension(name + number, extension);
}

CFrameSprite::~CFrameSprite() {
  Clear();
}

bool CFrameSprite::Load(const std::string& name, const std::string& extension, int digits, int first, int last,
                        int step) {
  // A step that never advances or a reversed range is refused before Clear, so the current frames
  // stay.
  if (step <= 0 || last < first) {
    LogMessage("Error, frame sprite (%s): no frames from %d to %d in steps of %d", name.c_str(), first, last, step);
    return false;
  }
  Clear();
  sheet = false;
  // Counts first, first + step, ... up to last: 1 to 10 in steps of 3 gives 1, 4, 7 and 10, which
  // is 4 frames.
  frame_count = (last - first) / step + 1;
  const TextureOptions options = FrameOptions(filtered);
  bool complete = true;
  for (int i = 0; i < frame_count; ++i) {
    const std::string file =
        frame_count == 1 ? WithExtension(name, extension) : FrameFileName(name, extension, digits, first + i * step);
    CTexture* texture = nullptr;
    // A failure only clears complete; the loop goes on loading the remaining frames.
    if (!CTextureManager::Instance()->Load(file.c_str(), texture, options)) complete = false;
    frames_.push_back(texture);
  }
  return complete;
}

bool CFrameSprite::LoadSheet(const std::string& name, int columns, int cell_width, int count, int cell_height) {
  if (columns <= 0) {
    LogMessage("Error, frame sprite sheet (%s) has %d columns", name.c_str(), columns);
    return false;
  }
  // The cell layout is stored before the load, so a failed load changes these fields while sheet
  // keeps its old value.
  sheet_columns = columns;
  sheet_cell_width = cell_width;
  frame_count = count;
  sheet_cell_height = cell_height;
  TextureOptions options;
  options.filter = options.mip_filter = kTextureFilterTriangle;
  CTexture* texture = nullptr;
  if (!CTextureManager::Instance()->Load(name.c_str(), texture, options)) return false;
  // The new sheet is loaded before the old one is released, so a failed load keeps the old sheet
  // texture.
  if (sheet_texture_) CTextureManager::Instance()->Release(sheet_texture_);
  sheet_texture_ = texture;
  sheet = true;
  return true;
}

void CFrameSprite::Clear() {
  // Uses Existing so that a release after the texture manager is deleted does not create a new
  // one; the pointers are then only forgotten.
  CTextureManager* textures = CTextureManager::Existing();
  if (textures) {
    for (CTexture* frame : frames_)
      if (frame) textures->Release(frame);
    if (sheet_texture_) textures->Release(sheet_texture_);
  }
  frames_.clear();
  sheet_texture_ = nullptr;
}

CTexture* CFrameSprite::CurrentTexture() const {
  // A sheet always uses its single texture, and SourceRect picks the cell.
  if (sheet) return sheet_texture_;
  // An index outside the list, negative ones included, gives null, and Draw then draws nothing.
  if (current_frame < 0 || static_cast<size_t>(current_frame) >= frames_.size()) return nullptr;
  return frames_[static_cast<size_t>(current_frame)];
}

gfx::Rect CFrameSprite::SourceRect(const CTexture& texture) const {
  if (sheet) {
    // A sheet without columns was refused by LoadSheet; guard the division all the same.
    const int columns = sheet_columns > 0 ? sheet_columns : 1;
    // Cells run row by row: with 4 columns, frame 6 is column 2 of row 1.
    const int column = current_frame % columns, row = current_frame / columns;
    return {sheet_cell_width * column, sheet_cell_height * row, sheet_cell_width * (column + 1),
            sheet_cell_height * (row + 1)};
  }
  // A 64 x 32 image gives {0, 0, 63, 31}.
  if (frame_width != 0 && frame_height != 0) return {0, 0, frame_width - 1, frame_height - 1};
  return {0, 0, static_cast<int>(texture.image_width) - 1, static_cast<int>(texture.image_height) - 1};
}

void CFrameSprite::Draw() {
  gfx::Device* device = GetRenderDevice();
  gfx::Sprite* sprite = GetRenderSprite();
  CTexture* texture = CurrentTexture();
  // Returns before any render state is changed.
  if (!device || !sprite || !texture || !texture->texture_2d) return;
  sprite->Begin();
  const float width = static_cast<float>(device->width()), height = static_cast<float>(device->height());
  // On a 2048 x 1536 screen fx and fy are 2, so a scale of 1 draws at twice the texel size.
  const float fx = width / 1024.0f, fy = height / 768.0f;
  // A filtered numbered frame is also scaled by u_max and v_max; a sheet or an unfiltered frame is
  // not.
  const glm::vec2 scaling = !sheet && filtered ? glm::vec2(texture->u_max * scale_x * fx, texture->v_max * scale_y * fy)
                                               : glm::vec2(scale_x * fx, scale_y * fy);
  const glm::vec2 translation(width * position_x, height * position_y);
  // A sheet's cell turns about its middle texel, rounded down as the cell sizes are whole texels.
  const int half_cell_width = sheet_cell_width / 2, half_cell_height = sheet_cell_height / 2;
  const glm::vec2 centre = sheet ? glm::vec2(static_cast<float>(half_cell_width), static_cast<float>(half_cell_height))
                                 : glm::vec2(texture->image_width, texture->image_height) * 0.5f;
  // Depth testing goes off and blending on for the draw, and afterwards depth goes back on and
  // blending off, whatever they were before.
  device->SetRenderState(gfx::RenderState::kZEnable, 0);
  device->SetRenderState(gfx::RenderState::kAlphaBlendEnable, 1);
  device->SetRenderState(gfx::RenderState::kSrcBlend, gfx::kBlendSrcAlpha);
  device->SetRenderState(gfx::RenderState::kDestBlend, gfx::kBlendInvSrcAlpha);
  const gfx::Rect source = SourceRect(*texture);
  sprite->Draw(texture->texture_2d.get(), &source, scaling, centred_rotation != 0 ? centre : glm::vec2(0.0f), rotation,
               translation, PackColor(r, g, b, a));
  sprite->End();
  device->SetRenderState(gfx::RenderState::kZEnable, 1);
  device->SetRenderState(gfx::RenderState::kAlphaBlendEnable, 0);
}
