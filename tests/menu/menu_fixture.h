#pragma once

#include <string>
#include <vector>

#include "game_harness.h"

class CMenuItem;
class CMenuPage;

namespace testing_support {

// Window key codes the menu answers to.
constexpr uintptr_t kVkReturn = 13, kVkEscape = 27, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;

// The label of |item| as the player reads it; "<image>" for a picture button.
std::string Label(const CMenuItem* item);
// The labels of |page|'s rows in order; hidden rows in parentheses.
std::vector<std::string> Labels(const CMenuPage& page);
// The label of |page|'s selected row, "" with none.
std::string Selected(const CMenuPage& page);

}  // namespace testing_support
