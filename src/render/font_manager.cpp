/*
 * Lays out and draws bitmap-font text, and owns the loaded fonts. LayoutText turns a string into
 * glyph placements in back-buffer pixels and uses MeasureText for centring; CFontManager::DrawText
 * draws those placements as sprites from the font's texture. Both size glyphs through Metrics,
 * built from the device's size. Fonts are created by Load and filled by AddSymbol, and they live
 * in fonts_ until UnloadAll, which also clears main_font.
 */
#include "render/font_manager.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "common/loading_progress.h"
#include "common/log.h"
#include "render/manager_folder.h"
#include "render/render_device.h"
#include "render/texture_manager.h"

// UnloadAll resets this, because its clear destroys every font this could point to.
CFont* main_font = nullptr;

namespace {

// Text is sized on the reference screen, and every scale the callers give is multiplied by
// kTextScale, so a scale of 0.05 makes a 28-pixel glyph 21 reference pixels high.
constexpr float kReferenceWidth = 1024.0f, kReferenceHeight = 768.0f;
constexpr float kTextScale = 15.0f;
constexpr float kSpaceAdvance = 12.0f;

// The factors of one layout: back-buffer size, reference-screen ratios and glyph scales.
struct Metrics {
  // w and h are in pixels; kx and ky scale the reference screen to the back buffer; sx and sy are
  // the caller's scales times kTextScale. On a 1024x768 buffer at scale 0.05, kx = 1 and sx =
  // 0.75.
  float w, h, kx, ky, sx, sy;
  Metrics(int width, int height, float scale_x, float scale_y)
      : w(static_cast<float>(width)),
        h(static_cast<float>(height)),
        kx(w / kReferenceWidth),
        ky(h / kReferenceHeight),
        sx(kTextScale * scale_x),
        sy(kTextScale * scale_y) {}
};

const Glyph& GlyphOf(const CFont& font, char c) {
  // Indexing by unsigned char sends bytes 0x80..0xFF to glyphs 128..255 rather than to negative
  // indices.
  return font.glyphs[static_cast<unsigned char>(c)];
}

}  // namespace

glm::vec2 MeasureText(const CFont& font, const char* text, float scale_x, float scale_y, float spacing, int width,
                      int height) {
  glm::vec2 size(0.0f);
  if (!text) return size;
  const Metrics m(width, height, scale_x, scale_y);
  for (const char* c = text; *c; ++c) {
    const Glyph& glyph = GlyphOf(font, *c);
    // A character that is neither a space nor a present glyph adds nothing to width or height.
    if (*c == ' ') {
      // A space advances 12 reference pixels times the scale, which is 9 pixels at scale 0.05 on a
      // 1024-wide buffer, plus the spacing as a fraction of the width.
      size.x += m.kx * m.sx * kSpaceAdvance + m.w * spacing;
    } else if (glyph.present) {
      // Offsets count in glyph pixels like the rectangle, so a glyph moved down by its offset
      // (a descender, a comma) stays inside the measured height.
      size.x += static_cast<float>(glyph.x_offset + glyph.width) * m.kx * m.sx + m.w * spacing;
      size.y = std::max(size.y, static_cast<float>(glyph.y_offset + glyph.height) * m.ky * m.sy);
    }
  }
  // The result is in back-buffer pixels, while LayoutText's x, y and cursor are fractions of the
  // buffer.
  return size;
}

std::vector<GlyphPlacement> LayoutText(const CFont& font, float x, float y, float scale_x, float scale_y,
                                       const char* text, int flags, float spacing, int width, int height) {
  std::vector<GlyphPlacement> placements;
  if (!text) return placements;
  const Metrics m(width, height, scale_x, scale_y);
  if (flags & kTextCentred) {
    const glm::vec2 size = MeasureText(font, text, scale_x, scale_y, spacing, width, height);
    // Converts pixels back to a fraction: a 200-pixel width on a 1024-wide buffer moves x left by
    // 200/2048, about 0.098.
    x -= size.x / (2 * m.w);
    y -= size.y / (2 * m.h);
  }
  float cursor = x;
  for (const char* c = text; *c; ++c) {
    const Glyph& glyph = GlyphOf(font, *c);
    if (*c == ' ') {
      cursor += m.kx * m.sx * kSpaceAdvance / m.w + spacing;
    } else if (glyph.present) {
      const glm::vec2 offset(static_cast<float>(glyph.x_offset) * m.kx * m.sx,
                             static_cast<float>(glyph.y_offset) * m.ky * m.sy);
      // The source rectangle is in texture pixels; the position is the fractional cursor and y
      // turned into pixels, plus the offset, which is already in pixels.
      placements.push_back({{glyph.x, glyph.y, glyph.x + glyph.width, glyph.y + glyph.height},
                            glm::vec2(cursor * m.w, y * m.h) + offset,
                            {m.kx * m.sx, m.ky * m.sy}});
      // Advances by the same amount MeasureText counts for this glyph, turned into a fraction of
      // the width.
      cursor += (static_cast<float>(glyph.width) * m.kx * m.sx + offset.x) / m.w + spacing;
    }
  }
  return placements;
}

CFontManager::CFontManager() {
  LogMessage("Initializing font manager");
  LogMessage("Complete");
}

CFontManager::~CFontManager() {
  LogMessage("Destroying font manager");
  UnloadAll();
  LogMessage("Destroying complete");
}

bool CFontManager::SetPath(const char* folder) {
  return SetManagerFolder("Setting fonts path:", folder, folder_);
}

bool CFontManager::Load(const char* file, CFont*& out) {
  if (!file) {
    LogMessage("Couldn't load font, becouse file string is empty !");
    return false;
  }
  // nothrow new yields null instead of throwing, so the check below can catch the failure.
  std::unique_ptr<CFont> font(new (std::nothrow) CFont());
  if (!font) {
    LogMessage("Couldn't create font object for (%s) object!", file);
    return false;
  }
  CountLoadedResource(true);
  font->name = file;
  // Glyph rectangles are image pixels: the image goes to the surface's top left unscaled.
  TextureOptions options;
  options.filter = kTextureFilterNone;
  options.mip_filter = kTextureFilterNone;
  if (!CTextureManager::Instance()->Load(file, font->texture, options)) {
    LogMessage("Error, couldn't load textured-font: (%s)", file);
    LogMessage("pFont::Create failed");
    return false;
  }
  // The manager keeps ownership; |out| stays valid until UnloadAll.
  out = font.get();
  fonts_.push_back(std::move(font));
  return true;
}

void CFontManager::AddSymbol(unsigned char character, CFont* font, const Glyph& glyph) {
  assert(font && "AddSymbol needs a loaded font");
  // A second call for the same character replaces the earlier glyph.
  font->glyphs[character] = glyph;
  LogMessage("adding symbol '%c'", character);
}

void CFontManager::DrawText(const CFont* font, float x, float y, float scale_x, float scale_y, uint32_t argb,
                            const char* text, int flags, float spacing) {
  platform::gfx::Device* device = GetRenderDevice();
  platform::gfx::Sprite* sprite = GetRenderSprite();
  // Draws nothing when the device, sprite, font texture or text is missing.
  if (!font || !text || !device || !sprite || !font->texture || !font->texture->texture_2d) return;
  sprite->Begin();
  device->SetRenderState(platform::gfx::RenderState::kSrcBlend, platform::gfx::kBlendSrcAlpha);
  device->SetRenderState(platform::gfx::RenderState::kDestBlend, platform::gfx::kBlendInvSrcAlpha);
  // All glyphs go into one sprite batch, with alpha blending and the same colour argb.
  for (const GlyphPlacement& glyph :
       LayoutText(*font, x, y, scale_x, scale_y, text, flags, spacing, device->width(), device->height()))
    sprite->Draw(font->texture->texture_2d.get(), &glyph.source, glyph.scaling, {0, 0}, 0.0f, glyph.position, argb);
  sprite->End();
}

glm::vec2 CFontManager::MeasureText(const CFont* font, const char* text, float scale_x, float scale_y,
                                    float spacing) const {
  const platform::gfx::Device* device = GetRenderDevice();
  if (!font || !device) return glm::vec2(0.0f);
  // ::MeasureText is the free function above, not this member.
  return ::MeasureText(*font, text, scale_x, scale_y, spacing, device->width(), device->height());
}

void CFontManager::Invalidate() {
  LogMessage("Invalidating fonts:");
  // Fonts keep nothing on the device themselves, so invalidating and restoring them only logs.
  for (const auto& font : fonts_)
    LogMessage("invalidate font: (%s) - complete.", font->name.c_str());
  LogMessage("Invalidating complete");
}

bool CFontManager::Restore() {
  LogMessage("Restoring fonts:");
  LogMessage("Restoring complete");
  return true;
}

void CFontManager::UnloadAll() {
  LogMessage("Unloading fonts:");
  // The images stay with the texture manager, which may already be gone.
  for (const auto& font : fonts_)
    LogMessage("unloading font: (%s) - complete.", font->name.c_str());
  // Clearing destroys each CFont; their textures are not released here.
  fonts_.clear();
  main_font = nullptr;
  LogMessage("unloading complete");
}
