#include "themes/game_services.h"

#include "audio/sound_engine.h"
#include "common/log.h"
#include "fx/theme_sprite.h"
#include "render/graphics_engine.h"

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

CGameServices::CGameServices() = default;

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

int CGameServices::GetScreenWidth() {
  const CGraphicsEngine* engine = CGraphicsEngine::Existing();
  return engine ? engine->width() : 0;
}

int CGameServices::GetScreenHeight() {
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
