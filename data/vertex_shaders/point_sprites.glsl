// Particles as point sprites: a particle's size in world units becomes pixels by its distance
// to the eye. eye_position.w holds the viewport height in pixels. The built-in pixel shading
// draws the particle texture across the point, modulated by the particle's colour.
layout(location = 0) in vec3 in_position;
layout(location = 10) in float in_size;
layout(location = 8) in vec4 in_color0;
uniform mat4 clip_matrix;
uniform vec4 eye_position;
out vec2 v_tex;
out vec4 v_color;
void main() {
  gl_Position = CubrixClip(clip_matrix * vec4(in_position, 1.0));
  gl_PointSize = max(1.0, in_size * eye_position.w / length(in_position - eye_position.xyz));
  v_tex = vec2(0.0);
  v_color = in_color0;
}
