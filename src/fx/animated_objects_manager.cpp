/*
 * Holds shared animated objects, updates each once per step and removes finished ones by moving
 * the last object into their slot.
 */
#include "fx/animated_objects_manager.h"

#include <utility>

void CAnimatedObjectsManager::Add(std::shared_ptr<CBaseAnimatedObject> object) {
  if (object) objects_.push_back(std::move(object));
}

void CAnimatedObjectsManager::Update() {
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i]->Update()) continue;
    objects_[i] = std::move(objects_.back());
    objects_.pop_back();
  }
}

void CAnimatedObjectsManager::Draw() {
  for (const auto& object : objects_)
    object->Draw();
}
