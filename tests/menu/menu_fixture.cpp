#include "menu_fixture.h"

#include "app/main_font_glyphs.h"
#include "menu/menu_page.h"
#include "menu/menu_tree.h"
#include "menu/menu_widgets.h"

namespace testing_support {

// A button is tried first, then a text; any other kind of item reads as "<image>".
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

StandInThemes::StandInThemes(int count) {
  // A count of 3 gives "theme a" to "theme c", in folders "folder_a" to "folder_c".
  for (char c = 'a'; c < 'a' + count; ++c)
    themes_[std::string("theme ") + c] = std::string("folder_") + c;
}

LayoutFont::LayoutFont() {
  for (const MainFontGlyph& g : kMainFontGlyphs)
    font_.glyphs[g.code] = {g.x, g.y, g.width, g.height, 0, g.y_offset, true};
  // main_font is set before the rebuild so that the new rows measure with this table.
  main_font = &font_;
  RebuildMenu();
}

LayoutFont::~LayoutFont() {
  // The menu is released while main_font still points at font_.
  Main_MenuRelease();
  main_font = nullptr;
}

void RebuildMenu() {
  Main_MenuRelease();
  Main_MenuInit();
}

}  // namespace testing_support
