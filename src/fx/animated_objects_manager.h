#pragma once

#include <memory>
#include <vector>

#include "common/singleton.h"
#include "fx/animated_object.h"

// Keeps the flying objects (texts and the like) and runs them from the main loop: Update once
// per update step, Draw once per frame after the menu.
class CAnimatedObjectsManager : public Singleton<CAnimatedObjectsManager> {
 public:
  // Takes a share of |object|; a null object is ignored.
  void Add(std::shared_ptr<CBaseAnimatedObject> object);
  // Updates every object and drops those that finished. The last object moves into a dropped
  // one's slot and is updated on the next step, not this one.
  void Update();
  void Draw();

  size_t size() const { return objects_.size(); }
  const std::vector<std::shared_ptr<CBaseAnimatedObject>>& objects() const { return objects_; }

 private:
  friend class Singleton<CAnimatedObjectsManager>;
  CAnimatedObjectsManager() = default;

  std::vector<std::shared_ptr<CBaseAnimatedObject>> objects_;
};
