#include "menu/menu_page.h"

#include "game/states.h"
#include "menu/menu_canvas.h"
#include "menu/menu_manager.h"

void CMenuPage::AddItem(std::unique_ptr<CMenuItem> item) {
  if (item) items.push_back(std::move(item));
}

void CMenuPage::UpdateItems() {
  for (const auto& item : items)
    item->Update();
}

void CMenuPage::DrawItems() {
  const CMenuManager* manager = CMenuManager::Instance();
  const float now = menu_canvas::Time();
  const int count = static_cast<int>(items.size());
  for (int i = 0; i < count; ++i)
    items[static_cast<size_t>(i)]->Draw(manager->ItemAppearance(i, count, now));
}

bool CMenuPage::Select(CMenuItem* item) {
  if (item == selected) return true;
  if (item && !(item->enabled && item->shown)) return false;
  menu_canvas::PlaySound(CMenuManager::Instance()->sound_move);
  if (selected) selected->OnDeselect();
  selected = item;
  if (item) item->OnSelect();
  return true;
}

void CMenuPage::Open() {
  selected = nullptr;
  SelectNext();
}

void CMenuPage::Back() {
  CMenuManager::Instance()->current_page = parent;
  if (parent) parent->Open();
}

void CMenuPage::HandleKey(int command) {
  switch (command) {
    case kMenuLeft:
    case kMenuRight:
      if (selected && !selected->submenu && selected->adjustable) selected->Activate(command == kMenuRight);
      break;
    case kMenuUp:
      SelectPrevious();
      break;
    case kMenuDown:
      SelectNext();
      break;
    case kMenuEnter:
      if (selected) selected->Activate(true);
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
  for (const auto& item : items)
    if (item->HitTest(x, y)) Select(item.get());
}

void CMenuPage::Click(float x, float y) {
  for (const auto& item : items)
    item->Click(x, y);
}

void CMenuPage::SelectNext() {
  const int count = static_cast<int>(items.size());
  if (count < 1) return;
  const int from = Find(selected);
  if (from < 0) {
    for (int i = 0; i < count; ++i)
      if (Select(items[static_cast<size_t>(i)].get())) return;
    return;
  }
  for (int step = 1; step < count; ++step)
    if (Select(items[static_cast<size_t>((from + step) % count)].get())) return;
}

void CMenuPage::SelectPrevious() {
  const int count = static_cast<int>(items.size());
  const int from = Find(selected);
  if (!selected || from < 0) return;
  for (int step = 1; step < count; ++step)
    if (Select(items[static_cast<size_t>((from - step + count) % count)].get())) return;
}

int CMenuPage::Find(const CMenuItem* item) const {
  if (!item) return -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item) return static_cast<int>(i);
  return -1;
}
