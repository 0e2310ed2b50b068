#include "game/field.h"

#include "render/graphics_engine.h"

namespace {

float Now() {
  return CGraphicsEngine::Instance()->game_time();
}

}  // namespace

void CField::StartIntro() {
  animation_start_ = Now();
}

bool CField::StepIntro() const {
  return Now() - animation_start_ >= kIntroTime;
}

void CField::StartOutro() {
  animation_start_ = Now();
}

bool CField::StepOutro() const {
  return Now() - animation_start_ >= kOutroTime;
}
