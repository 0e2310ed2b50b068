/*
 * Holds a theme sprite's frames, loaded through the texture manager as single images, numbered
 * files or one sheet. It plays them on the engine's game time and draws the current frame. Simple
 * and numbered loads add to the frame list, LoadSheet replaces it and Unload empties it. Park
 * gives the textures back but keeps their names, and the next load or Draw reloads them by name in
 * the same order. Update moves forward or back and forth, counting loops until a limit stops play,
 * and Draw records that it ran for TakeDrawn.
 */
#include "fx/theme_sprite.h"

#include <string>

#include "common/log.h"
#include "fx/frame_sprite.h"
#include "render/graphics_engine.h"
#include "render/render_device.h"
#include "render/texture_manager.h"

namespace gfx = platform::gfx;

namespace {

// Gives zero before the engine exists, so playback calls still work without one.
float GameTime() {
  const CGraphicsEngine* engine = CGraphicsEngine::Existing();
  return engine ? engine->game_time() : 0.0f;
}

// Filter 0 keeps every texel as drawn; 1 smooths the image and its mip levels.
bool FrameOptions(int filter, TextureOptions& options) {
  // Any other filter is refused, and the callers return false without loading.
  if (filter != 0 && filter != 1) return false;
  options.filter = options.mip_filter = filter == 1 ? kTextureFilterTriangle : kTextureFilterNone;
  return true;
}

void ReleaseTextures(std::vector<CTexture*>& textures) {
  // Uses Existing so that releasing after the texture manager is gone only forgets the pointers.
  if (CTextureManager* manager = CTextureManager::Existing())
    for (CTexture* texture : textures)
      if (texture) manager->Release(texture);
  textures.clear();
}

}  // namespace

CThemeSprite::~CThemeSprite() {
  Unload();
}

bool CThemeSprite::LoadSimple(const char* name, int filter) {
  // Logs before any check, using an empty name in place of null.
  LogMessage("CSprite: LoadSimple (%s),filter = %d", name ? name : "", filter);
  TextureOptions options;
  if (!name || !FrameOptions(filter, options)) return false;
  options.mip_levels = 1;
  CTexture* texture = nullptr;
  if (!CTextureManager::Instance()->Load(name, texture, options)) return false;
  if (!parked_.empty()) TakeParked();  // the new frame goes after the ones loaded before
  frames_.push_back(texture);
  options_ = options;
  scaling_mode_ = filter;
  sheet_ = false;
  // The image size becomes the frame size that SourceRect and the hotspot use.
  frame_width_ = static_cast<int>(texture->image_width);
  frame_height_ = static_cast<int>(texture->image_height);
  frame_count_ = 1;
  return true;
}

bool CThemeSprite::Load(const char* name, const char* extension, int digits, int first, int last, int step,
                        int filter) {
  TextureOptions options;
  if (!name || !extension || !FrameOptions(filter, options)) return false;
  if (step <= 0 || last < first) {
    LogMessage("Error, sprite (%s): no frames from %d to %d in steps of %d", name, first, last, step);
    return false;
  }
  // Matches the loop below: 0 to 9 in steps of 4 gives 0, 4 and 8, which is 3.
  frame_count_ = (last - first) / step + 1;
  if (!parked_.empty()) TakeParked();  // the new frames go after the ones loaded before
  bool complete = true;
  for (int i = first; i <= last; i += step) {
    const std::string file =
        frame_count_ == 1 ? std::string(name) + "." + extension : FrameFileName(name, extension, digits, i);
    CTexture* texture = nullptr;
    // A file that fails to load is skipped rather than stored as null, so the frames after it move
    // down one index.
    if (CTextureManager::Instance()->Load(file.c_str(), texture, options))
      frames_.push_back(texture);
    else
      complete = false;
    if (last - i < step) break;  // the next index would pass the end of the int range
  }
  options_ = options;
  scaling_mode_ = filter;
  sheet_ = false;
  // The first frame's size sets the frame size, even if that frame came from an earlier load; with
  // no frames the old size stays.
  if (!frames_.empty()) {
    frame_width_ = static_cast<int>(frames_.front()->image_width);
    frame_height_ = static_cast<int>(frames_.front()->image_height);
  }
  return complete;
}

bool CThemeSprite::LoadSheet(const char* name, int columns, int frame_count, int cell_width, int cell_height,
                             int mode) {
  if (!name) return false;
  if (columns <= 0) {
    LogMessage("Error, sprite sheet (%s) has %d columns", name, columns);
    return false;
  }
  TextureOptions options;
  options.filter = options.mip_filter = kTextureFilterTriangle;
  CTexture* texture = nullptr;
  // Loaded before Unload, so a failed sheet leaves the old frames in place.
  if (!CTextureManager::Instance()->Load(name, texture, options)) return false;
  Unload();
  frames_.push_back(texture);
  options_ = options;
  sheet_columns_ = columns;
  frame_count_ = frame_count;
  // The cell size also serves as the frame size for the hotspot and for filling the screen.
  sheet_cell_width_ = frame_width_ = cell_width;
  sheet_cell_height_ = frame_height_ = cell_height;
  sheet_ = true;
  scaling_mode_ = mode;
  return true;
}

void CThemeSprite::SetPosition(float x, float y) {
  position_x_ = x;
  position_y_ = y;
}

void CThemeSprite::SetFrameSize(int width, int height) {
  frame_width_ = width;
  frame_height_ = height;
}

void CThemeSprite::SetScale(float x, float y) {
  scale_x_ = x;
  scale_y_ = y;
}

void CThemeSprite::SetHotspot(float x, float y) {
  hotspot_x_ = x;
  hotspot_y_ = y;
}

void CThemeSprite::SetColor(float r, float g, float b, float a) {
  r_ = r;
  g_ = g;
  b_ = b;
  a_ = a;
}

void CThemeSprite::NextFrame() {
  if (frame_count_ <= 0) return;
  // Wraps from the last frame to 0; with no frames nothing changes.
  SetFrame(current_frame_ + 1 < frame_count_ ? current_frame_ + 1 : 0);
}

void CThemeSprite::PrevFrame() {
  if (frame_count_ <= 0) return;
  // Wraps from frame 0 to the last frame.
  SetFrame(current_frame_ - 1 >= 0 ? current_frame_ - 1 : frame_count_ - 1);
}

void CThemeSprite::Play(int start_frame, float interval) {
  playing_ = true;
  direction_ = kForward;
  // start_frame is not checked; for an index outside the frames, Draw shows nothing.
  current_frame_ = start_frame;
  interval_ = interval;
  // Timing starts now, so the first step comes one interval later.
  last_advance_time_ = GameTime();
}

void CThemeSprite::SetLoops(int limit) {
  loop_limit_ = limit;
  // With -1, CompleteLoop never stops play.
  loops_completed_ = 0;
}

void CThemeSprite::Stop() {
  playing_ = false;
  loops_completed_ = 0;
}

// Keeps the frame and direction, unlike Play, and sets how many loops already count as done.
void CThemeSprite::Resume(int loops_completed) {
  loops_completed_ = loops_completed;
  playing_ = true;
}

void CThemeSprite::GetPosition(float* x, float* y) {
  if (x) *x = position_x_;
  if (y) *y = position_y_;
}

void CThemeSprite::GetFrameSize(int* width, int* height) {
  if (width) *width = frame_width_;
  if (height) *height = frame_height_;
}

void CThemeSprite::GetScale(float* x, float* y) {
  if (x) *x = scale_x_;
  if (y) *y = scale_y_;
}

void CThemeSprite::GetHotspot(float* x, float* y) {
  if (x) *x = hotspot_x_;
  if (y) *y = hotspot_y_;
}

void CThemeSprite::GetColor(float* r, float* g, float* b, float* a) {
  if (r) *r = r_;
  if (g) *g = g_;
  if (b) *b = b_;
  if (a) *a = a_;
}

void CThemeSprite::Update() {
  if (frame_count_ <= 1 || !playing_) return;
  const float now = GameTime();
  // Stepping is held until a full interval has passed since the last step.
  if (now - last_advance_time_ < interval_) return;
  // From now, not from the last advance plus the interval: a long step shows each frame once.
  last_advance_time_ = now;
  // In ping-pong one step at the last frame only turns the direction, and one step at frame 0
  // turns it back and completes a loop. With 3 frames, starting at 0, the steps show 1, 2, 2, 1,
  // 0, 0, 1.
  if (ping_pong_) {
    if (direction_ == kForward) {
      if (current_frame_ + 1 < frame_count_)
        ++current_frame_;
      else
        direction_ = kBackward;
    } else if (direction_ == kBackward) {
      if (current_frame_ - 1 >= 0) {
        --current_frame_;
      } else {
        direction_ = kForward;
        CompleteLoop();
      }
    }
    return;
  }
  // kHeld keeps the frame while play still counts as on.
  if (direction_ == kHeld) return;
  if (current_frame_ + 1 < frame_count_) {
    ++current_frame_;
    return;
  }
  // Wrapping to frame 0 counts one loop.
  current_frame_ = 0;
  CompleteLoop();
}

void CThemeSprite::CompleteLoop() {
  if (loop_limit_ == -1) return;
  // Reaching the limit stops play and sets the count back to zero.
  if (++loops_completed_ == loop_limit_) {
    playing_ = false;
    loops_completed_ = 0;
  }
}

uint32_t CThemeSprite::PackedColor() const {
  return PackColor(r_, g_, b_, a_);
}

CTexture* CThemeSprite::CurrentTexture() const {
  if (sheet_) return frames_.empty() ? nullptr : frames_.front();
  if (current_frame_ < 0 || static_cast<size_t>(current_frame_) >= frames_.size()) return nullptr;
  return frames_[static_cast<size_t>(current_frame_)];
}

gfx::Rect CThemeSprite::SourceRect() const {
  if (!sheet_) return {0, 0, frame_width_, frame_height_};
  // Only sheets reach this, and LoadSheet sets sheet_ only after refusing columns of zero or less,
  // so the divisor is above 0. With 5 columns, frame 7 is column 2 of row 1.
  const int column = current_frame_ % sheet_columns_, row = current_frame_ / sheet_columns_;
  return {sheet_cell_width_ * column, sheet_cell_height_ * row, sheet_cell_width_ * (column + 1),
          sheet_cell_height_ * (row + 1)};
}

void CThemeSprite::Draw() {
  drawn_ = true;
  // Parked frames are taken back here, so a parked sprite reloads on its first draw.
  if (!parked_.empty()) TakeParked();
  gfx::Device* device = GetRenderDevice();
  gfx::Sprite* sprite = GetRenderSprite();
  CTexture* texture = CurrentTexture();
  if (!device || !sprite || !texture || !texture->texture_2d) return;
  // A sheet's cell past the frame count would read outside the sheet.
  if (sheet_ && (current_frame_ < 0 || current_frame_ >= frame_count_)) return;
  const float width = static_cast<float>(device->width()), height = static_cast<float>(device->height());
  // These are the reciprocals of 1024 and, rounded, 768, matching the 1024 x 768 reference screen.
  const float fx = width * 0.0009765625f, fy = height * 0.0013020834f;
  const float frame_width = static_cast<float>(frame_width_), frame_height = static_cast<float>(frame_height_);
  // In mode 1 the sprite fills the screen unless stretch_ is set; in every other mode it fills the
  // screen only when stretch_ is set.
  const bool fills_screen = scaling_mode_ == 1 ? !stretch_ : stretch_;
  glm::vec2 scaling(scale_x_ * fx, scale_y_ * fy);
  // Filling the screen replaces the scale: a 512 x 384 frame on a 1024 x 768 screen is drawn at 2
  // x 2.
  if (fills_screen && frame_width_ > 0 && frame_height_ > 0)
    scaling = {width / frame_width, height / frame_height};
  else if (scaling_mode_ == 1)
    scaling *= glm::vec2(texture->u_max, texture->v_max);
  // The hotspot is placed on the position at any scale and any screen size, so it is measured
  // in drawn pixels; turning about it keeps it there.
  const glm::vec2 hotspot = glm::vec2(frame_width * hotspot_x_, frame_height * hotspot_y_) * scaling;
  // Subtracting the scaled hotspot puts that point exactly on the position.
  const glm::vec2 translation = glm::vec2(width * position_x_, height * position_y_) - hotspot;
  // The engine's sprite blends by source alpha with no depth test and puts the states back at
  // its end; inside a batch the theme manager opened, the draw joins that batch.
  sprite->Begin();
  const gfx::Rect source = SourceRect();
  sprite->Draw(texture->texture_2d.get(), &source, scaling, hotspot, rotation_, translation, PackedColor());
  sprite->End();
}

void CThemeSprite::Unload() {
  ReleaseTextures(frames_);
  parked_.clear();
}

bool CThemeSprite::TakeDrawn() {
  // Reads the flag and clears it, so each draw is reported once.
  const bool drawn = drawn_;
  drawn_ = false;
  return drawn;
}

void CThemeSprite::Park() {
  // A second Park keeps the first list of names, since the frames were already released.
  if (!parked_.empty()) return;
  for (const CTexture* texture : frames_)
    parked_.push_back(texture ? texture->name : std::string());
  ReleaseTextures(frames_);
}

void CThemeSprite::TakeParked() {
  // Every caller checks that the list is not empty first, so front() exists.
  LogMessage("CSprite: taking back the %zu parked frames of %s", parked_.size(), parked_.front().c_str());
  for (const std::string& name : parked_) {
    CTexture* texture = nullptr;
    // Reloads with the options of the last load; an empty name or a failed load leaves a null
    // frame at its index.
    if (!name.empty()) CTextureManager::Instance()->LoadNamed(name, texture, options_);
    frames_.push_back(texture);
  }
  parked_.clear();
}

void CThemeSprite::Rewind() {
  // Returns to frame 0, moving forward with no loops counted; play state and timing are left as
  // they are.
  current_frame_ = 0;
  loops_completed_ = 0;
  direction_ = kForward;
}
