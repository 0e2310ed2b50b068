// Blocks, well frame and special figures on the basic path: lit per vertex (soft diffuse plus a
// specular highlight), with the eye's reflection in the world for the built-in pixel stage to
// read the environment texture by: along v_dir from a cube map, at the sphere-map coordinates
// v_tex from a flat one. Light and eye positions arrive in object space; a light whose w is 0
// is a direction, a light far off that turns with the object (the special figures').
//
// The light fades with its distance in world units (the meshes are modelled ten times larger
// than they are drawn): light_attenuation holds the constant, linear and quadratic terms over the
// distance measured in light ranges, so the light keeps its full strength near the well and
// dims towards light_range, where it ends.
layout(location = 0) in vec3 in_position;
layout(location = 1) in vec3 in_normal;
uniform mat4 clip_matrix;
uniform mat4 world_matrix_t;
uniform mat4 world_matrix_it;
uniform vec4 light_position;
uniform vec4 eye_position;
uniform vec4 light_range;
uniform vec4 light_attenuation;
uniform vec4 diffuse_color;
uniform vec4 ambient_color;
uniform vec4 specular_color;
out vec2 v_tex;
out vec3 v_dir;
out vec4 v_color;
void main() {
  gl_Position = CubrixClip(clip_matrix * vec4(in_position, 1.0));
  vec3 normal = normalize(in_normal);
  vec3 to_light = light_position.xyz - in_position * light_position.w;
  vec3 to_eye = normalize(eye_position.xyz - in_position);
  vec3 light = normalize(to_light);

  // The range is measured in the world.
  float reach = length(mat3(world_matrix_t) * to_light) / max(light_range.x, 1e-4);
  float strength = reach < 1.0 ? min(1.0, 1.0 / dot(light_attenuation.xyz, vec3(1.0, reach, reach * reach))) : 0.0;

  // Half-Lambert: the side turned away from the light keeps some shape instead of going flat.
  float diffuse = dot(normal, light) * 0.5 + 0.5;
  float highlight = pow(max(dot(normal, normalize(light + to_eye)), 0.0), 24.0);
  v_color = vec4(ambient_color.rgb + (diffuse_color.rgb * diffuse * diffuse + specular_color.rgb * highlight) * strength,
                 diffuse_color.a);

  // The sphere map is laid out in the world, as the camera looks into it along +z; the
  // inverse world matrix, as uploaded, is the matrix that carries directions there.
  vec3 r = normalize(mat3(world_matrix_it) * reflect(-to_eye, normal));
  v_dir = r;
  float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z - 1.0) * (r.z - 1.0));
  v_tex = vec2(r.x / m + 0.5, 0.5 - r.y / m);
}
