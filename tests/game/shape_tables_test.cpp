#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "game/pentix_figure.h"
#include "game/simple_figure.h"

namespace {

using Cells = std::set<std::pair<int, int>>;  // (row, column)

// The filled cells of one rotation, moved to touch the grid's top and left edges.
Cells Normalized(const Cells& cells) {
  int top = 1000, left = 1000;
  for (const auto& [r, c] : cells) {
    top = std::min(top, r);
    left = std::min(left, c);
  }
  Cells moved;
  for (const auto& [r, c] : cells)
    moved.emplace(r - top, c - left);
  return moved;
}

Cells Filled(const ShapeInfo& info, int rotation) {
  Cells cells;
  for (int r = 0; r < info.size; ++r) {
    for (int c = 0; c < info.size; ++c) {
      if (info.Filled(rotation, r, c)) cells.emplace(r, c);
    }
  }
  return cells;
}

// A clockwise quarter turn as seen on the grid, row 0 on top: the top row becomes the right column.
Cells TurnedClockwise(const Cells& cells, int size) {
  Cells turned;
  for (const auto& [r, c] : cells)
    turned.emplace(c, size - 1 - r);
  return turned;
}

std::string Picture(const Cells& cells) {
  std::string text;
  for (const auto& [r, c] : cells)
    text += "(" + std::to_string(r) + "," + std::to_string(c) + ")";
  return text;
}

// The plug-in turns a figure by stepping to the next rotation entry, and drawing turns it a
// quarter turn on the way: a rotation entry that is not the quarter turn of the one before
// makes a figure jump into another shape. Every entry follows from the one before, and the
// first from the last, up to a shift inside the grid.
TEST(ShapeTablesTest, EveryRotationIsTheClockwiseQuarterTurnOfTheOneBefore) {
  const struct {
    const char* name;
    std::span<const ShapeInfo> shapes;
  } tables[] = {{"simple", kSimpleShapes}, {"pentix", kPentixShapes}};
  for (const auto& table : tables) {
    for (size_t s = 0; s < table.shapes.size(); ++s) {
      const ShapeInfo& info = table.shapes[s];
      for (int r = 0; r < info.rotation_count; ++r) {
        SCOPED_TRACE(std::string(table.name) + " shape " + std::to_string(s) + " rotation " + std::to_string(r));
        const int before = (r + info.rotation_count - 1) % info.rotation_count;
        const Cells expected = Normalized(TurnedClockwise(Filled(info, before), info.size));
        const Cells actual = Normalized(Filled(info, r));
        EXPECT_EQ(actual, expected) << "grid " << info.rotations[static_cast<size_t>(r)].grid << " holds "
                                    << Picture(actual) << ", the turn gives " << Picture(expected);
      }
    }
  }
}

}  // namespace
