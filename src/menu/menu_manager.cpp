/*
 * Runs the menu's life cycle. Open starts the appearing transition on a page, and Update moves the
 * shared CStates menu state to shown, or from disappearing to hidden, once the transition time
 * passes; in between it feeds pointer moves and presses to the current page. ShowPage keeps a
 * trail of visited pages and their selected rows, so returning to a page restores its row. Draw
 * slides the panel and fades the divider to match the state, while ItemAppearance staggers the
 * rows' fades. Textures that loaded are released on destruction.
 */
#include "menu/menu_manager.h"

#include <algorithm>
#include <cmath>

#include "common/log.h"
#include "game/states.h"
#include "menu/menu_canvas.h"
#include "menu/menu_controls.h"
#include "menu/menu_page.h"
#include "render/mouse.h"
#include "render/texture_manager.h"

namespace {

// The transitions, in seconds of engine time.
constexpr float kOpenTime = 1.0f, kCloseTime = 1.0f;
constexpr float kPanelInDuration = 0.5f;
constexpr float kLineInDelay = 0.5f, kLineInDuration = 0.5f;
// These are fractions of the open or close time: row i starts fading in at 0.3 + 0.07 i and takes
// 0.3, so row 0 is fully in at 0.6 of the open time.
constexpr float kItemInDelay = 0.3f, kItemStep = 0.07f, kItemDuration = 0.3f;
constexpr float kPanelOutDelay = 0.5f, kPanelOutDuration = 0.5f;
constexpr float kLineOutDuration = 0.5f;
// The panel's x: off the right edge before and after, near the left edge while open.
constexpr float kPanelHiddenX = 1.0f, kPanelShownX = 0.05f, kPanelGoneX = 1.0f;
// ARGB: the top byte is the panel's alpha and the rest its tint, unpacked in DrawPanel.
constexpr uint32_t kPanelColor = 0xA0204020;

float Clamp01(float value) {
  return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

CMenuManager::CMenuManager() {
  LogMessage("Initializing menu manager");
  light_texture = LoadTexture("light.png");
  scroll_texture = LoadTexture("scroll.png");
  scroller_texture = LoadTexture("scroller.png");
  menu_texture = LoadTexture("menu.png");
  menu_line_texture = LoadTexture("menu_line.png");
  // The spark frames load only when a texture manager exists, as the textures above do.
  if (CTextureManager::Existing()) sparks.Load("spark\\ff", "bmp", 1, 0, 9, 1);
  LogMessage("Complete");
}

CMenuManager::~CMenuManager() {
  LogMessage("Destroying menu manager");
  // The current page is cleared before the pages it points into are destroyed.
  current_page = nullptr;
  pages.clear();
  LogMessage("Destroying complete");
  sparks.Clear();
  // textures_ holds only textures that loaded, so each release matches one successful Load.
  if (CTextureManager* manager = CTextureManager::Existing())
    for (CTexture* texture : textures_)
      manager->Release(texture);
}

CTexture* CMenuManager::LoadTexture(const char* file) {
  CTextureManager* manager = CTextureManager::Existing();
  CTexture* texture = nullptr;
  // A failed load returns null and is not recorded; DrawSprite and DrawPanel skip a null texture.
  if (!manager || !manager->Load(file, texture)) return nullptr;
  textures_.push_back(texture);
  return texture;
}

CMenuPage* CMenuManager::AddPage() {
  pages.push_back(std::make_unique<CMenuPage>());
  return pages.back().get();
}

void CMenuManager::Open(CMenuPage* page) {
  CStates::Instance()->menu = CStates::kMenuAppearing;
  transition_start = menu_canvas::Time();
  // A fresh open forgets the trail of earlier visits.
  trail_.clear();
  // A null page means the first page added, or no page if none exist.
  current_page = page ? page : (pages.empty() ? nullptr : pages.front().get());
  if (current_page) current_page->Open();
}

void CMenuManager::Close() {
  transition_start = menu_canvas::Time();
  CStates::Instance()->menu = CStates::kMenuDisappearing;
}

void CMenuManager::ShowPage(CMenuPage* page) {
  CMenuItem* row = nullptr;
  // Showing a page already on the trail counts as going back: the trail is cut from that page on
  // and its remembered row is reselected. For example, main, then graphics, then main again
  // empties the trail and restores main's row. Otherwise the page being left is pushed with its
  // selection, unless it is the same page.
  const auto back = std::find_if(trail_.begin(), trail_.end(), [page](const Step& step) { return step.page == page; });
  if (back != trail_.end()) {
    row = back->row;
    trail_.erase(back, trail_.end());
  } else if (current_page && current_page != page) {
    trail_.push_back({current_page, current_page->selected});
  }
  current_page = page;
  if (page) page->OpenAt(row);
}

void CMenuManager::HandleKey(int command) {
  if (current_page) current_page->HandleKey(command);
}

void CMenuManager::Update() {
  CStates* states = CStates::Instance();
  const float elapsed = menu_canvas::Time() - transition_start;
  if (states->menu == CStates::kMenuAppearing) {
    if (elapsed >= kOpenTime) states->menu = CStates::kMenuShown;
  } else if (states->menu == CStates::kMenuDisappearing) {
    if (elapsed >= kCloseTime) {
      close_all_at_once = false;
      states->menu = CStates::kMenuHidden;
      // The page is dropped only at the end of the close, so its rows can fade out during it.
      current_page = nullptr;
    }
  } else {
    const CMouse* mouse = CMouse::Instance();
    // Moves reach the page only when the position changes; the last position stays in mouse_x and
    // mouse_y, which a held slider reads.
    if (mouse->x != mouse_x || mouse->y != mouse_y) {
      if (current_page) current_page->MouseMove(mouse->x, mouse->y);
      mouse_x = mouse->x;
      mouse_y = mouse->y;
    }
    // A press reaches the page once, on the frame the button goes down; holding the button does
    // nothing more until release.
    if (mouse->button0) {
      if (!mouse_held) {
        // The page's handlers may switch pages; the press belongs to the page it landed on.
        if (current_page) current_page->Click(mouse->x, mouse->y);
        mouse_held = true;
      }
    } else {
      mouse_held = false;
      // Releasing the button ends any slider drag.
      CMenuSlider::EndDrag();
    }
  }
  if (current_page) current_page->UpdateItems();
}

// When appearing, row i fades in after its delay: at half the open time row 2 has (0.5 - 0.3 -
// 0.14) / 0.3 = 0.2. When disappearing, the rows fade out last row first, or all together when
// close_all_at_once is set.
float CMenuManager::ItemAppearance(int index, int count, float now) const {
  const float progress = now - transition_start;
  switch (CStates::Instance()->menu) {
    case CStates::kMenuAppearing:
      return Clamp01((progress / kOpenTime - kItemInDelay - kItemStep * static_cast<float>(index)) / kItemDuration);
    case CStates::kMenuDisappearing: {
      const float step = close_all_at_once ? 0.0f : kItemStep;
      return 1.0f - Clamp01((progress / kCloseTime - step * static_cast<float>(count - index)) / kItemDuration);
    }
    default:
      return 1.0f;
  }
}

void CMenuManager::DrawPanel(float x, float line_fade) const {
  if (!menu_texture) return;
  // The panel spans 0.9 of the screen's width and its whole height, whatever the picture's size.
  const float scale_x = 0.9f * 1024.0f / menu_texture->surface_width;
  const float scale_y = 768.0f / menu_texture->surface_height;
  SpriteDesc panel;
  panel.x = x;
  panel.scale_x = scale_x;
  panel.scale_y = scale_y;
  panel.alpha = static_cast<float>((kPanelColor >> 24) & 0xFF) / 255.0f;
  panel.red = static_cast<float>((kPanelColor >> 16) & 0xFF) / 255.0f;
  panel.green = static_cast<float>((kPanelColor >> 8) & 0xFF) / 255.0f;
  panel.blue = static_cast<float>(kPanelColor & 0xFF) / 255.0f;
  menu_canvas::DrawSprite(menu_texture, panel);
  // The divider's alpha pulses between 0.1 and 0.3 with the clock, then is scaled by line_fade.
  const float glow = std::fabs(std::sin(menu_canvas::Time())) * 0.2f + 0.1f;
  // A divider faded to zero isn't drawn, but the panel still is.
  if (line_fade <= 0) return;
  SpriteDesc line;
  line.x = 0.34f;
  line.scale_x = 0.7f * 1024.0f / menu_texture->surface_width;
  line.scale_y = scale_y;
  line.alpha = glow * line_fade;
  menu_canvas::DrawSprite(menu_line_texture, line);
}

void CMenuManager::Draw() {
  const int state = CStates::Instance()->menu;
  if (state == CStates::kMenuHidden && !current_page) return;
  const float t = menu_canvas::Time();
  const float progress = t - transition_start;
  // The open panel sways 0.003 of the screen width to either side.
  const float shown_x = kPanelShownX + 0.003f * std::sin(3.0f * t);
  switch (state) {
    case CStates::kMenuShown:
      DrawPanel(shown_x, 1.0f);
      break;
    case CStates::kMenuAppearing: {
      const float p = progress / kOpenTime;
      // a reaches 1 at half the open time; at a = 0.5 the ease 1 - (1 - a)^2 puts the panel 0.75
      // of the way in.
      const float a = Clamp01(p / kPanelInDuration);
      // Slides in from the right edge and slows down as it arrives.
      DrawPanel(kPanelHiddenX - (kPanelHiddenX - shown_x) * (1.0f - (1.0f - a) * (1.0f - a)),
                Clamp01((p - kLineInDelay) / kLineInDuration));
      break;
    }
    case CStates::kMenuDisappearing: {
      const float p = progress / kCloseTime;
      const float a = Clamp01((p - kPanelOutDelay) / kPanelOutDuration);
      // When leaving, the panel holds still for the first half of the close and then speeds off to
      // the right (a squared), while the divider fades over the first half.
      DrawPanel(shown_x + (kPanelGoneX - shown_x) * a * a, 1.0f - Clamp01(p / kLineOutDuration));
      break;
    }
    default:
      break;
  }
  // Rows are drawn in every state while a page is set, and ItemAppearance fades them in and out.
  if (current_page) current_page->DrawItems();
}
