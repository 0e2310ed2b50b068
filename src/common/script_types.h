#pragma once

// The value types the rule script shares with the game, under the names the script knows.

struct D3DXCOLOR {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

  D3DXCOLOR() = default;
  D3DXCOLOR(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const D3DXCOLOR&) const = default;
};

struct D3DVECTOR {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct D3DXVECTOR3 : D3DVECTOR {
  D3DXVECTOR3() = default;
  D3DXVECTOR3(float x_, float y_, float z_) : D3DVECTOR{x_, y_, z_} {}

  D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return {x + v.x, y + v.y, z + v.z}; }
  D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return {x - v.x, y - v.y, z - v.z}; }
  D3DXVECTOR3 operator*(float k) const { return {x * k, y * k, z * k}; }
  // As D3DX does it: one division, then three multiplications.
  D3DXVECTOR3 operator/(float k) const { return *this * (1.0f / k); }
};

// The colours of the statistics panel and the frame counter.
struct CColorScheme {
  D3DXCOLOR next_color, score_color, score_value_color, lines_color, lines_value_color, level_color, level_value_color,
      game_type_color, game_type_value_color, difficulty_color, difficulty_value_color, time_color, fps_color;
};
