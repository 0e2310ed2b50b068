// The menu's host, pages, rows and value controls, on a page built for the test.
#include <gtest/gtest.h>

#include <vector>

#include "game/states.h"
#include "menu/menu_controls.h"
#include "menu/menu_manager.h"
#include "menu/menu_page.h"
#include "menu/menu_widgets.h"
#include "menu_fixture.h"
#include "render/mouse.h"

namespace {

using testing_support::GameHarness;

// The table encodes times after transition_start (10.0). While appearing, item i starts at 0.3 +
// 0.07·i s and takes 0.3 s, so item 4 runs from 0.58 to 0.88. While disappearing, item i of 8
// starts at 0.07·(8 − i) s, so the last item goes first at 0.07 and the first at 0.56. With
// close_all_at_once every item starts at 0 s, and 0.15 s is halfway.
TEST(MenuManagerTest, ItemsFadeInTopDownAndOutBottomUp) {
  GameHarness game;
  CMenuManager* menu = CMenuManager::Instance();
  menu->transition_start = 10.0f;
  struct Case {
    int state;
    bool all_at_once;
    int index, count;
    float now, appearance;
  };
  const Case cases[] = {
      {CStates::kMenuAppearing, false, 0, 8, 10.3f, 0.0f},  // the first item starts at 0.3 s
      {CStates::kMenuAppearing, false, 0, 8, 10.45f, 0.5f},
      {CStates::kMenuAppearing, false, 4, 8, 10.58f, 0.0f},     // the fifth starts at 0.58 s
      {CStates::kMenuAppearing, false, 4, 8, 10.88f, 1.0f},     // and is there at 0.88 s
      {CStates::kMenuDisappearing, false, 7, 8, 10.07f, 1.0f},  // the last starts going at 0.07 s
      {CStates::kMenuDisappearing, false, 7, 8, 10.22f, 0.5f},
      {CStates::kMenuDisappearing, false, 0, 8, 10.56f, 1.0f},  // the first at 0.56 s
      {CStates::kMenuDisappearing, false, 0, 8, 10.86f, 0.0f},
      {CStates::kMenuDisappearing, true, 0, 8, 10.15f, 0.5f},  // all together from 0 s
      {CStates::kMenuShown, false, 3, 8, 10.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " item " << c.index << " at " << c.now);
    // The menu state lives on the shared CStates instance and the flag on the manager, so each
    // case sets both before asking.
    CStates::Instance()->menu = c.state;
    menu->close_all_at_once = c.all_at_once;
    EXPECT_NEAR(menu->ItemAppearance(c.index, c.count, c.now), c.appearance, 1e-4f);
  }
}

// Checks just before and just after one second: opening passes from appearing to shown, and
// closing from disappearing to hidden.
TEST(MenuManagerTest, OpeningEndsAfterOneSecondAndClosingForgetsThePage) {
  GameHarness game;
  CMenuManager* menu = CMenuManager::Instance();
  game.RunFor(0.95);
  EXPECT_EQ(CStates::Instance()->menu, CStates::kMenuAppearing);
  game.RunFor(0.1);
  EXPECT_EQ(CStates::Instance()->menu, CStates::kMenuShown);
  // Closing all at once is asked for here so that the flag's reset can be seen once the menu is
  // hidden.
  menu->close_all_at_once = true;
  menu->Close();
  game.RunFor(0.95);
  EXPECT_EQ(CStates::Instance()->menu, CStates::kMenuDisappearing);
  // The page is still held while the closing transition runs and is dropped only when it ends.
  EXPECT_NE(menu->current_page, nullptr);
  game.RunFor(0.1);
  EXPECT_EQ(CStates::Instance()->menu, CStates::kMenuHidden);
  EXPECT_EQ(menu->current_page, nullptr);
  EXPECT_FALSE(menu->close_all_at_once);
}

// A page of its own: a disabled title, three rows (the middle one hidden), two back rows side
// by side under them.
class PageTest : public testing::Test {
 protected:
  // Each test gets a fresh page from the singleton manager. The order the rows are added in is the
  // order the arrow keys walk and the order Escape runs the back rows in.
  PageTest() {
    page_ = CMenuManager::Instance()->AddPage();
    // Builds a TextStyle placed at a screen fraction. Rows are 0.05 apart, and the two back rows
    // share y 0.8, which makes them neighbours for left and right.
    const auto at = [](float x, float y) {
      TextStyle style;
      style.x = x;
      style.y = y;
      return style;
    };
    page_->Add<CMenuTitle>("title", at(0.36f, 0.3f), 0.36f, 0.3f);
    a_ = page_->Add<CMenuButton>(nullptr, at(0.37f, 0.4f), nullptr, "a", true, nullptr, false, true);
    b_ = page_->Add<CMenuButton>(nullptr, at(0.37f, 0.45f), nullptr, "b", true, nullptr, false, true);
    c_ = page_->Add<CMenuButton>(nullptr, at(0.37f, 0.5f), nullptr, "c", true, nullptr, false, true);
    back1_ = page_->Add<CMenuButton>(
        nullptr, at(0.41f, 0.8f), nullptr, "back1", true, [] { order_ += "1"; }, true, true);
    back2_ = page_->Add<CMenuButton>(
        nullptr, at(0.62f, 0.8f), nullptr, "back2", true, [] { order_ += "2"; }, true, true);
    b_->SetVisible(false);
    // order_ is static so that the captureless back-row actions can append to it. It outlives each
    // test, so it is cleared here.
    order_.clear();
  }

  GameHarness game_;
  CMenuPage* page_;
  CMenuButton *a_, *b_, *c_, *back1_, *back2_;
  static inline std::string order_;
};

// Opening selects the first selectable row, a, because the title above it is never selectable.
TEST_F(PageTest, ArrowsSkipTitlesAndHiddenRowsAndWrap) {
  page_->Open();
  EXPECT_EQ(page_->selected, a_);
  struct Step {
    int command;
    const char* selected;
  };
  // Down from a skips the hidden b, and both directions wrap between a and back2.
  const Step steps[] = {{kMenuDown, "c"},   {kMenuDown, "back1"}, {kMenuDown, "back2"}, {kMenuDown, "a"},
                        {kMenuUp, "back2"}, {kMenuUp, "back1"},   {kMenuUp, "c"},       {kMenuUp, "a"}};
  for (const Step& step : steps) {
    page_->HandleKey(step.command);
    EXPECT_EQ(testing_support::Selected(*page_), step.selected);
  }
}

// Before the page is opened there is no selection to move from, so selected stays null.
TEST_F(PageTest, SelectionEdges) {
  page_->SelectPrevious();
  EXPECT_EQ(page_->selected, nullptr) << "up with no selection does nothing";
  for (CMenuButton* item : {a_, c_, back1_})
    item->SetVisible(false);
  // With a, c and back1 hidden, Open settles on the only selectable row left.
  page_->Open();
  EXPECT_EQ(page_->selected, back2_);
  page_->SelectNext();
  EXPECT_EQ(page_->selected, back2_) << "the only selectable row stays selected";
  back2_->SetVisible(false);
  // With every row a title or hidden, Open selects nothing, and Select on a hidden row reports
  // false.
  page_->Open();
  EXPECT_EQ(page_->selected, nullptr);
  EXPECT_FALSE(page_->Select(a_));
}

// No row is selected here: Escape needs no selection and runs both back rows' actions in the order
// they were added.
TEST_F(PageTest, EscapeActivatesEveryEnabledBackRowInOrder) {
  page_->HandleKey(kMenuEscape);
  EXPECT_EQ(order_, "12");
  back1_->enabled = false;
  // back1 is now disabled, so only back2 appends.
  page_->HandleKey(kMenuEscape);
  EXPECT_EQ(order_, "122");
}

TEST_F(PageTest, LeftAndRightMoveBetweenRowsSideBySideWithoutActingOnThem) {
  struct Step {
    int command;
    const char* selected;
  };
  // Each end stays put: the row at the end is neither stepped nor run.
  const Step steps[] = {{kMenuRight, "back2"}, {kMenuRight, "back2"}, {kMenuLeft, "back1"}, {kMenuLeft, "back1"}};
  // Start on back1, the left one of the pair that shares a line.
  page_->Select(back1_);
  for (const Step& step : steps) {
    page_->HandleKey(step.command);
    EXPECT_EQ(testing_support::Selected(*page_), step.selected);
  }
  // Moving sideways ran neither back row's action.
  EXPECT_EQ(order_, "");
  // A neighbour that cannot be selected is no neighbour.
  back2_->enabled = false;
  page_->HandleKey(kMenuRight);
  EXPECT_EQ(page_->selected, back1_);
}

TEST_F(PageTest, ARowThatHidesPassesTheSelectionToTheNearestRow) {
  struct Case {
    CMenuButton* selected;
    const char* then;
  };
  // "c" has "back1" right under it and "a" two rows up, past the hidden "b"; above "a" lies only
  // the title, which is never selected.
  page_->Select(c_);
  // Hiding the selected row moves the selection at once. For c the nearest row is back1, one row
  // down.
  c_->SetVisible(false);
  EXPECT_EQ(testing_support::Selected(*page_), "back1");
  c_->SetVisible(true);
  page_->Select(a_);
  a_->SetVisible(false);
  // With a hidden, the next selectable row is c, because b is hidden and the title cannot be
  // taken.
  EXPECT_EQ(testing_support::Selected(*page_), "c");
  for (CMenuButton* item : {c_, back1_, back2_})
    item->SetVisible(false);
  EXPECT_EQ(page_->selected, nullptr) << "nothing left to select";
}

// The first pass hides a and the second disables it. Each pass checks that neither keys nor the
// mouse reach its slider.
TEST_F(PageTest, HiddenAndDisabledRowsTakeNoKeysAndNoMouse) {
  for (const bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hidden" : "disabled");
    // Each pass makes a fresh slider from 0 to 1 at 0.6, 0.4. SetControl hands back the control it
    // stores, so its value can still be read.
    auto* slider = a_->SetControl(std::make_unique<CMenuSlider>(0.6f, 0.4f, nullptr, 0.0f, 1.0f, 0));
    page_->Select(a_);
    // Cleared behind the page's back, as the actions may: the row keeps the selection.
    (hide ? a_->shown : a_->enabled) = false;
    page_->HandleKey(kMenuRight);
    page_->HandleKey(kMenuEnter);
    // The button is held over the knob box and the pointer moves along it.
    CMenuManager::Instance()->mouse_held = true;
    page_->Click(0.62f, 0.41f);
    page_->MouseMove(0.7f, 0.41f);
    EXPECT_EQ(CMenuSlider::dragged(), nullptr);
    EXPECT_EQ(slider->value, 0.0f);
    // mouse_held is a shared manager flag, so it is cleared before the next pass. SetVisible(true)
    // shows a again for the disabled pass.
    CMenuManager::Instance()->mouse_held = false;
    a_->SetVisible(true);
  }
}

TEST_F(PageTest, LeftAndRightReachOnlyAdjustableRowsWithoutSubmenu) {
  auto* list = a_->SetControl(
      std::make_unique<CMenuOptionList>(TextStyle{}, TextStyle{}, std::initializer_list<const char*>{"x", "y"}));
  page_->Select(a_);
  page_->HandleKey(kMenuRight);
  // The list starts at index 0, so one Right steps it to 1.
  EXPECT_EQ(list->index, 1);
  a_->submenu = page_;
  page_->HandleKey(kMenuRight);
  EXPECT_EQ(list->index, 1) << "a row that opens a page ignores left and right";
}

TEST(OptionListTest, StepsWrapAtBothEnds) {
  GameHarness game;
  struct Case {
    int count, index;
    bool direction;
    int expected;
  };
  // From the last of 3 values, forward wraps to 0; from 0, backward wraps to 2; with one value,
  // both directions stay at 0.
  const Case cases[] = {{3, 2, true, 0}, {3, 0, false, 2}, {3, 1, true, 2}, {1, 0, true, 0}, {1, 0, false, 0}};
  for (const Case& c : cases) {
    CMenuOptionList list(TextStyle{}, TextStyle{}, {});
    list.values.assign(static_cast<size_t>(c.count), "v");
    list.index = c.index;
    list.Change(c.direction);
    EXPECT_EQ(list.index, c.expected) << c.count << " values from " << c.index;
  }
}

// Global so that the captureless slider callback can record each value it is told.
std::vector<float> g_received;

// The range 0 to 1 is walked in 0.05 steps: step 1 gives 0.05, step 10 gives 0.5, and step 20
// lands on 1.0 exactly.
TEST(SliderTest, TwentyStepsReachBothEndsExactlyAndTellTheCallback) {
  GameHarness game;
  g_received.clear();
  CMenuSlider slider(
      0.6f, 0.4f, [](CMenuSlider* s) { g_received.push_back(s->value); }, 0.0f, 1.0f, 0);
  for (int i = 0; i < 21; ++i)
    slider.Change(true);
  // The callback runs on every Change, including the 21st, when the value stays clamped at 1.0.
  ASSERT_EQ(g_received.size(), 21u);
  EXPECT_NEAR(g_received[0], 0.05f, 1e-6f);
  EXPECT_NEAR(g_received[9], 0.5f, 1e-5f);
  EXPECT_EQ(g_received[19], 1.0f) << "the twentieth step ends exactly at the top";
  EXPECT_EQ(g_received[20], 1.0f);
  for (int i = 0; i < 20; ++i)
    slider.Change(false);
  EXPECT_EQ(slider.value, 0.0f);
}

TEST(SliderTest, ADragKeepsItsSliderUntilTheButtonIsUp) {
  GameHarness game;
  CMenuManager* menu = CMenuManager::Instance();
  CMenuSlider first(0.6f, 0.4f, nullptr, 0.0f, 1.0f, 0);
  CMenuSlider second(0.6f, 0.45f, nullptr, 0.0f, 1.0f, 0);
  first.Click(0.615f, 0.41f);  // the press on the knob box's left end
  EXPECT_EQ(CMenuSlider::dragged(), &first);
  EXPECT_EQ(first.value, 0.0f);
  // Far right and down, over the second slider: the first follows, clamped; the second waits.
  EXPECT_TRUE(first.HitTest(0.9f, 0.46f));
  EXPECT_FALSE(second.HitTest(0.9f, 0.46f));
  EXPECT_EQ(first.value, 1.0f);
  EXPECT_EQ(second.value, 0.0f);
  // Along the box, 0.615 maps to 0 and 0.675 maps to 0.5, so the box is 0.12 wide and 1.0 sits at
  // 0.735.
  EXPECT_TRUE(first.HitTest(0.675f, 0.46f));
  EXPECT_NEAR(first.value, 0.5f, 1e-5f);
  // With the button up, the next HitTest ends the drag and hits neither slider.
  menu->mouse_held = false;
  EXPECT_FALSE(second.HitTest(0.9f, 0.3f));
  EXPECT_EQ(CMenuSlider::dragged(), nullptr);
}

TEST(MenuTextTest, LongLabelsAreCut) {
  GameHarness game;
  CMenuPage* page = CMenuManager::Instance()->AddPage();
  // 300 characters, more than the 255 a label keeps.
  const std::string long_text(300, 'x');
  CMenuText* text = page->Add<CMenuText>(nullptr, long_text.c_str(), TextStyle{}, TextStyle{}, false, nullptr, false);
  EXPECT_EQ(std::string(text->GetText()), long_text.substr(0, 255));
  // SetText cuts the text the same way the constructor does.
  text->SetText(long_text.c_str());
  EXPECT_EQ(std::string(text->GetText()).size(), 255u);
}

}  // namespace
