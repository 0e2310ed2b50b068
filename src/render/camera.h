#pragma once

#include <cstdint>

#include <glm/glm.hpp>

// The camera of the 3D scene: a left-handed look-at view and a left-handed perspective
// projection, kept as Direct3D-layout matrices (see platform/gfx/gfx.h).
class CCamera {
 public:
  // Eye (0, 0, 0) looking at (0, 0, 1), up (0, 1, 0); field of view pi/4, aspect 1, planes 1 and 1000.
  CCamera();

  // Stores the vectors and recomputes forward, right, the view matrix and its inverse.
  void SetView(const glm::vec3& up, const glm::vec3& look_at, const glm::vec3& eye);
  void SetProjection(float fov, float aspect, float near_plane, float far_plane);

  const glm::vec3& eye() const { return eye_; }
  const glm::vec3& look_at() const { return look_at_; }
  const glm::vec3& up() const { return up_; }
  const glm::vec3& forward() const { return forward_; }
  // forward x up; with the game's left-handed axes it points to the viewer's left.
  const glm::vec3& right() const { return right_; }
  const glm::mat4& view() const { return view_; }
  const glm::mat4& inverse_view() const { return inverse_view_; }
  const glm::mat4& projection() const { return projection_; }
  float fov() const { return fov_; }
  float aspect() const { return aspect_; }
  float near_plane() const { return near_; }
  float far_plane() const { return far_; }
  // Grows by one with every change, so holders of derived matrices know when to recompute.
  uint32_t version() const { return version_; }

 private:
  glm::vec3 eye_{0.0f}, look_at_{0.0f, 0.0f, 1.0f}, up_{0.0f, 1.0f, 0.0f};
  glm::vec3 forward_{0.0f, 0.0f, 1.0f}, right_{0.0f};
  glm::mat4 view_{1.0f}, inverse_view_{1.0f}, projection_{1.0f};
  float fov_ = 0.0f, aspect_ = 1.0f, near_ = 1.0f, far_ = 1000.0f;
  uint32_t version_ = 0;
};
