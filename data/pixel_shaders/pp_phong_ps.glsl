// Plain per-pixel Phong with the diffuse texture and no normal or environment map, for the
// block vertex shader: the scale against which the full block shading is measured.
in vec2 v_tex;
in vec3 v_light, v_eye, v_reflect;
uniform sampler2D stage0;
uniform vec4 diffuse_color;
uniform vec4 ambient_color;
out vec4 frag_color;
void main() {
  vec3 n = vec3(0.0, 0.0, 1.0);  // the mesh normal, in tangent space
  vec3 l = normalize(v_light);
  float diffuse = max(dot(n, l), 0.0);
  float specular = pow(max(dot(reflect(-l, n), normalize(v_eye)), 0.0), 24.0);
  vec3 base = texture(stage0, v_tex).rgb;
  frag_color = vec4(base * (ambient_color.rgb + diffuse_color.rgb * diffuse) + vec3(specular * 0.5), 1.0);
}
