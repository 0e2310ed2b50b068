#pragma once

#include <glm/glm.hpp>

class CField;

// One of the two destroyers that fly to marked blocks and destroy them. This is its head's
// flight and choice of targets; the chain of particles that trails the head is drawn by the
// particle systems.
class CFieldDestroyer {
 public:
  explicit CFieldDestroyer(float start_phase) : phase_(start_phase) {}

  // One update step against |field|.
  void Update(CField& field);

  const glm::vec3& head() const { return head_; }
  bool has_target() const { return has_target_; }

 private:
  enum class MoveMode { kSpeed, kDuration };

  void FlyTo(const glm::vec3& destination, MoveMode mode, float value);
  void MoveStep();
  glm::vec3 IdleGoal(const CField& field) const;

  float phase_;
  bool has_target_ = false;
  int target_column_ = 0;
  int target_row_ = 0;
  bool idle_ = true;

  glm::vec3 head_{0.0f};
  glm::vec3 destination_{0.0f};
  MoveMode mode_ = MoveMode::kSpeed;
  float speed_ = 1.0f;
  float duration_ = 1.0f;
  glm::vec3 flight_start_{0.0f};
  float flight_start_time_ = 0.0f;
};
