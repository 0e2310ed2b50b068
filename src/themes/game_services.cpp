#include "themes/game_services.h"

#include <algorithm>

#include "audio/sound_engine.h"
#include "common/log.h"
#include "fx/theme_sprite.h"
#include "platform/gfx/sprite.h"
#include "platform/image/image.h"
#include "platform/system/system.h"
#include "render/graphics_engine.h"
#include "render/render_device.h"

namespace gfx = platform::gfx;

namespace {

// The handle at |index|, or nullptr when the index lies outside the list.
uint32_t* At(std::vector<uint32_t>& handles, int index) {
  if (index < 0 || static_cast<size_t>(index) >= handles.size()) return nullptr;
  return &handles[static_cast<size_t>(index)];
}

// Moves the last handle into the freed slot, so the other indexes stay as the theme knows them
// except the last one's.
uint32_t TakeOut(std::vector<uint32_t>& handles, uint32_t* slot) {
  const uint32_t freed = *slot;
  *slot = handles.back();
  handles.pop_back();
  return freed;
}

}  // namespace

CGameServices::CGameServices(bool keep_backdrop) : keep_backdrop_(keep_backdrop) {}

CGameServices::~CGameServices() {
  sprites_.clear();
  if (CSoundEngine* sound = CSoundEngine::Existing()) {
    for (uint32_t sample : samples_)
      sound->FreeSample(sample);
    for (uint32_t stream : streams_)
      sound->FreeStream(stream);
  }
}

int CGameServices::LoadSample(const char* file) {
  samples_.push_back(file ? CSoundEngine::Instance()->LoadSample(file) : 0);
  return static_cast<int>(samples_.size()) - 1;
}

void CGameServices::FreeSample(int index) {
  if (uint32_t* slot = At(samples_, index)) CSoundEngine::Instance()->FreeSample(TakeOut(samples_, slot));
}

void CGameServices::PlaySample(int index, bool loop) {
  uint32_t* slot = At(samples_, index);
  if (!slot) return;
  if (loop)
    CSoundEngine::Instance()->PlaySampleLooped(*slot, CSoundEngine::kBackground);
  else
    CSoundEngine::Instance()->PlaySample(*slot, CSoundEngine::kBackground);
}

void CGameServices::StopSample(int index) {
  if (uint32_t* slot = At(samples_, index)) CSoundEngine::Instance()->StopSample(*slot);
}

int CGameServices::LoadStream(const char* file) {
  streams_.push_back(file ? CSoundEngine::Instance()->LoadStream(file) : 0);
  return static_cast<int>(streams_.size()) - 1;
}

void CGameServices::FreeStream(int index) {
  if (uint32_t* slot = At(streams_, index)) CSoundEngine::Instance()->FreeStream(TakeOut(streams_, slot));
}

void CGameServices::PlayStream(int index, bool loop) {
  if (uint32_t* slot = At(streams_, index))
    CSoundEngine::Instance()->PlayStream(*slot, CSoundEngine::kBackground, loop);
}

void CGameServices::StopStream(int index) {
  if (uint32_t* slot = At(streams_, index)) CSoundEngine::Instance()->StopChannel(*slot);
}

void CGameServices::SetStreamVolume(int index, float factor) {
  uint32_t* slot = At(streams_, index);
  if (!slot) return;
  CSoundEngine* sound = CSoundEngine::Instance();
  sound->SetChannelVolume(*slot, factor * sound->volumes[CSoundEngine::kBackground]);
}

// The screen is the back buffer the theme's sprites are drawn into and scaled to; the engine's
// record of it where there is no device yet.
int CGameServices::GetScreenWidth() {
  if (const gfx::Device* device = GetRenderDevice()) return device->width();
  const CGraphicsEngine* engine = CGraphicsEngine::Existing();
  return engine ? engine->width() : 0;
}

int CGameServices::GetScreenHeight() {
  if (const gfx::Device* device = GetRenderDevice()) return device->height();
  const CGraphicsEngine* engine = CGraphicsEngine::Existing();
  return engine ? engine->height() : 0;
}

float CGameServices::GetTime() {
  const CGraphicsEngine* engine = CGraphicsEngine::Existing();
  return engine ? engine->game_time() : 0.0f;
}

float CGameServices::GetFrameTime() {
  const CGraphicsEngine* engine = CGraphicsEngine::Existing();
  return engine ? engine->frame_time() : 0.0f;
}

CSprite* CGameServices::CreateSprite() {
  return sprites_.emplace_back(std::make_unique<CThemeSprite>()).get();
}

void CGameServices::Log(const char* text) {
  if (text) LogMessage("%s", text);
}

void CGameServices::LogLine(const char* text) {
  Log(text);
}

bool CGameServices::BeginBackdrop() {
  const gfx::Device* device = GetRenderDevice();
  painting_backdrop_ = keep_backdrop_ && device && GetRenderSprite();
  if (!painting_backdrop_) return true;
  if (backdrop_ && backdrop_->width() == device->width() && backdrop_->height() == device->height()) {
    painting_backdrop_ = false;
    return false;
  }
  backdrop_.reset();
  slow_.reset();
  for (const auto& sprite : sprites_)
    sprite->TakeDrawn();
  return true;
}

void CGameServices::EndBackdrop() {
  if (!painting_backdrop_) return;
  painting_backdrop_ = false;
  gfx::Device* device = GetRenderDevice();
  gfx::Sprite* sprite = GetRenderSprite();
  if (!device || !sprite) return;
  sprite->Flush();  // the layers are in the back buffer before it is read
  platform::image::Image picture;
  if (!device->ReadBackBuffer(picture) || picture.width <= 0 || picture.height <= 0) {
    LogMessage("Theme: couldn't read the backdrop back; its layers are drawn every frame");
    keep_backdrop_ = false;
    return;
  }
  // Opaque, whatever the layers left in the alpha channel: the backdrop is drawn without
  // blending, and nothing behind it may show.
  for (size_t alpha = 3; alpha < picture.rgba.size(); alpha += 4)
    picture.rgba[alpha] = 0xFF;
  backdrop_ = device->CreateTexture(picture.width, picture.height, 1);
  if (!backdrop_) {
    LogMessage("Theme: couldn't make the backdrop's texture; its layers are painted again next frame");
    return;
  }
  backdrop_->Upload(0, 0, picture);
  LogMessage("Theme: backdrop painted at %dx%d", picture.width, picture.height);
  // The pictures the backdrop now holds need no memory of their own until it is painted again.
  for (const auto& sprite : sprites_)
    if (sprite->TakeDrawn()) sprite->Park();
  platform::ReturnFreedMemory();
}

// The band due is the rows the pace owes for the game time since the last band, from where the last band ended
// down to the bottom at most (the next band starts again at the top). The first band, and the
// first after the screen changed its size, is the whole screen.
bool CGameServices::BeginSlowLayers(float seconds) {
  gfx::Device* device = GetRenderDevice();
  if (!keep_backdrop_ || !backdrop_ || !device || !GetRenderSprite()) return true;
  const int height = device->height();
  const double now = GetTime(), elapsed = std::max(0.0, now - slow_painted_at_);
  slow_painted_at_ = now;
  if (!slow_ || slow_->width() != device->width() || slow_->height() != height) {
    slow_.reset();
    band_top_ = 0;
    band_rows_ = height;
    rows_due_ = 0;
  } else {
    // After a long stall one whole screen is owed at most.
    rows_due_ = std::min(rows_due_ + height * elapsed / std::max(seconds, 1e-3f), static_cast<double>(height));
    band_rows_ = std::min(static_cast<int>(rows_due_), height - band_top_);
    if (band_rows_ <= 0) return false;
    rows_due_ -= band_rows_;
  }
  const gfx::Viewport band{0, band_top_, device->width(), band_rows_};
  device->SetScissor(&band);
  CopyToScreen(backdrop_.get());
  return true;
}

void CGameServices::EndSlowLayers() {
  if (band_rows_ <= 0) return;
  gfx::Device* device = GetRenderDevice();
  gfx::Sprite* sprite = GetRenderSprite();
  const int top = band_top_, rows = band_rows_;
  band_rows_ = 0;
  if (!device || !sprite) return;
  sprite->Flush();  // the band is in the back buffer before it is copied
  device->SetScissor(nullptr);
  // The texture of the slow layers takes what is drawn, alpha and all; it is only ever drawn
  // without blending over a back buffer whose alpha nothing reads.
  if (!slow_) slow_ = device->CreateTexture(device->width(), device->height(), 1);
  if (!slow_ || !device->CopyBackBufferRows(top, rows, *slow_)) {
    LogMessage("Theme: couldn't keep the slow layers; they are drawn every frame");
    keep_backdrop_ = false;
    slow_.reset();
    return;
  }
  band_top_ = (top + rows) % device->height();
}

void CGameServices::DrawBackdrop() {
  CopyToScreen(slow_ ? slow_.get() : backdrop_.get());
}

void CGameServices::CopyToScreen(gfx::Texture* texture) {
  gfx::Device* device = GetRenderDevice();
  gfx::Sprite* sprite = GetRenderSprite();
  if (!texture || !device || !sprite) return;
  sprite->Begin();
  sprite->Flush();  // whatever the theme drew before goes under it
  // A copy, texel for pixel: no blending, and the nearest texel of the one level, which the
  // software renderer samples at a fraction of a filtered texel's cost, for the same picture.
  constexpr gfx::SamplerState kFilters[] = {gfx::SamplerState::kMinFilter, gfx::SamplerState::kMagFilter,
                                            gfx::SamplerState::kMipFilter};
  constexpr uint32_t kCopy[] = {gfx::kFilterPoint, gfx::kFilterPoint, gfx::kFilterNone};
  uint32_t saved[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = device->GetSamplerState(0, kFilters[i]);
    device->SetSamplerState(0, kFilters[i], kCopy[i]);
  }
  const uint32_t blending = device->GetRenderState(gfx::RenderState::kAlphaBlendEnable);
  device->SetRenderState(gfx::RenderState::kAlphaBlendEnable, 0);
  sprite->Draw(texture, nullptr, {1.0f, 1.0f}, {0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, 0xFFFFFFFF);
  sprite->Flush();
  device->SetRenderState(gfx::RenderState::kAlphaBlendEnable, blending);
  for (int i = 0; i < 3; ++i)
    device->SetSamplerState(0, kFilters[i], saved[i]);
  sprite->End();
}
