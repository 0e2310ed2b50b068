// The bomb's body and fuse, full path: light, eye and normal handed to the pixel shader in the
// object's own space, where the light and eye positions arrive (a light whose w is 0 is a
// direction, fixed to the bomb). No normal map: the body is smooth iron, the fuse's braid is in
// its shape.
layout(location = 0) in vec3 in_position;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_texcoord0;
uniform mat4 clip_matrix;
uniform vec4 light_position;
uniform vec4 eye_position;
out vec2 v_tex;
out vec3 v_normal, v_light, v_eye;
void main() {
  gl_Position = CubrixClip(clip_matrix * vec4(in_position, 1.0));
  v_tex = in_texcoord0;
  v_normal = in_normal;
  v_light = light_position.xyz - in_position * light_position.w;
  v_eye = eye_position.xyz - in_position;
}
