/*
 * Carries out a menu row's behaviour by forwarding to its optional value control and to its page,
 * which holds the selection. Activate and Press share Run and differ only in whether the control
 * gets a press or a step.
 */
#include "menu/menu_item.h"

#include "menu/menu_manager.h"
#include "menu/menu_page.h"

bool CMenuControl::IsOwnerSelected() const {
  return owner && owner->IsSelected();
}

void CMenuItem::Update() {
  if (control) control->Update();
}

void CMenuItem::Draw(float appearance) {
  if (control) control->Draw(appearance);
}

void CMenuItem::Focus() {
  page->Select(this);
}

bool CMenuItem::IsSelected() const {
  return page->selected == this;
}

void CMenuItem::Activate(bool direction) {
  Run(false, direction);
}

void CMenuItem::Press() {
  Run(true, true);
}

void CMenuItem::Run(bool press, bool direction) {
  if (submenu) CMenuManager::Instance()->ShowPage(submenu);
  if (control) {
    if (press)
      control->Press();
    else
      control->Change(direction);
  }
  if (handler) handler();
}

void CMenuItem::SetVisible(bool visible) {
  enabled = shown = visible;
  // Hiding the selected row moves the selection on, so the page never points at a row it won't
  // draw or select.
  if (!visible && IsSelected()) page->SelectNearest();
}

bool CMenuItem::HitTest(float x, float y) {
  return control && control->HitTest(x, y);
}

void CMenuItem::Click(float x, float y) {
  if (control) control->Click(x, y);
}
