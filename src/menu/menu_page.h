#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "menu/menu_item.h"

// Page key commands.
enum MenuCommand { kMenuLeft = 0, kMenuRight = 1, kMenuUp = 2, kMenuDown = 3, kMenuEnter = 4, kMenuEscape = 5 };

// A screen of the menu: its items in drawing and navigation order, and the one selected.
// Made by the menu manager, which owns it.
class CMenuPage {
 public:
  explicit CMenuPage(CMenuPage* parent_page = nullptr) : parent(parent_page) {}
  CMenuPage(const CMenuPage&) = delete;
  CMenuPage& operator=(const CMenuPage&) = delete;

  // Makes an item of kind |Item| on this page (the page owns it) and returns it.
  template <class Item, class... Args>
  Item* Add(Args&&... args) {
    auto item = std::make_unique<Item>(this, std::forward<Args>(args)...);
    Item* raw = item.get();
    AddItem(std::move(item));
    return raw;
  }
  void AddItem(std::unique_ptr<CMenuItem> item);

  void UpdateItems();
  // Each item faded by its place in the open or close transition.
  void DrawItems();
  // Selects |item| (null clears); false when it is hidden or disabled. A change plays the move sound.
  bool Select(CMenuItem* item);
  // Arrival: the first selectable item is selected.
  void Open();
  // Arrival with |row| selected when it is on this page and can be; otherwise as Open.
  void OpenAt(CMenuItem* row);
  void Back();
  // Keys reach only a selected row that can be selected. Left and right move between rows side
  // by side; on a row alone at its height they step its value.
  void HandleKey(int command);
  // The mouse reaches only rows that can be selected; a click selects the row it lands on.
  void MouseMove(float x, float y);
  void Click(float x, float y);
  void SelectNext();
  void SelectPrevious();
  // Off a selected row that can no longer be selected: to the nearest selectable row in page
  // order (the later one when two are as near), or to none.
  void SelectNearest();
  // Index of |item| on this page, -1 when it is not here.
  int Find(const CMenuItem* item) const;

  CMenuItem* selected = nullptr;
  std::vector<std::unique_ptr<CMenuItem>> items;
  CMenuPage* parent;

 private:
  // The selectable row side by side with the selection, nearest towards the right
  // (|rightwards|) or the left; none when there is none that way.
  CMenuItem* Beside(bool rightwards) const;
  // Whether any selectable row is side by side with the selection.
  bool HasRowBeside() const;
};
