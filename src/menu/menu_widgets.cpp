/*
 * Implements the concrete menu items: plain text, a swaying title, text buttons with a highlight
 * bar and sparks, and picture buttons. Each item draws itself at the fade the page passes in and
 * tests the mouse against its own label or picture box. On a hit it focuses itself, may show its
 * submenu, passes the click to its control and runs its handler. Buttons and pictures share
 * ClickEnabledItem for this; plain text takes the same steps itself, without the selectable check,
 * and calls its control's Change instead of Click. Button highlights ease in and out over frames,
 * and their bars are clipped to the panel.
 */
#include "menu/menu_widgets.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "common/log.h"
#include "menu/menu_canvas.h"
#include "menu/menu_manager.h"
#include "menu/menu_page.h"
#include "menu/menu_panel.h"
#include "render/texture_manager.h"

namespace {

// The label's box: from its top-left, or around its middle when centred.
bool LabelHit(const TextStyle& style, const char* text, float x, float y) {
  // Measured with no letter spacing; an empty label has no size and is never hit.
  const glm::vec2 size = menu_canvas::Measure(style, text, 0.0f);
  if (size.x <= 0 || size.y <= 0) return false;
  // For a centred label the point is shifted by half the size so the top-left box test still
  // works: with style.x 0.5 and width 0.2, point 0.45 becomes 0.55, inside 0.5 to 0.7.
  if (style.align == 1) {
    x += size.x / 2;
    y += size.y / 2;
  }
  return style.x <= x && x <= style.x + size.x && style.y <= y && y <= style.y + size.y;
}

// The furthest left a highlight bar reaches: its faint round head may rest on the panel's
// glow line, as the main rows' bars do.
constexpr float kBarLeftmost = kMenuPanelEdgeX - 0.03f;

std::minstd_rand& SparkRandom() {
  // A fixed seed makes the spark sequence the same on every run.
  static std::minstd_rand random(12345);
  return random;
}

}  // namespace

void ClickEnabledItem(CMenuItem& item, float x, float y) {
  // A disabled or hidden row also keeps its control (a hidden slider) out of reach.
  if (!item.Selectable()) return;
  if (item.HitTest(x, y)) {
    // The row clicked is the row acted on, whatever the keys selected last.
    item.Focus();
    if (item.submenu) {
      CMenuManager* manager = CMenuManager::Instance();
      manager->ShowPage(item.submenu);
      menu_canvas::PlaySound(manager->sound_click);
    }
    // The handler runs last, after any page change and after the control has taken the click.
    if (item.control) item.control->Click(x, y);
    if (item.handler) item.handler();
  }
  // The control's hit test runs on every click to a selectable row, hit or not.
  if (item.control) item.control->HitTest(x, y);
}

CMenuText::CMenuText(CMenuPage* page, CMenuPage* submenu_page, const char* text, const TextStyle& normal,
                     const TextStyle& highlighted, bool is_enabled, MenuHandler on_activate, bool back)
    : CMenuItem(page), normal_(normal), highlighted_(highlighted) {
  LogMessage("adding text item: %s", text ? text : "");
  SetText(text);
  submenu = submenu_page;
  enabled = is_enabled;
  handler = on_activate;
  is_back = back;
  // Text items are always made adjustable.
  adjustable = true;
  LogMessage("adding %s, complete", text_.c_str());
}

void CMenuText::SetText(const char* text) {
  text_ = text ? text : "";
  // Text longer than kMaxText characters is cut to kMaxText.
  if (text_.size() > kMaxText) text_.resize(kMaxText);
}

void CMenuText::SetStyles(const TextStyle& normal, const TextStyle& highlighted) {
  normal_ = normal;
  highlighted_ = highlighted;
}

void CMenuText::Draw(float appearance) {
  if (!shown) return;
  menu_canvas::DrawLabel(IsSelected() ? highlighted_ : normal_, text_.c_str(), appearance);
  if (control) control->Draw(1.0f);
}

bool CMenuText::HitTest(float x, float y) {
  return LabelHit(normal_, text_.c_str(), x, y) || CMenuItem::HitTest(x, y);
}

void CMenuText::Click(float x, float y) {
  // Unlike ClickEnabledItem, there is no selectable check here, and the control gets Change(true)
  // rather than the click point.
  if (HitTest(x, y)) {
    Focus();
    if (submenu) CMenuManager::Instance()->ShowPage(submenu);
    if (control) control->Change(true);
    if (handler) handler();
  }
  if (control) control->HitTest(x, y);
}

CMenuTitle::CMenuTitle(CMenuPage* page, const char* text, const TextStyle& style, float base_x, float base_y)
    : CMenuText(page, nullptr, text, style, style, false, nullptr, false), base_x_(base_x), base_y_(base_y) {}

void CMenuTitle::Update() {
  const float t = menu_canvas::Time();
  // Sways 0.005 on each axis with y one radian ahead of x, so the title traces a slanted ellipse.
  const float x = base_x_ + 0.005f * std::sin(t), y = base_y_ + 0.005f * std::sin(t + 1.0f);
  normal_.x = highlighted_.x = x;
  normal_.y = highlighted_.y = y;
  CMenuItem::Update();
}

CMenuButton::CMenuButton(CMenuPage* page, CMenuPage* submenu_page, const TextStyle& style, const GlowBar* glow,
                         const char* label, bool is_enabled, MenuHandler on_activate, bool back, bool is_adjustable)
    : CMenuItem(page), style_(style), label_(label ? label : "") {
  submenu = submenu_page;
  enabled = is_enabled;
  handler = on_activate;
  is_back = back;
  adjustable = is_adjustable;
  if (glow) {
    glow_ = *glow;
  } else {
    const glm::vec2 size = menu_canvas::Measure(style, label_.c_str(), style.spacing);
    // The default bar is white at alpha 0.8, three times the label's width and ten times its
    // height.
    glow_ = {style.x, style.y, 3.0f * size.x, 10.0f * size.y, 1.0f, 1.0f, 1.0f, 0.8f};
  }
  LogMessage("final text menu: %s", label_.c_str());
}

void CMenuButton::Update() {
  const float dt = menu_canvas::FrameTime();
  // Rises 5 per unit of frame time while selected and falls 3 otherwise, clamped to 0..1: from 0
  // it is full after 0.2 of frame time.
  highlight_ = std::clamp(IsSelected() ? highlight_ + dt * 5.0f : highlight_ - dt * 3.0f, 0.0f, 1.0f);
  CMenuItem::Update();
}

void CMenuButton::Draw(float appearance) {
  if (!shown) return;
  menu_canvas::DrawLabel(style_, label_.c_str(), appearance);
  const float glow_alpha = appearance * highlight_;
  // A fully faded highlight draws no bar and no spark.
  if (glow_alpha > 0) {
    const CMenuManager* manager = CMenuManager::Instance();
    if (const CTexture* light = manager->light_texture) {
      SpriteDesc bar = Bar({static_cast<float>(light->surface_width), static_cast<float>(light->surface_height)});
      bar.alpha *= glow_alpha;
      menu_canvas::DrawSprite(manager->light_texture, bar);
    }

    const auto& frames = manager->sparks.frames();
    if (!frames.empty()) {
      std::minstd_rand& random = SparkRandom();
      // A new frame and grey level are drawn each time, from 0.1 to 1, so the spark flickers.
      CTexture* frame = frames[random() % frames.size()];
      const float grey = 0.1f + 0.9f * std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
      const glm::vec2 size = menu_canvas::Measure(style_, label_.c_str(), style_.spacing);
      SpriteDesc spark;
      spark.centred = true;
      // On the panel, at the bar's head at the furthest.
      spark.x = std::max(style_.align == 1 ? style_.x - size.x / 2 - 0.06f : style_.x - 0.05f, kBarLeftmost);
      spark.y = (style_.align == 1 ? style_.y : style_.y + size.y / 2) - 0.03f;
      spark.scale_x = spark.scale_y = 0.4f;
      spark.red = spark.green = spark.blue = grey;
      spark.alpha = glow_alpha * 0.99f;
      // Additive blending, so the spark only brightens what is under it.
      spark.dest_blend = platform::gfx::kBlendOne;
      menu_canvas::DrawSprite(frame, spark);
    }
  }
  if (control) control->Draw(appearance);
}

// Builds the highlight sprite from the glow box, then clips its width to the panel between
// kBarLeftmost and kMenuPanelEndX.
SpriteDesc CMenuButton::Bar(glm::vec2 light_size) const {
  SpriteDesc bar;
  bar.centred = style_.align == 1;
  bar.x = bar.centred ? glow_.x - 0.01f : glow_.x - 0.05f;
  bar.y = bar.centred ? glow_.y : glow_.y - 0.01f;
  bar.scale_x = glow_.scale_x + 0.1f;
  bar.scale_y = glow_.scale_y;
  bar.red = glow_.red;
  bar.green = glow_.green;
  bar.blue = glow_.blue;
  bar.alpha = glow_.alpha;
  if (light_size.x <= 0 || light_size.y <= 0) return bar;
  // Labels measured with a wide letter spacing get bars longer than the panel: cut to it.
  const float width = bar.scale_x * light_size.x / 1024.0f;
  const float left = bar.centred ? bar.x - width / 2 : bar.x;
  // With scale_x 2 and a 256-wide light the bar is 0.5 wide; from left 0.2 it is cut to
  // 0.3184..0.7, and scale_x becomes 0.3816 * 1024 / 256 = 1.5264.
  const float from = std::max(left, kBarLeftmost);
  const float to = std::min(left + width, kMenuPanelEndX);
  // A bar already inside the panel is returned unchanged, still centred if it was.
  if (from == left && to == left + width) return bar;
  // A clipped centred bar becomes top-left placed, so y moves up by half its height.
  if (bar.centred) bar.y -= bar.scale_y * light_size.y / 768.0f / 2;
  bar.centred = false;
  bar.x = from;
  // A bar wholly outside the panel ends with zero width.
  bar.scale_x = std::max(to - from, 0.0f) * 1024.0f / light_size.x;
  return bar;
}

bool CMenuButton::HitTest(float x, float y) {
  return LabelHit(style_, label_.c_str(), x, y) || CMenuItem::HitTest(x, y);
}

void CMenuButton::Click(float x, float y) {
  ClickEnabledItem(*this, x, y);
}

CMenuImage::CMenuImage(CMenuPage* page, CMenuPage* submenu_page, float x, float y, float w, float h, Rgba normal,
                       Rgba highlighted, CTexture* normal_texture, CTexture* highlighted_texture,
                       MenuHandler on_activate)
    : CMenuItem(page),
      x_(x),
      y_(y),
      w_(w),
      h_(h),
      normal_(normal),
      highlighted_(highlighted),
      normal_texture_(normal_texture),
      highlighted_texture_(highlighted_texture) {
  submenu = submenu_page;
  handler = on_activate;
  // Picture buttons are always made enabled.
  enabled = true;
}

void CMenuImage::Draw(float appearance) {
  if (!shown) return;
  const bool selected = IsSelected();
  // The selected state swaps both the texture and the tint.
  CTexture* texture = selected ? highlighted_texture_ : normal_texture_;
  const Rgba& color = selected ? highlighted_ : normal_;
  if (texture) {
    SpriteDesc desc;
    desc.x = x_;
    desc.y = y_;
    // Picture buttons are laid out on an 800 x 600 screen.
    desc.scale_x = w_ * 1024.0f / 800.0f * texture->u_max;
    desc.scale_y = h_ * 768.0f / 600.0f * texture->v_max;
    desc.red = color.r;
    desc.green = color.g;
    desc.blue = color.b;
    desc.alpha = color.a * appearance;
    menu_canvas::DrawSprite(texture, desc);
  }
  if (control) control->Draw(appearance);
}

bool CMenuImage::HitTest(float x, float y) {
  // Without a normal texture there is no hit, not even through the base test.
  if (!normal_texture_) return false;
  // The hit box scales the image's pixel size to the 800 x 600 layout: w_ 0.7 with a 64-pixel-wide
  // image gives 0.7 * 64 / 800 = 0.056.
  const float w = w_ * normal_texture_->image_width / 800.0f, h = h_ * normal_texture_->image_height / 600.0f;
  return (x_ <= x && x <= x_ + w && y_ <= y && y <= y_ + h) || CMenuItem::HitTest(x, y);
}

void CMenuImage::Click(float x, float y) {
  ClickEnabledItem(*this, x, y);
}
