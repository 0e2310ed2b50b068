/*
 * Drives the two well destroyers. Each update step a destroyer keeps its current target (a marked
 * block), scans the well for the nearest marked block, or, with none left, circles the well on an
 * idle lap. Coming within reach of the point in front of a target destroys that block through
 * CField::DestroyCell, which gives the blocks above a row to fall. FlyTo sets a flight that
 * MoveStep advances once per step, either at a speed or over a duration. CDestroyerChain is the
 * trail of particles that follows the head; it and its destroyer hold pointers to each other and
 * clear them when either goes.
 */
#include "game/field_destroyer.h"

#include <algorithm>

#include "game/field.h"
#include "game/play_host.h"
#include "game/row_math.h"
#include "render/render_device.h"

namespace {

// Squared, so the hit radius is about 0.14 units.
constexpr float kReach = 0.02f;  // squared distance at which a destroyer hits its block
// Idle lap progress per second of frame time: one lap of the well takes 10 s.
constexpr float kPhaseSpeed = 0.1f;
constexpr float kIdleSpeed = 20.0f;

float SquaredDistance(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

// The point in front of a marked block that a destroyer flies to.
glm::vec3 Goal(const CField& field, int column, int row) {
  return field.CellWorldPosition(column, row) - glm::vec3(0.0f, 0.0f, 1.0f);
}

bool HoldsMarkedBlock(const CField& field, int column, int row) {
  // A target can be gone between steps, for example destroyed by the other destroyer, so it is
  // checked again on each step.
  if (!field.Contains(column, row)) return false;
  const FieldCell& cell = field.Cell(column, row);
  return cell.IsBlock() && cell.destroying;
}

}  // namespace

CDestroyerChain::CDestroyerChain(CFieldDestroyer* destroyer)
    : CParticleSystem(nullptr, kLinks, false, true), destroyer_(destroyer) {
  for (int i = 0; i < kLinks; ++i) {
    // From a bright, large head to a small, faint blue tail.
    const float f = static_cast<float>(i) * 0.01f;
    auto* p = new CParticle;
    p->red = p->green = 0.8f - 0.8f * f;
    p->blue = 1.0f;
    p->alpha = 1.0f - f;
    p->size = (1.0f - f) * 0.5f + 0.1f;
    AddParticle(p);
  }
}

CDestroyerChain::~CDestroyerChain() {
  // Tells the destroyer its chain is gone, so the destroyer's destructor does not delete it again.
  if (destroyer_) destroyer_->chain_ = nullptr;
}

int CDestroyerChain::Update() {
  const bool active = destroyer_ && PlayHost().MenuState() == kMenuHidden;
  if (active) {
    const glm::vec3& head = destroyer_->head();
    particles[0]->x = head.x;
    particles[0]->y = head.y;
    particles[0]->z = head.z;
    for (size_t i = 1; i < particles.size(); ++i) {
      const CParticle& before = *particles[i - 1];
      CParticle& p = *particles[i];
      // Follow-the-leader: a link farther than kLinkLength from the one before is pulled along the
      // line between them to exactly that distance; a closer link stays where it is, so a still
      // head lets the chain bunch up.
      const glm::vec3 to(p.x - before.x, p.y - before.y, p.z - before.z);
      const float length = glm::length(to);
      if (length <= kLinkLength) continue;
      const glm::vec3 at = glm::vec3(before.x, before.y, before.z) + to * (kLinkLength / length);
      p.x = at.x;
      p.y = at.y;
      p.z = at.z;
    }
  }
  // While inactive, every link is marked not alive for the base update.
  for (CParticle* p : particles)
    p->alive = active;
  return CParticleSystem::Update();
}

CFieldDestroyer::~CFieldDestroyer() {
  if (!chain_) return;
  chain_->destroyer_ = nullptr;
  delete chain_;
}

void CFieldDestroyer::Reset() {
  phase_ = start_phase_;
  has_target_ = false;
  target_column_ = target_row_ = 0;
  idle_ = true;
  head_ = destination_ = flight_start_ = glm::vec3(0.0f);
  mode_ = MoveMode::kSpeed;
  speed_ = duration_ = 1.0f;
  flight_start_time_ = 0.0f;
}

void CFieldDestroyer::FlyTo(const glm::vec3& destination, MoveMode mode, float value) {
  mode_ = mode;
  if (mode == MoveMode::kSpeed) {
    speed_ = value;
  } else {
    duration_ = value;
    // A timed flight interpolates linearly from where the head is now, starting at this moment.
    flight_start_ = head_;
    flight_start_time_ = PlayHost().GameTime();
  }
  destination_ = destination;
}

void CFieldDestroyer::MoveStep() {
  if (mode_ == MoveMode::kDuration) {
    const float f = (PlayHost().GameTime() - flight_start_time_) / duration_;
    // Past the duration the head sits on the destination, so a late step cannot overshoot.
    head_ = f >= 1.0f ? destination_ : flight_start_ + (destination_ - flight_start_) * f;
    return;
  }
  // A speed flight covers speed times the frame's length per step, e.g. 20 units/s over a 0.05 s
  // frame is 1 unit; when the remaining distance is shorter, the head lands exactly on the
  // destination.
  const float step = speed_ * PlayHost().FrameTime();
  const glm::vec3 to = destination_ - head_;
  const float distance = glm::length(to);
  if (distance >= step && distance > 0.00001f) {
    head_ += to * (step / distance);
  } else {
    head_ = destination_;
  }
}

glm::vec3 CFieldDestroyer::IdleGoal(const CField& field) const {
  // The lap's rectangle is the well's extent plus one unit, scaled by 0.91, in the well's own
  // space at z 1.
  const float w = (static_cast<float>(field.size_w) * (field.block_size.x + field.block_gap.x) + 1.0f) * 0.91f;
  const float h = (static_cast<float>(field.size_h) * (field.block_size.y + field.block_gap.y) + 1.0f) * 0.91f;
  const float f = phase_;
  glm::vec3 p(0.0f, 0.0f, 1.0f);
  // phase 0..1 walks the edges in quarters: down the +x side, along the -y side, up the -x side,
  // back along the +y side. Starting phases 0.125 and 0.625 put the two destroyers opposite each
  // other, at (w/2, 0) and (-w/2, 0).
  if (f < 0.25f) {
    p.x = w / 2;
    p.y = (0.5f - 4 * f) * h;
  } else if (f < 0.5f) {
    p.x = (0.5f - 4 * (f - 0.25f)) * w;
    p.y = -h / 2;
  } else if (f < 0.75f) {
    p.x = -w / 2;
    p.y = (4 * (f - 0.5f) - 0.5f) * h;
  } else {
    p.x = (4 * (f - 0.75f) - 0.5f) * w;
    p.y = h / 2;
  }
  return rowmath::TransformCoord(p, field.world);
}

void CFieldDestroyer::Update(CField& field) {
  CPlayHost& host = PlayHost();
  if (host.MenuState() != kMenuHidden) return;  // inactive: the head rests
  // The chain is made once there is a device to draw it (again when the particle systems let it go).
  if (!chain_ && GetRenderDevice()) chain_ = new CDestroyerChain(this);
  phase_ += host.FrameTime() * kPhaseSpeed;
  while (phase_ > 1.0f)
    phase_ -= 1.0f;

  if (has_target_ && !HoldsMarkedBlock(field, target_column_, target_row_)) has_target_ = false;
  if (has_target_) {
    const glm::vec3 goal = Goal(field, target_column_, target_row_);
    // Still out of reach: the goal is recomputed every step, so it follows the well's world
    // transform as that changes.
    if (SquaredDistance(head_, goal) >= kReach) {
      destination_ = goal;
    } else {
      // make_fall true: the blocks above it in its column get one more row to fall.
      field.DestroyCell(target_column_, target_row_, true);
      host.PlaySample("animal_block_destroy.ogg", 0.1f);
      has_target_ = false;
    }
    MoveStep();
    return;
  }

  bool seen = false;
  bool destroyed = false;
  float nearest = 1000.0f;
  glm::vec3 nearest_goal(0.0f);
  // The scan stops at the first marked block already in reach and destroys it this step; otherwise
  // it keeps the nearest goal and its cell as the next target.
  for (int row = 0; row < field.size_h && !destroyed; ++row) {
    for (int column = 0; column < field.size_w; ++column) {
      const FieldCell& cell = field.Cell(column, row);
      if (!cell.IsBlock() || !cell.destroying) continue;
      seen = true;
      const glm::vec3 goal = Goal(field, column, row);
      const float d = SquaredDistance(head_, goal);
      if (d < kReach) {
        field.DestroyCell(column, row, true);
        destroyed = true;
        break;
      }
      if (d < nearest) {
        nearest = d;
        nearest_goal = goal;
        target_column_ = column;
        target_row_ = row;
      }
    }
  }

  // 0 at level 1, one more for each later level.
  const float level_steps = static_cast<float>(host.Level() - 1);
  if (seen && !destroyed) {
    has_target_ = true;
    if (idle_) {
      // Leaving the idle lap, a timed dash: 0.5 s at level 1, 0.42 s at level 5, 0.1 s from level
      // 21 on.
      FlyTo(nearest_goal, MoveMode::kDuration, 0.5f - std::min(level_steps * 0.05f, 1.0f) * 0.4f);
      idle_ = false;
    } else {
      // Between targets, a speed flight: 20 units/s at level 1, 30 at level 3.
      FlyTo(nearest_goal, MoveMode::kSpeed, 20.0f + level_steps * 5.0f);
    }
  } else if (!seen) {
    has_target_ = false;
    FlyTo(IdleGoal(field), MoveMode::kSpeed, kIdleSpeed);
    idle_ = true;
  }
  MoveStep();
}
