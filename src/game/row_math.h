#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The well's formulas are written for row vectors (a point times a matrix, the leftmost
// matrix applied first) and for quaternion products in which the left factor turns first.
// These helpers keep that convention on top of GLM's column-vector maths.
namespace rowmath {

// Rotation by roll about z, then pitch about x, then yaw about y, as a row-vector matrix.
glm::mat4 RotationYawPitchRoll(float yaw, float pitch, float roll);
glm::mat4 Translation(const glm::vec3& t);
// |p| times |m| with w = 1, divided by the resulting w.
glm::vec3 TransformCoord(const glm::vec3& p, const glm::mat4& m);
// The turn |first| followed by the turn |then|.
glm::quat Multiply(const glm::quat& first, const glm::quat& then);

}  // namespace rowmath
