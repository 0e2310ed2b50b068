#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "menu/menu_item.h"
#include "render/graphics_engine_device.h"

class CTexture;

// A label that is only text: titles, the score rows. Left and right always reach it.
class CMenuText : public CMenuItem {
 public:
  static constexpr size_t kMaxText = 255;

  CMenuText(CMenuPage* page, CMenuPage* submenu, const char* text, const TextStyle& normal,
            const TextStyle& highlighted, bool enabled, MenuHandler handler, bool is_back);

  void Draw(float appearance) override;
  bool HitTest(float x, float y) override;
  void Click(float x, float y) override;
  std::optional<MenuPoint> Anchor() const override { return MenuPoint{normal_.x, normal_.y}; }
  // Keeps at most kMaxText characters.
  void SetText(const char* text);
  const char* GetText() const { return text_.c_str(); }
  void SetStyles(const TextStyle& normal, const TextStyle& highlighted);

 protected:
  TextStyle normal_, highlighted_;

 private:
  std::string text_;
};

// A page title that sways gently about its base position.
class CMenuTitle final : public CMenuText {
 public:
  CMenuTitle(CMenuPage* page, const char* text, const TextStyle& style, float base_x, float base_y);
  void Update() override;

 private:
  float base_x_, base_y_;
};

// A label with a glow bar and sparks that rise while it is selected.
class CMenuButton final : public CMenuItem {
 public:
  // Without |glow|, the bar is sized from the label measured with |style|.
  CMenuButton(CMenuPage* page, CMenuPage* submenu, const TextStyle& style, const GlowBar* glow, const char* label,
              bool enabled, MenuHandler handler, bool is_back, bool adjustable);

  void Update() override;
  void Draw(float appearance) override;
  bool HitTest(float x, float y) override;
  void Click(float x, float y) override;
  std::optional<MenuPoint> Anchor() const override { return MenuPoint{style_.x, style_.y}; }
  // The highlight bar as drawn with a light picture of |light_size| pixels, before its fade.
  SpriteDesc Bar(glm::vec2 light_size) const;
  void SetText(const char* label) { label_ = label; }
  const std::string& text() const { return label_; }
  float highlight() const { return highlight_; }

 private:
  TextStyle style_;
  GlowBar glow_;
  std::string label_;
  float highlight_ = 0;
};

// A picture button (the theme arrows, the theme logo). Textures are not owned.
class CMenuImage final : public CMenuItem {
 public:
  struct Rgba {
    float r, g, b, a;
  };
  CMenuImage(CMenuPage* page, CMenuPage* submenu, float x, float y, float w, float h, Rgba normal, Rgba highlighted,
             CTexture* normal_texture, CTexture* highlighted_texture, MenuHandler handler);

  void Draw(float appearance) override;
  bool HitTest(float x, float y) override;
  void Click(float x, float y) override;
  void SetTextures(CTexture* normal, CTexture* highlighted) {
    normal_texture_ = normal;
    highlighted_texture_ = highlighted;
  }
  CTexture* texture() const { return normal_texture_; }

 private:
  float x_, y_, w_, h_;
  Rgba normal_, highlighted_;
  CTexture* normal_texture_;
  CTexture* highlighted_texture_;
};

// The click of buttons and pictures: a selectable item under the pointer is selected, opens its
// submenu (with the click sound), passes the click to its control and runs its handler.
void ClickEnabledItem(CMenuItem& item, float x, float y);
