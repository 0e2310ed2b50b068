// Blocks, full path: per-pixel lighting with a normal map and an environment cube map.
// Light and eye go into each vertex's tangent space, where the normal map's texel is the normal,
// and the reflection of the eye about the mesh normal is handed over; so every pixel reads its
// three textures independently and interpolates few values (llvmpipe pays per interpolated value
// in every triangle's setup and every pixel). Light and eye positions arrive in object space.
layout(location = 0) in vec3 in_position;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_texcoord0;
layout(location = 6) in vec3 in_tangent;
layout(location = 7) in vec3 in_binormal;
uniform mat4 clip_matrix;
uniform mat4 world_matrix_t;
uniform mat4 world_matrix_it;
uniform vec4 light_position;
uniform vec4 eye_position;
out vec2 v_tex;
out vec3 v_light, v_eye, v_reflect;
void main() {
  gl_Position = CubrixClip(clip_matrix * vec4(in_position, 1.0));
  v_tex = in_texcoord0;
  mat3 to_tangent = transpose(mat3(in_tangent, in_binormal, in_normal));
  vec3 eye = eye_position.xyz - in_position;
  v_light = to_tangent * (light_position.xyz - in_position);
  v_eye = to_tangent * eye;
  v_reflect = reflect(-eye, in_normal);
}
