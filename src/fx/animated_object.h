#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

// Something that flies over the game for a while: the animated-objects manager updates it
// every step and drops it once Update says it has finished.
class CBaseAnimatedObject {
 public:
  virtual ~CBaseAnimatedObject() = default;
  // False when the object has finished and is to be removed.
  virtual bool Update() = 0;
  virtual void Draw() = 0;
};

// One sample of a trace: where the object was, and when (game time).
struct CBaseTraceSample {
  float birth = 0;
  glm::vec2 position{0.0f};
};

// An animated object that leaves a fading trace of samples behind wherever it moves. Positions
// are screen fractions.
class CTracedObject : public CBaseAnimatedObject {
 public:
  // Expires the samples whose age has reached the trace lifetime; always true.
  bool Update() override;
  // Sets the position without leaving samples.
  virtual void Place(glm::vec2 position) { position_ = position; }
  // Leaves samples born now along the way from the current position, then places it at |position|.
  virtual void MoveTo(glm::vec2 position);

  float trace_lifetime = 0;  // seconds; 0 leaves no visible trace
  const glm::vec2& position() const { return position_; }
  const std::vector<std::shared_ptr<CBaseTraceSample>>& samples() const { return samples_; }

 protected:
  // The engine's game time, which every age here is measured in.
  static float Now();

 private:
  glm::vec2 position_{0.0f};
  std::vector<std::shared_ptr<CBaseTraceSample>> samples_;
};
