/*
 * Forwards the menu's drawing, measuring, clock and sound calls to whichever engines exist. Each
 * call returns a neutral value or does nothing when its engine or its input is absent. Screen
 * supplies the pixel size that Measure divides by, so measurements come back as screen fractions.
 */
#include "menu/menu_canvas.h"

#include "render/font_manager.h"
#include "render/graphics_engine.h"
#include "render/render_device.h"

namespace menu_canvas {

// With no render device the 1024 x 768 reference size stands in, so layout still has a screen to
// divide by.
glm::vec2 Screen() {
  if (const platform::gfx::Device* device = GetRenderDevice())
    return {static_cast<float>(device->width()), static_cast<float>(device->height())};
  return {1024.0f, 768.0f};
}

// The text is measured against the screen size passed in and divided by that same size to give
// fractions, e.g. 256 x 48 on 1024 x 768 becomes 0.25 x 0.0625.
glm::vec2 Measure(const TextStyle& style, const char* text, float spacing) {
  if (!style.font) return glm::vec2(0.0f);
  const glm::vec2 screen = Screen();
  return ::MeasureText(*style.font, text, style.scale_x, style.scale_y, spacing, static_cast<int>(screen.x),
                       static_cast<int>(screen.y)) /
         screen;
}

void DrawLabel(const TextStyle& style, const char* text, float appearance) {
  CFontManager* fonts = CFontManager::Existing();
  // A label faded to zero or below costs no draw call.
  if (!fonts || !style.font || appearance <= 0) return;
  // The style's top byte is its alpha, scaled by appearance and packed back while the RGB bytes
  // stay, e.g. alpha 0x80 at appearance 0.5 gives about 0.25.
  const float alpha = static_cast<float>(style.color >> 24) / 255.0f * appearance;
  const uint32_t color = (style.color & 0x00FFFFFFu) | (PackColor(0, 0, 0, alpha) & 0xFF000000u);
  fonts->DrawText(style.font, style.x, style.y, style.scale_x, style.scale_y, color, text,
                  style.align == 1 ? kTextCentred : 0, 0.0f);
}

void DrawSprite(CTexture* texture, const SpriteDesc& desc) {
  if (CGraphicsEngine* engine = CGraphicsEngine::Existing(); engine && texture) engine->DrawSprite(desc, texture);
}

float Time() {
  const CGraphicsEngine* engine = CGraphicsEngine::Existing();
  return engine ? engine->game_time() : 0.0f;
}

float FrameTime() {
  const CGraphicsEngine* engine = CGraphicsEngine::Existing();
  return engine ? engine->frame_time() : 0.0f;
}

void PlaySound(CSoundEngine::Sample sample) {
  if (CSoundEngine* sound = CSoundEngine::Existing(); sound && sample) sound->PlaySampleScaled(sample, 0.3f, 1);
}

}  // namespace menu_canvas
