/*
 * Keeps the view and projection matrices matched to their inputs. The constructor runs both
 * setters on the default members, and each setter bumps version_.
 */
#include "render/camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/constants.hpp>

CCamera::CCamera() {
  SetView(up_, look_at_, eye_);
  SetProjection(glm::quarter_pi<float>(), 1.0f, 1.0f, 1000.0f);
}

void CCamera::SetView(const glm::vec3& up, const glm::vec3& look_at, const glm::vec3& eye) {
  up_ = up;
  look_at_ = look_at;
  eye_ = eye;
  forward_ = glm::normalize(look_at - eye);
  right_ = glm::cross(forward_, up);
  view_ = glm::lookAtLH(eye, look_at, up);
  inverse_view_ = glm::inverse(view_);
  ++version_;
}

void CCamera::SetProjection(float fov, float aspect, float near_plane, float far_plane) {
  fov_ = fov;
  aspect_ = aspect;
  near_ = near_plane;
  far_ = far_plane;
  // ZO maps depth to 0..1, the Direct3D range.
  projection_ = glm::perspectiveLH_ZO(fov, aspect, near_plane, far_plane);
  ++version_;
}
