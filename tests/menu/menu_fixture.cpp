#include "menu_fixture.h"

#include "menu/menu_page.h"
#include "menu/menu_widgets.h"

namespace testing_support {

std::string Label(const CMenuItem* item) {
  if (const auto* button = dynamic_cast<const CMenuButton*>(item)) return button->text();
  if (const auto* text = dynamic_cast<const CMenuText*>(item)) return text->GetText();
  return "<image>";
}

std::vector<std::string> Labels(const CMenuPage& page) {
  std::vector<std::string> labels;
  for (const auto& item : page.items)
    labels.push_back(item->shown ? Label(item.get()) : "(" + Label(item.get()) + ")");
  return labels;
}

std::string Selected(const CMenuPage& page) {
  return page.selected ? Label(page.selected) : "";
}

}  // namespace testing_support
