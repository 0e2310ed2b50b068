// Blocks, full path: the diffuse texture (stage 0) lit through the normal map (stage 1), a
// white highlight (every block material's specular colour is white, so the game sets none) and
// the environment cube map (stage 2) tinted by the block's colour.
in vec2 v_tex;
in vec3 v_light, v_eye, v_reflect;
uniform sampler2D stage0;
uniform sampler2D stage1;
uniform samplerCube stage2;
uniform vec4 diffuse_color;
uniform vec4 ambient_color;
out vec4 frag_color;
void main() {
  vec3 n = texture(stage1, v_tex).xyz * 2.0 - 1.0;
  vec3 l = normalize(v_light);
  float diffuse = max(dot(n, l), 0.0);
  // The 24th power by squaring: llvmpipe's pow is an exp2 of a log2 in every pixel.
  float s1 = max(dot(reflect(-l, n), normalize(v_eye)), 0.0);
  float s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4;
  float specular = s8 * s8 * s8;
  vec3 environment = texture(stage2, v_reflect).rgb;
  vec3 base = texture(stage0, v_tex).rgb;
  vec3 color = base * (ambient_color.rgb + diffuse_color.rgb * diffuse) + vec3(specular * 0.5) +
               environment * (diffuse_color.rgb * 0.3 + 0.08);
  frag_color = vec4(color, 1.0);
}
