/*
 * Gives the special figures their shared movement and placement. StepSlide and StartSlide move the
 * figure one column sideways at a steady speed. Fall drops it until a row below will not take it.
 * Frame and WorldPoint turn the figure's cell position into a world transform, either beside the
 * well as a preview or inside the tilted well.
 */
#include "game/special_figure.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "game/field.h"
#include "game/row_math.h"

void CSpecialFigure::StepSlide(SlideState& slide, float dt) {
  if (slide.left) {
    x -= kSlideSpeed * dt;
    // Stops once x has gone a whole column left of the start. Example: from 4.0, x of 2.98 gives 3
    // < 4, so x snaps to 3.
    if (std::floor(x) + 1.0f < slide.start) {
      x = std::floor(x) + 1.0f;
      slide.left = false;
    }
  } else if (slide.right) {
    x += kSlideSpeed * dt;
    // Example: from 4.0, x of 5.02 floors to 5 > 4, so x snaps to 5.
    if (std::floor(x) > slide.start) {
      x = std::floor(x);
      slide.right = false;
    }
  }
}

void CSpecialFigure::StartSlide(SlideState& slide, bool left, bool right) {
  // A new slide waits until the current one has snapped to its column.
  if (slide.left || slide.right) return;
  const int column = static_cast<int>(x), below = static_cast<int>(y) + 1;
  if (left && CanPlace(column - 1, below, -1, -1)) {
    slide.left = true;
    slide.start = x;
  } else if (right && CanPlace(column + 1, below, -1, -1)) {
    slide.right = true;
    slide.start = x;
  }
}

bool CSpecialFigure::Fall(float rows) {
  const int column = static_cast<int>(x);
  const float target = y + rows;
  // A figure at a fractional y overlaps the next row too, hence the +1. Example: y of 2.5 falling
  // 0.8 rows checks rows 3 and 4; if row 4 is blocked, y becomes 3 and the fall fails.
  for (int row = static_cast<int>(y) + 1; row <= static_cast<int>(target) + 1; ++row) {
    if (!CanPlace(column, row, -1, -1)) {
      y = static_cast<float>(row - 1);
      return false;
    }
  }
  y = target;
  return true;
}

glm::mat4 CSpecialFigure::Frame(const glm::vec2& offset) const {
  const CField& field = *CField::Instance();
  const glm::vec2 p = field.block_size + field.block_gap;
  if (is_next) {
    // As the block figures' previews: turned half round beside the well, without its tilt.
    return rowmath::Translation(glm::vec3(offset * p, 0.0f)) *
           rowmath::RotationYawPitchRoll(0.0f, glm::pi<float>(), 0.0f) *
           rowmath::Translation(glm::vec3(x * p.x, y * p.y, z));
  }
  // Example: with a width of 10 and a cell pitch of 1, the centre is 4.5, so x of 3 with offset
  // 0.5 sits at -1.
  const glm::vec2 centre(static_cast<float>(field.size_w - 1) * p.x * 0.5f,
                         static_cast<float>(field.size_h - 1) * p.y * 0.5f);
  const glm::vec2 at = (glm::vec2(x, y) + offset) * p - centre;
  return rowmath::Translation(glm::vec3(at, 0.0f)) * field.world;
}

glm::vec3 CSpecialFigure::WorldPoint(const glm::vec2& offset) const {
  // The frame's origin gives the world point of the offset.
  return rowmath::TransformCoord(glm::vec3(0.0f), Frame(offset));
}
