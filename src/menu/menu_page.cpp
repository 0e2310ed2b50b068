/*
 * Keeps one page's items in order and the one selection among them, and turns keys and mouse
 * positions into selection moves or item actions. Every selection change goes through Select,
 * which refuses hidden or disabled items and plays the manager's move sound. SelectNext,
 * SelectPrevious and SelectNearest walk the item list, wrapping or spreading outward, and stop at
 * the first item Select accepts. Left and right first look for another selectable item anchored at
 * the same height, and only when there is none do they step the selected item's value. DrawItems
 * asks the manager how far each item has faded in the current transition.
 */
#include "menu/menu_page.h"

#include <cmath>

#include "game/states.h"
#include "menu/menu_canvas.h"
#include "menu/menu_manager.h"

namespace {

// Rows whose anchors lie this close in height are side by side.
constexpr float kSameRow = 0.001f;

}  // namespace

void CMenuPage::AddItem(std::unique_ptr<CMenuItem> item) {
  // A null item is dropped, so items never holds null and the loops below use each entry without
  // checking it.
  if (item) items.push_back(std::move(item));
}

void CMenuPage::UpdateItems() {
  for (const auto& item : items)
    item->Update();
}

void CMenuPage::DrawItems() {
  // The fade is looked up by index and item count, so reordering the items changes which fade each
  // one gets.
  const CMenuManager* manager = CMenuManager::Instance();
  const float now = menu_canvas::Time();
  const int count = static_cast<int>(items.size());
  for (int i = 0; i < count; ++i)
    items[static_cast<size_t>(i)]->Draw(manager->ItemAppearance(i, count, now));
}

bool CMenuPage::Select(CMenuItem* item) {
  // Reselecting the current item, or clearing when nothing is selected, returns true with no sound
  // and no deselect or select callbacks.
  if (item == selected) return true;
  // Null passes this check, which is how the selection is cleared; the move sound plays then too.
  if (item && !(item->enabled && item->shown)) return false;
  menu_canvas::PlaySound(CMenuManager::Instance()->sound_move);
  if (selected) selected->OnDeselect();
  selected = item;
  if (item) item->OnSelect();
  return true;
}

void CMenuPage::Open() {
  // Clearing first makes SelectNext scan from index 0 instead of from just after the old
  // selection.
  selected = nullptr;
  SelectNext();
}

void CMenuPage::OpenAt(CMenuItem* row) {
  // Find guards against a row pointer that belongs to another page or is no longer in this list.
  if (row && row->Selectable() && Find(row) >= 0)
    Select(row);
  else
    Open();
}

void CMenuPage::Back() {
  // With no parent the manager ends up with no page shown; a parent is reopened at its first
  // selectable item, not at the row it was left from.
  CMenuManager::Instance()->current_page = parent;
  if (parent) parent->Open();
}

void CMenuPage::HandleKey(int command) {
  // A row cleared behind the page's back keeps the selection until it moves, but takes nothing.
  const bool live = selected && selected->Selectable();
  switch (command) {
    case kMenuLeft:
    case kMenuRight:
      if (!live) break;
      // When another selectable row shares this height, left and right only move the selection; a
      // row alone at its height steps its value instead, unless it leads to a submenu or is not
      // adjustable.
      if (HasRowBeside()) {
        if (CMenuItem* next = Beside(command == kMenuRight)) Select(next);
      } else if (!selected->submenu && selected->adjustable) {
        selected->Activate(command == kMenuRight);
      }
      break;
    case kMenuUp:
      // Up and down work even when the selection is not live, so they can move off a row that was
      // disabled or hidden.
      SelectPrevious();
      break;
    case kMenuDown:
      SelectNext();
      break;
    case kMenuEnter:
      if (live) selected->Press();
      break;
    case kMenuEscape:
      // Every back item answers, in page order (a handler may switch the page shown, not this list).
      for (const auto& item : items)
        if (item->is_back && item->enabled) item->Activate(true);
      break;
    default:
      break;
  }
}

void CMenuPage::MouseMove(float x, float y) {
  // Every selectable item under the point is selected in turn, so where items overlap, the last
  // one in page order ends up selected.
  for (const auto& item : items)
    if (item->Selectable() && item->HitTest(x, y)) Select(item.get());
}

void CMenuPage::Click(float x, float y) {
  // Each selectable item decides from the point whether it was hit; no hit test is done here.
  for (const auto& item : items)
    if (item->Selectable()) item->Click(x, y);
}

void CMenuPage::SelectNext() {
  const int count = static_cast<int>(items.size());
  if (count < 1) return;
  const int from = Find(selected);
  // With nothing selected, or a selection not on this page, the scan starts at index 0 and takes
  // the first item Select accepts.
  if (from < 0) {
    for (int i = 0; i < count; ++i)
      if (Select(items[static_cast<size_t>(i)].get())) return;
    return;
  }
  // Otherwise it wraps past the end: with 4 items and index 2 selected it tries 3, 0, 1, and keeps
  // the selection if none is accepted.
  for (int step = 1; step < count; ++step)
    if (Select(items[static_cast<size_t>((from + step) % count)].get())) return;
}

void CMenuPage::SelectPrevious() {
  const int count = static_cast<int>(items.size());
  const int from = Find(selected);
  // Unlike SelectNext, this does nothing when there is no selection. From index 0 of 4 it tries 3,
  // 2, 1.
  if (!selected || from < 0) return;
  for (int step = 1; step < count; ++step)
    if (Select(items[static_cast<size_t>((from - step + count) % count)].get())) return;
}

void CMenuPage::SelectNearest() {
  const int from = Find(selected);
  // Nothing to do when there is no selection on this page or it can still be selected.
  if (from < 0 || selected->Selectable()) return;
  const int count = static_cast<int>(items.size());
  for (int distance = 1; distance < count; ++distance) {
    // At each distance the later row is tried before the earlier one: from index 3 the order is 4,
    // 2, 5, 1 and so on, skipping indices outside the list.
    for (const int at : {from + distance, from - distance}) {
      if (at >= 0 && at < count && Select(items[static_cast<size_t>(at)].get())) return;
    }
  }
  // No selectable item anywhere on the page, so the selection is cleared.
  Select(nullptr);
}

CMenuItem* CMenuPage::Beside(bool rightwards) const {
  const std::optional<MenuPoint> here = selected ? selected->Anchor() : std::nullopt;
  if (!here) return nullptr;
  CMenuItem* nearest = nullptr;
  float nearest_distance = 0;
  for (const auto& item : items) {
    const std::optional<MenuPoint> there = item->Anchor();
    // Only selectable items whose anchor is within kSameRow of the selection's height count; items
    // with no anchor are skipped.
    if (item.get() == selected || !item->Selectable() || !there || std::fabs(there->y - here->y) > kSameRow) continue;
    const float distance = rightwards ? there->x - here->x : here->x - there->x;
    // The distance is signed towards the chosen side, so items on the other side or at the same x
    // drop out; the smallest positive distance wins, and on a tie the first in page order.
    if (distance > 0 && (!nearest || distance < nearest_distance)) {
      nearest = item.get();
      nearest_distance = distance;
    }
  }
  return nearest;
}

bool CMenuPage::HasRowBeside() const {
  return Beside(true) || Beside(false);
}

int CMenuPage::Find(const CMenuItem* item) const {
  // Null gives -1 without a scan.
  if (!item) return -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item) return static_cast<int>(i);
  return -1;
}
