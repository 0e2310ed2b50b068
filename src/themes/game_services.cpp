#include "themes/game_services.h"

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

void CGameServices::DrawBackdrop() {
  gfx::Device* device = GetRenderDevice();
  gfx::Sprite* sprite = GetRenderSprite();
  if (!backdrop_ || !device || !sprite) return;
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
  sprite->Draw(backdrop_.get(), nullptr, {1.0f, 1.0f}, {0.0f, 0.0f}, 0.0f, {0.0f, 0.0f}, 0xFFFFFFFF);
  sprite->Flush();
  device->SetRenderState(gfx::RenderState::kAlphaBlendEnable, blending);
  for (int i = 0; i < 3; ++i)
    device->SetSamplerState(0, kFilters[i], saved[i]);
  sprite->End();
}
