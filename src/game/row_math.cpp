#include "game/row_math.h"

#include <glm/gtx/euler_angles.hpp>

namespace rowmath {

glm::mat4 RotationYawPitchRoll(float yaw, float pitch, float roll) {
  // yawPitchRoll is Ry * Rx * Rz for column vectors; its transpose is the same turn for rows.
  return glm::transpose(glm::yawPitchRoll(yaw, pitch, roll));
}

glm::mat4 Translation(const glm::vec3& t) {
  glm::mat4 m(1.0f);
  m[0][3] = t.x;  // GLM indexes [column][row]: this is the fourth row
  m[1][3] = t.y;
  m[2][3] = t.z;
  return m;
}

glm::vec3 TransformCoord(const glm::vec3& p, const glm::mat4& m) {
  const glm::vec4 r = glm::vec4(p, 1.0f) * m;
  return glm::vec3(r) / r.w;
}

glm::quat Multiply(const glm::quat& first, const glm::quat& then) {
  return then * first;
}

}  // namespace rowmath
