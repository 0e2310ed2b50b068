// The bomb, full path: cast iron in its colour, with a hard highlight and the surroundings
// (stage 2, the blocks' cube map) mirrored dimly in it; the blocks' grain (stage 0) roughens
// the colour a little.
in vec2 v_tex;
in vec3 v_normal, v_light, v_eye;
uniform sampler2D stage0;
uniform samplerCube stage2;
uniform vec4 diffuse_color;
uniform vec4 ambient_color;
out vec4 frag_color;
void main() {
  vec3 n = normalize(v_normal);
  vec3 l = normalize(v_light);
  vec3 e = normalize(v_eye);
  // Half-Lambert keeps the side away from the light round rather than flat black.
  float wrap = dot(n, l) * 0.5 + 0.5;
  float diffuse = wrap * wrap;
  float s1 = max(dot(reflect(-l, n), e), 0.0);
  float s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
  float specular = s16 * s16;
  float rim = pow(1.0 - max(dot(n, e), 0.0), 3.0);
  vec3 grain = texture(stage0, v_tex * 2.0).rgb;
  vec3 environment = texture(stage2, reflect(-e, n)).rgb;
  vec3 base = diffuse_color.rgb * (0.75 + 0.5 * grain);
  vec3 color = ambient_color.rgb + base * (0.25 + 1.6 * diffuse) + vec3(specular * 0.9) +
               environment * (0.25 + 0.5 * rim) * (diffuse_color.rgb + 0.15);
  frag_color = vec4(color, 1.0);
}
