#pragma once

#include <glm/glm.hpp>

#include "render/particle_system.h"

class CField;
class CFieldDestroyer;

// The chain of glowing points that trails a destroyer's head: particle 0 sits on the head and
// every further one keeps within one link of the one before. A registered particle system, so
// the particle systems manager owns, updates and draws it; it and its destroyer tell each other
// when they go.
class CDestroyerChain : public CParticleSystem {
 public:
  static constexpr int kLinks = 100;
  static constexpr float kLinkLength = 0.1f;

  explicit CDestroyerChain(CFieldDestroyer* destroyer);
  ~CDestroyerChain() override;
  // Follows the head while the menu is hidden; hidden otherwise.
  int Update() override;

  const CParticle& link(int i) const { return *particles[static_cast<size_t>(i)]; }

 private:
  friend class CFieldDestroyer;
  CFieldDestroyer* destroyer_;
};

// One of the two destroyers that fly to marked blocks and destroy them. This is its head's
// flight and choice of targets; the chain of particles that trails the head is drawn by the
// particle systems.
class CFieldDestroyer {
 public:
  explicit CFieldDestroyer(float start_phase) : start_phase_(start_phase), phase_(start_phase) {}
  ~CFieldDestroyer();
  CFieldDestroyer(const CFieldDestroyer&) = delete;
  CFieldDestroyer& operator=(const CFieldDestroyer&) = delete;

  // One update step against |field|.
  void Update(CField& field);
  // Back to where it starts: a new game's destroyers start alike whatever the game before left,
  // as their flight decides when a marked block goes.
  void Reset();

  const glm::vec3& head() const { return head_; }
  bool has_target() const { return has_target_; }
  // The drawn chain; null without a render device, or once the particle systems let it go.
  const CDestroyerChain* chain() const { return chain_; }

 private:
  enum class MoveMode { kSpeed, kDuration };

  void FlyTo(const glm::vec3& destination, MoveMode mode, float value);
  void MoveStep();
  glm::vec3 IdleGoal(const CField& field) const;

  float start_phase_;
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

  friend class CDestroyerChain;
  CDestroyerChain* chain_ = nullptr;  // owned by the particle systems manager
};
