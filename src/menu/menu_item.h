#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class CFont;
class CMenuItem;
class CMenuPage;

// How a label of the menu looks. Positions are screen fractions, scales the font manager's.
struct TextStyle {
  CFont* font = nullptr;
  float x = 0, y = 0;  // top-left of the text, or its middle when align is 1
  float scale_x = 0, scale_y = 0;
  float spacing = 0;   // measured into the default glow bar and the spark's place only
  uint32_t color = 0;  // ARGB
  int align = 0;       // 0 left-aligned at x, 1 centred on (x, y)
};

// The highlight bar behind a button: position, scale of the light texture and colour.
struct GlowBar {
  float x = 0, y = 0;
  float scale_x = 0, scale_y = 0;
  float red = 1, green = 1, blue = 1, alpha = 0.8f;
};

using MenuHandler = void (*)();

// A point on the screen, in screen fractions.
struct MenuPoint {
  float x = 0, y = 0;
};

// A value control drawn to the right of an item's label (an option list, a slider).
class CMenuControl {
 public:
  virtual ~CMenuControl() = default;
  virtual bool HitTest(float /*x*/, float /*y*/) { return false; }
  virtual void Click(float /*x*/, float /*y*/) {}
  // Steps the value: next when |direction| is true, else previous.
  virtual void Change(bool /*direction*/) {}
  virtual void Update() {}
  // Enter on the owner: the next value. A slider has no next value to jump to and ignores it.
  virtual void Press() { Change(true); }
  // |appearance| 0..1 fades what the control draws.
  virtual void Draw(float /*appearance*/) {}

  bool IsOwnerSelected() const;

  CMenuItem* owner = nullptr;
};

// One row of a page. Made through CMenuPage::Add, which hands it to the page; the page owns it.
class CMenuItem {
 public:
  explicit CMenuItem(CMenuPage* owner_page) : page(owner_page) {}
  virtual ~CMenuItem() = default;
  CMenuItem(const CMenuItem&) = delete;
  CMenuItem& operator=(const CMenuItem&) = delete;

  virtual void Update();
  virtual void Draw(float appearance);
  // Takes |value_control| (replacing any before) and returns it.
  template <class Control>
  Control* SetControl(std::unique_ptr<Control> value_control) {
    Control* raw = value_control.get();
    raw->owner = this;
    control = std::move(value_control);
    return raw;
  }
  void Focus();
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  bool IsSelected() const;
  // Left/right on an adjustable item, or Escape on a back item: the submenu opens, the value
  // steps, the handler runs, in that order.
  void Activate(bool direction);
  // Enter: as Activate(true), but the control takes it as a press (a slider does not move).
  void Press();
  virtual bool HitTest(float x, float y);
  virtual void Click(float x, float y);
  // Where the row sits on the screen (its label's x and y); rows at the same height are side
  // by side, and left and right move between them. None for a row without a place of its own.
  virtual std::optional<MenuPoint> Anchor() const { return std::nullopt; }

  // Only a row both enabled and shown is selected, and takes keys and the mouse.
  bool Selectable() const { return enabled && shown; }
  // Hidden items are neither drawn nor selectable; the actions hide and show rows this way. A
  // selected row that hides hands the selection to its page's nearest selectable row.
  void SetVisible(bool visible);

  bool enabled = false;
  bool shown = true;
  bool is_back = false;     // answers Escape
  bool adjustable = false;  // left and right act on it
  std::unique_ptr<CMenuControl> control;
  MenuHandler handler = nullptr;
  CMenuPage* submenu = nullptr;
  CMenuPage* page;

 private:
  void Run(bool press, bool direction);
};
