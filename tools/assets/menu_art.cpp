#include "menu_art.h"

#include <algorithm>
#include <cmath>

#include "menu/menu_panel.h"
#include "paint.h"

using platform::image::Image;

namespace {

// The reference screen the menu's sizes are given on.
constexpr float kScreenWidth = 1024, kScreenHeight = 768;

// The menu's light: the aqua of its titles, whiter where it is hot, greener where it fades.
const glm::vec3 kAqua(0.63f, 1.0f, 1.0f);
const glm::vec3 kHot(0.88f, 1.0f, 0.97f);
const glm::vec3 kSea(0.25f, 0.85f, 0.65f);

float Smooth(float from, float to, float x) {
  return glm::smoothstep(from, to, x);
}

// A bell of |width| around 0: 1 at 0, e^-1 at |width|.
float Bell(float x, float width) {
  return std::exp(-(x / width) * (x / width));
}

// Where the panel's edge, and the glow line on it, lie on the screen: just left of the items,
// which start at 0.37 (titles at 0.36, swaying by 0.005).
constexpr float kEdgeX = kMenuPanelEdgeX;

}  // namespace

Image PaintMenuPanel() {
  constexpr int kEdge = 512;
  return Paint(kEdge, kEdge, 2, [](glm::vec2 p) {
    // Where this point lies on the screen while the panel is open.
    const float x = 0.05f + 0.9f * p.x / kEdge, y = p.y / kEdge;
    // A veil thickening towards the edge, so the panel has no hard rim while it slides, then
    // the body, a little thinner towards the right.
    const float veil = 0.42f * std::pow(Smooth(0.05f, kEdgeX, x), 1.6f);
    // Densest behind the items, for the text's sake over a busy scene.
    const float body = 1.0f - 0.15f * Smooth(0.8f, 0.92f, x);
    float alpha = glm::mix(veil, body, Smooth(kEdgeX - 0.004f, kEdgeX + 0.002f, x));
    alpha *= 1 - Smooth(kMenuPanelEndX - 0.05f, kMenuPanelEndX, x);
    alpha *= glm::mix(0.6f, 1.0f, Smooth(0.0f, 0.05f, y)) * glm::mix(0.6f, 1.0f, Smooth(1.0f, 0.95f, y));
    float light = glm::mix(1.0f, 0.7f, y);
    // Blocks of 48 reference pixels, square on the screen, set into the body and showing only
    // towards the lower right, away from the text.
    const float relief = Smooth(1.0f, 1.55f, x + 0.6f * y) * Smooth(kEdgeX, kEdgeX + 0.1f, x);
    if (relief > 0) {
      constexpr float kCell = 48;
      const glm::vec2 screen(x * kScreenWidth, y * kScreenHeight);
      const glm::vec2 in_cell = screen - glm::floor(screen / kCell) * kCell;
      const glm::vec4 block = Block(in_cell, glm::vec2(2.0f), kCell - 4, glm::vec3(1.0f));
      const float shade = glm::mix(0.45f, block.r, block.a);  // dark in the grooves
      light *= glm::mix(1.0f, std::min(shade, 1.15f), relief * 0.6f);
      alpha *= glm::mix(1.0f, glm::mix(0.7f, 1.0f, block.a), relief);
    }
    return glm::vec4(glm::vec3(light), alpha);
  });
}

Image PaintMenuLine() {
  constexpr int kEdge = 512;
  return Paint(kEdge, kEdge, 2, [](glm::vec2 p) {
    // Reference-screen pixels from the line (x) and from the top (y).
    const float x = (0.34f + 0.7f * p.x / kEdge - kEdgeX) * kScreenWidth;
    const float y = p.y / kEdge * kScreenHeight;
    const float v = p.y / kEdge;
    // The line fades in below the top and out above the bottom.
    const float along = Smooth(0.03f, 0.24f, v) * (1 - Smooth(0.9f, 0.985f, v));
    float core = Bell(x, 2.0f) * along;
    float halo = Bell(x, 8.0f) * 0.7f * along;
    // The strokes, above the titles and below the bottom buttons, run right and fade.
    for (const float stroke_v : {0.27f, 0.955f}) {
      const float dy = y - stroke_v * kScreenHeight;
      const float reach = x < 0 ? Bell(x, 2.0f) : 1 - Smooth(0.0f, 0.42f * kScreenWidth, x);
      core = std::max(core, Bell(dy, 1.3f) * reach * reach);
      halo = std::max(halo, Bell(dy, 6.0f) * 0.55f * reach);
      // A bright knot where the stroke leaves the line.
      const float knot = glm::length(glm::vec2(x, dy));
      core = std::max(core, Bell(knot, 3.5f));
      halo = std::max(halo, Bell(knot, 14.0f) * 0.85f);
    }
    const float alpha = 1 - (1 - core) * (1 - halo);
    if (alpha <= 0) return glm::vec4(kAqua, 0.0f);
    return glm::vec4(glm::mix(kAqua, glm::vec3(1.0f), core / (core + halo)), alpha);
  });
}

Image PaintMenuLight() {
  constexpr float kWidth = 512, kHeight = 128, kMiddle = kHeight / 2;
  // The rims lie this far above and below the middle: clear of the labels of every size the
  // pages use, whose bars are scaled by their height.
  constexpr float kRim = 54;
  return Paint(512, 128, 4, [](glm::vec2 p) {
    const float u = p.x / kWidth, dy = p.y - kMiddle;
    // A round head, an even stretch under the label, then a tail that fades to nothing at
    // the right end.
    const float head = std::sqrt(Smooth(0.0f, 0.07f, u));
    const float tail = 1 - Smooth(0.35f, 1.0f, u);
    const float along = head * tail;
    const float fill = Bell(dy, 40.0f) * 0.62f;
    const float rims = Bell(std::abs(dy) - kRim, 1.8f) * 0.6f;
    // The hot spot behind the spark, near the head.
    const float spot = Bell(glm::length(glm::vec2((u - 0.07f) * kWidth * 0.5f, dy)), 24.0f) * 0.35f;
    const float alpha = std::min(1.0f, (fill + rims) * along + spot);
    const glm::vec3 colour = glm::mix(kHot, kSea, Smooth(0.04f, 0.5f, u));
    return glm::vec4(glm::mix(colour, kAqua, std::min(1.0f, rims * 2)), alpha);
  });
}

Image PaintSliderTrack() {
  // The track is drawn at 0.3 x 0.2 of its pixels; shapes are laid out in reference pixels.
  constexpr glm::vec2 kScale(0.3f, 0.2f);
  // The knob's centre runs from 15.36 to 138.24 across and sits 11.52 down.
  constexpr float kLeft = 15.36f, kRight = 138.24f, kMiddle = 11.52f, kHalfHeight = 4.2f;
  return Paint(512, 128, 4, [&](glm::vec2 texel) {
    const glm::vec2 p = texel * kScale;
    // The groove reaches a little past the knob's ends so the knob stays inside its caps.
    const float depth =
        RoundedBoxDepth(p, {kLeft - 4.5f, kMiddle - kHalfHeight}, {kRight + 4.5f, kMiddle + kHalfHeight}, kHalfHeight);
    const float across = (p.y - (kMiddle - kHalfHeight)) / (2 * kHalfHeight);  // 0 top .. 1 bottom
    // Dark glass, shadowed under its upper lip, catching light along its floor.
    glm::vec3 glass = glm::vec3(0.05f, 0.14f, 0.12f) + kSea * (Bell(across - 0.78f, 0.15f) * 0.35f);
    glass *= glm::mix(0.6f, 1.0f, Smooth(0.0f, 0.35f, across));
    glm::vec4 colour(glass, 0.9f * std::clamp(depth * 1.5f, 0.0f, 1.0f));
    const float rim = Bell(depth - 0.6f, 0.7f);
    colour = Over(glm::vec4(glm::mix(kAqua, glm::vec3(1.0f), 0.3f), rim), colour);
    // The quarter marks under the groove, the middle one longer.
    for (int mark = 0; mark <= 4; ++mark) {
      const float mark_x = kLeft + (kRight - kLeft) * static_cast<float>(mark) / 4;
      const float length = mark == 2 ? 6.0f : 4.0f;
      const float mark_depth = RoundedBoxDepth(p, {mark_x - 0.8f, 17.5f}, {mark_x + 0.8f, 17.5f + length}, 0.8f);
      colour = Over(glm::vec4(kAqua, std::clamp(mark_depth * 1.5f + 0.5f, 0.0f, 1.0f)), colour);
    }
    return Over(colour, glm::vec4(kAqua, Bell(std::max(0.0f, -depth), 2.5f) * 0.45f));
  });
}

Image PaintSliderKnob() {
  // Drawn at 0.15 of its pixels: 19.2 reference pixels across, the block 14 of them, a little
  // taller than the groove it rides in.
  constexpr float kScale = 0.15f, kBlock = 14.0f;
  constexpr glm::vec2 kCentre(128 * kScale / 2);
  return Paint(128, 128, 4, [&](glm::vec2 texel) {
    const glm::vec2 p = texel * kScale;
    const glm::vec4 block = Block(p, kCentre - kBlock / 2, kBlock, glm::vec3(0.3f, 0.9f, 0.8f));
    return Over(block, Glow(p, kCentre, kCentre.x, kAqua, 0.75f));
  });
}

Image PaintSpark(int frame) {
  // Each frame's rays and embers; the menu picks a frame at random every time it draws, so
  // the spark flickers between them. Lengths are fractions of kReach.
  struct Ember {
    float angle, distance, brightness;
  };
  struct Frame {
    float rays[4];  // right, down, left, up
    float turn;     // of the four short diagonal rays, in radians
    float diagonal, core;
    Ember embers[3];
  };
  static constexpr Frame kFrames[kSparkFrames] = {
      {{0.95f, 0.7f, 0.85f, 0.75f}, 0.0f, 0.45f, 1.0f, {{0.6f, 0.55f, 0.9f}, {2.5f, 0.7f, 0.6f}, {4.4f, 0.4f, 0.5f}}},
      {{0.8f, 0.85f, 0.7f, 0.9f}, 0.12f, 0.35f, 0.9f, {{1.1f, 0.65f, 0.8f}, {3.3f, 0.5f, 0.7f}, {5.6f, 0.8f, 0.4f}}},
      {{0.7f, 0.95f, 0.9f, 0.65f}, 0.25f, 0.5f, 1.0f, {{0.2f, 0.75f, 0.6f}, {2.0f, 0.45f, 0.9f}, {4.9f, 0.6f, 0.6f}}},
      {{0.9f, 0.6f, 0.95f, 0.8f}, 0.37f, 0.3f, 0.85f, {{1.6f, 0.8f, 0.7f}, {3.8f, 0.55f, 0.5f}, {5.2f, 0.35f, 0.8f}}},
      {{0.75f, 0.8f, 0.65f, 0.95f}, 0.5f, 0.55f, 0.95f, {{0.9f, 0.4f, 0.7f}, {2.8f, 0.85f, 0.5f}, {4.1f, 0.7f, 0.9f}}},
      {{1.0f, 0.75f, 0.8f, 0.7f}, 0.62f, 0.4f, 1.0f, {{0.4f, 0.7f, 0.8f}, {2.3f, 0.6f, 0.6f}, {5.9f, 0.5f, 0.7f}}},
      {{0.65f, 0.9f, 0.75f, 0.85f}, 0.75f, 0.35f, 0.9f, {{1.3f, 0.5f, 0.9f}, {3.1f, 0.75f, 0.5f}, {4.6f, 0.45f, 0.6f}}},
      {{0.85f, 0.65f, 1.0f, 0.75f}, 0.87f, 0.5f, 1.0f, {{1.9f, 0.6f, 0.6f}, {3.6f, 0.4f, 0.8f}, {5.4f, 0.75f, 0.7f}}},
      {{0.9f, 0.85f, 0.7f, 0.6f}, 1.0f, 0.45f, 0.85f, {{0.1f, 0.45f, 0.7f}, {2.6f, 0.8f, 0.8f}, {4.3f, 0.55f, 0.5f}}},
      {{0.7f, 0.75f, 0.85f, 1.0f}, 1.12f, 0.3f, 0.95f, {{0.7f, 0.8f, 0.5f}, {2.2f, 0.5f, 0.7f}, {5.0f, 0.65f, 0.9f}}},
  };
  constexpr float kReach = 58;  // pixels from the middle to the longest ray's tip
  const Frame& f = kFrames[std::clamp(frame, 0, kSparkFrames - 1)];
  // A ray from the middle along |direction|, |length| pixels long, thinning to its tip.
  const auto ray = [](glm::vec2 d, glm::vec2 direction, float length, float width) {
    const float along = glm::dot(d, direction);
    if (along <= 0) return 0.0f;
    const float t = along / length;
    const float across = std::abs(d.x * direction.y - d.y * direction.x);
    return Bell(across, width * (1 - 0.7f * std::min(t, 1.0f)) + 0.35f) * std::pow(std::max(0.0f, 1 - t), 1.5f);
  };
  return Paint(128, 128, 4, [&](glm::vec2 p) {
    const glm::vec2 d = p - glm::vec2(64.0f);
    const float r = glm::length(d);
    float light = Bell(r, 5.0f) * 1.6f * f.core + Bell(r, 18.0f) * 0.35f * f.core;
    for (int i = 0; i < 4; ++i) {
      const float angle = static_cast<float>(i) * kPi / 2;
      light += ray(d, {std::cos(angle), std::sin(angle)}, f.rays[i] * kReach, 2.2f) * 1.3f;
      const float slant = angle + kPi / 4 + f.turn;
      light += ray(d, {std::cos(slant), std::sin(slant)}, f.diagonal * kReach, 1.4f) * 0.7f;
    }
    for (const Ember& ember : f.embers) {
      const glm::vec2 at = glm::vec2(std::cos(ember.angle), std::sin(ember.angle)) * ember.distance * kReach;
      light += Bell(glm::length(d - at), 1.3f) * ember.brightness * 1.2f;
    }
    light *= 1 - Smooth(52.0f, 63.0f, r);  // black at the picture's edges
    // Faint light is sea green, strong light burns to white.
    const glm::vec3 rgb(1 - std::exp(-light * 1.2f), 1 - std::exp(-light * 2.4f), 1 - std::exp(-light * 2.0f));
    return glm::vec4(rgb, 1.0f);
  });
}

Image PaintThemeArrow(bool next) {
  // One texel is 0.896 x 0.768 reference pixels at the button's scale; the chevron is laid
  // out in reference pixels so that it comes out true.
  constexpr glm::vec2 kScale(0.7f * kScreenWidth / 800, 0.6f * kScreenHeight / 600);
  constexpr float kHalfWidth = 30, kHalfHeight = 10, kStroke = 4.5f, kOutline = 1.3f;
  const glm::vec2 centre = glm::vec2(128, 64) * kScale * 0.5f;
  const float point = next ? 1.0f : -1.0f;  // down for the next page, up for the previous
  const glm::vec2 tip = centre + glm::vec2(0, kHalfHeight * point);
  const glm::vec2 ends[2] = {centre + glm::vec2(-kHalfWidth, -kHalfHeight * point),
                             centre + glm::vec2(kHalfWidth, -kHalfHeight * point)};
  const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, -0.7f, 0.6f));  // from the upper left, towards us
  return Paint(128, 64, 4, [&](glm::vec2 texel) {
    const glm::vec2 p = texel * kScale;
    // The nearer of the chevron's two arms, as a rounded bar from the tip to its end.
    float distance = 1e9f, across = 0, along = 0;
    glm::vec2 normal(0.0f);
    for (const glm::vec2& end : ends) {
      const glm::vec2 arm = end - tip;
      const float t = std::clamp(glm::dot(p - tip, arm) / glm::dot(arm, arm), 0.0f, 1.0f);
      const glm::vec2 offset = p - (tip + arm * t);
      if (glm::length(offset) >= distance) continue;
      distance = glm::length(offset);
      normal = distance > 0 ? offset / distance : glm::vec2(0.0f);
      across = std::min(distance / kStroke, 1.0f);
      along = t;
    }
    // Lit as a rounded bar, whiter towards the tip; a dark outline as the game font has, in a
    // soft aqua glow.
    const glm::vec3 surface(normal * across, std::sqrt(1 - across * across));
    const float diffuse = std::max(0.0f, glm::dot(surface, light));
    const float specular =
        std::pow(std::max(0.0f, glm::dot(surface, glm::normalize(light + glm::vec3(0, 0, 1)))), 24.0f);
    const glm::vec3 base = glm::mix(kHot, kSea, along);
    const glm::vec4 body(base * (0.45f + 0.7f * diffuse) + glm::vec3(specular * 0.5f),
                         std::clamp(kStroke + 0.5f - distance, 0.0f, 1.0f));
    const glm::vec4 outline(0.02f, 0.06f, 0.06f, std::clamp(kStroke + kOutline + 0.5f - distance, 0.0f, 1.0f));
    const glm::vec4 glow(kAqua, Bell(std::max(0.0f, distance - kStroke), 6.0f) * 0.45f);
    return Over(body, Over(outline, glow));
  });
}
