/*
 * Chooses and carries out a placement for each block figure. On a new figure Choose lists
 * candidates (each rotation and column for shaped figures, each roll and column for colour
 * columns), drops each to its landing row and rates it on a snapshot of the well; Pick takes the
 * best or, with chance 1 - skill, a random one. Next then returns one key per step, alternating
 * presses with releases, until the figure matches the plan and is dropped; Act writes that key
 * into the host's action and key arrays.
 */
#include "placing_bot.h"

#include <algorithm>
#include <vector>

#include "game/color_figure.h"
#include "game/field.h"
#include "game/figures_manager.h"
#include "game/shape_figure.h"
#include "platform/input/key_numbers.h"

namespace {

// The well as cell values: -1 free, a colour, or -2 for a wall.
struct Snapshot {
  int w, h;
  std::vector<int> values;
  // Row-major; c must lie in [0, w) and r in [0, h).
  int& At(int c, int r) { return values[static_cast<size_t>(r * w + c)]; }
  bool Filled(int c, int r) { return At(c, r) != -1; }
};

Snapshot Take(const CField& field) {
  // Walls become -2 whatever their value; every other cell keeps the field's value.
  Snapshot s{field.size_w, field.size_h, std::vector<int>(static_cast<size_t>(field.size_w * field.size_h))};
  for (int r = 0; r < s.h; ++r) {
    for (int c = 0; c < s.w; ++c) {
      const FieldCell& cell = field.Cell(c, r);
      s.At(c, r) = cell.IsWall() ? -2 : cell.value;
    }
  }
  return s;
}

// Height of each open column, the holes under the tops and the unevenness between columns.
struct Surface {
  // aggregate sums the open columns' heights, highest is the tallest, holes counts free cells
  // under each column's top, bumpiness sums height differences between neighbouring open columns.
  int aggregate = 0, holes = 0, bumpiness = 0, highest = 0;
};

// The row under the lowest open cell of column |c|: the well's floor, or the grid's edge in a
// well without one. Heights count from there, so that an empty column is as low as it looks.
int FloorRow(Snapshot& s, int c) {
  // Walks up past wall cells: in a 20-row grid with walls in rows 19 and 18 it returns 18.
  int row = s.h;
  while (row > 0 && s.At(c, row - 1) == -2)
    --row;
  return row;
}

Surface Measure(Snapshot& s) {
  Surface surface;
  int previous = -1;
  for (int c = 0; c < s.w; ++c) {
    // A column whose top cell is a wall is a side wall; skipped, it leaves previous unchanged, so
    // bumpiness compares the open columns on either side of it.
    if (s.At(c, 0) == -2) continue;
    const int floor = FloorRow(s, c);
    int height = 0;
    bool roof = false;
    // Height runs from the topmost coloured cell to the floor: floor 18 and top block in row 15
    // give 3. Free cells below that top count as holes; walls do not.
    for (int r = 0; r < floor; ++r) {
      if (s.At(c, r) >= 0) {
        if (!roof) height = floor - r;
        roof = true;
      } else if (roof && s.At(c, r) == -1) {
        ++surface.holes;
      }
    }
    surface.aggregate += height;
    surface.highest = std::max(surface.highest, height);
    // previous starts at -1, so the first open column adds no bumpiness.
    if (previous >= 0) surface.bumpiness += std::abs(height - previous);
    previous = height;
  }
  return surface;
}

// Cells in runs of three or more equal colours, in the four directions the field scans.
int RunCells(Snapshot& s) {
  // Marks, not counts, so a cell in several runs or directions counts once.
  std::vector<bool> marks(s.values.size(), false);
  // Down, right, down-right and down-left; starting from every cell covers runs wherever they
  // begin.
  const int directions[4][2] = {{0, 1}, {1, 0}, {1, 1}, {-1, 1}};
  for (int r = 0; r < s.h; ++r) {
    for (int c = 0; c < s.w; ++c) {
      const int value = s.At(c, r);
      if (value < 0) continue;
      for (const auto& d : directions) {
        int length = 1;
        while (c + d[0] * length >= 0 && c + d[0] * length < s.w && r + d[1] * length < s.h &&
               s.At(c + d[0] * length, r + d[1] * length) == value)
          ++length;
        // A run of 4 from column 2 is found again from column 3 as a run of 3; the marks keep its
        // cells counted once.
        if (length < 3) continue;
        for (int i = 0; i < length; ++i)
          marks[static_cast<size_t>((r + d[1] * i) * s.w + c + d[0] * i)] = true;
      }
    }
  }
  return static_cast<int>(std::count(marks.begin(), marks.end(), true));
}

// Neighbouring pairs of equal colours: runs in the making.
int EqualNeighbours(Snapshot& s) {
  // Each horizontal or vertical pair counts once, from its left or upper cell; negative values
  // (free, wall) never pair.
  int pairs = 0;
  for (int r = 0; r < s.h; ++r) {
    for (int c = 0; c < s.w; ++c) {
      const int value = s.At(c, r);
      if (value < 0) continue;
      if (c + 1 < s.w && s.At(c + 1, r) == value) ++pairs;
      if (r + 1 < s.h && s.At(c, r + 1) == value) ++pairs;
    }
  }
  return pairs;
}

// The row a figure placed at |column| in |start| comes to rest in.
template <class Fits>
int LandingRow(int start, Fits&& fits) {
  // The start row must itself fit; callers check it first.
  int row = start;
  while (fits(row + 1))
    ++row;
  return row;
}

}  // namespace

// Stamps the figure's filled cells at (column, row), clears full rows, then weighs height, lines,
// holes and bumpiness.
double CPlacingBot::RateShape(const CShapeFigure& figure, int column, int row, int rotation) {
  Snapshot s = Take(*CField::Instance());
  const ShapeInfo& info = figure.Info();
  for (int r = 0; r < info.size; ++r) {
    for (int c = 0; c < info.size; ++c) {
      if (info.Filled(rotation, r, c)) s.At(column + c, row + r) = info.colour;
    }
  }
  int lines = 0;
  for (int r = 0; r < s.h; ++r) {
    bool full = true, open = false;  // a row of walls only, as a floor, is no line
    for (int c = 0; c < s.w && full; ++c) {
      full = s.Filled(c, r);
      open = open || s.At(c, r) != -2;
    }
    if (!full || !open) continue;
    ++lines;
    // Rows go top to bottom, so the rows shifted into r were already found not full and no line is
    // missed; wall cells stay put.
    for (int c = 0; c < s.w; ++c) {  // the rows above come down one
      if (s.At(c, r) == -2) continue;
      for (int above = r; above > 0; --above)
        s.At(c, above) = s.At(c, above - 1);
      s.At(c, 0) = -1;
    }
  }
  const Surface surface = Measure(s);
  // Example: heights summing to 10, one line, 2 holes, bumpiness 4 give -5.1 + 0.76 - 0.72 - 0.72
  // = -5.78.
  return -0.51 * surface.aggregate + 0.76 * lines - 0.36 * surface.holes - 0.18 * surface.bumpiness;
}

double CPlacingBot::RateColors(const CColorFigure& figure, int column, int row, int rolls) {
  Snapshot s = Take(*CField::Instance());
  const int first = figure.first_row(), n = figure.last_row() - first + 1;
  for (int r = 0; r < CColorFigure::kRows; ++r) {
    for (int c = 0; c < CColorFigure::kCols; ++c) {
      if (!figure.Filled(r, c)) continue;
      // After |rolls| upward rolls, row r shows what row r + rolls showed.
      const int from = first + (r - first + rolls) % n;
      s.At(column + c, row + r) = figure.cells[static_cast<size_t>(from)][static_cast<size_t>(c)].value;
    }
  }
  const int runs = RunCells(s);
  const int pairs = EqualNeighbours(s);
  const Surface surface = Measure(s);
  // A cell in a run weighs five times a neighbouring pair; the tallest column is charged on top of
  // the total height.
  return 3.0 * runs + 0.6 * pairs - 0.3 * surface.aggregate - 0.8 * surface.highest - 0.2 * surface.bumpiness;
}

std::vector<CPlacingBot::Candidate> CPlacingBot::ShapeCandidates(CShapeFigure& figure) {
  std::vector<Candidate> candidates;
  const int width = CField::Instance()->size_w;
  const int start = static_cast<int>(figure.y);
  for (int rotation = 0; rotation < figure.Info().rotation_count; ++rotation) {
    // Columns start at -kMaxSize, so shapes whose cells sit right of their box's left edge can
    // still reach the left side; CanPlace filters what does not fit.
    for (int column = -CShapeFigure::kMaxSize; column < width; ++column) {
      if (!figure.CanPlace(column, start, -1, rotation)) continue;
      const int row = LandingRow(start, [&](int r) { return figure.CanPlace(column, r, -1, rotation); });
      // The landing row only serves the rating; the plan keeps rotation and column.
      candidates.push_back({{rotation, column}, RateShape(figure, column, row, rotation)});
    }
  }
  return candidates;
}

std::vector<CPlacingBot::Candidate> CPlacingBot::ColorCandidates(CColorFigure& figure) {
  std::vector<Candidate> candidates;
  const int width = CField::Instance()->size_w;
  const int start = static_cast<int>(figure.y);
  // n rolls bring the column back to its start, so each distinct roll is one candidate, all rated
  // at the same landing row.
  const int rolls = figure.last_row() - figure.first_row() + 1;
  for (int column = -CColorFigure::kCols; column < width; ++column) {
    if (!figure.CanPlace(column, start, 0, 0)) continue;
    const int row = LandingRow(start, [&](int r) { return figure.CanPlace(column, r, 0, 0); });
    for (int roll = 0; roll < rolls; ++roll)
      candidates.push_back({{roll, column}, RateColors(figure, column, row, roll)});
  }
  return candidates;
}

CPlacingBot::Plan CPlacingBot::Pick(const std::vector<Candidate>& candidates) {
  // Draws from [0, 1): at skill 0.8 about one figure in five gets a uniformly random candidate.
  // Choose never calls this with an empty list.
  if (std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) >= skill_) {
    return candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(random_)].plan;
  }
  // Among equal ratings the first candidate wins.
  return std::max_element(candidates.begin(), candidates.end(),
                          [](const Candidate& a, const Candidate& b) { return a.rating < b.rating; })
      ->plan;
}

CPlacingBot::Plan CPlacingBot::Choose(CFigure& figure) {
  std::vector<Candidate> candidates;
  if (auto* shaped = dynamic_cast<CShapeFigure*>(&figure)) {
    candidates = ShapeCandidates(*shaped);
  } else if (auto* colored = dynamic_cast<CColorFigure*>(&figure)) {
    candidates = ColorCandidates(*colored);
  }
  // With no candidate the plan is where the figure already stands.
  if (candidates.empty()) return {figure.GetRotation(), static_cast<int>(figure.x)};
  return Pick(candidates);
}

CPlacingBot::Key CPlacingBot::ColorKey(CColorFigure& figure) {
  const bool idle = figure.cycle_state == CColorFigure::kIdle;
  // Counted at the press, one roll per key and only while no roll is turning.
  if (rolls_started_ < plan_.rotation && idle) {
    ++rolls_started_;
    return Key::kRotate;
  }
  const int x = static_cast<int>(figure.x);
  if (x < plan_.column) return Key::kRight;
  if (x > plan_.column) return Key::kLeft;
  // At the planned column, it drops only after every planned roll has started and the last has
  // settled; otherwise it waits.
  return rolls_started_ == plan_.rotation && idle ? Key::kDrop : Key::kNone;
}

CPlacingBot::Key CPlacingBot::Next() {
  CFigure* figure = CFiguresManager::Instance()->GetCurrentFigure();
  // Nothing to steer: the plan is forgotten so a figure seen later is planned afresh.
  if (!figure || !figure->IsBlockFigure()) {
    planned_ = false;
    return Key::kNone;
  }
  if (!planned_) {
    plan_ = Choose(*figure);
    rolls_started_ = 0;
    // With reaction_steps 3 the first three steps after planning return kNone.
    waiting_ = reaction_steps_;
    planned_ = true;
  }
  if (waiting_ > 0) {
    --waiting_;
    return Key::kNone;
  }
  if (pressed_last_step_) {  // let go, so that the next press fires again
    pressed_last_step_ = false;
    return Key::kNone;
  }
  Key key;
  if (auto* colored = dynamic_cast<CColorFigure*>(figure)) {
    key = ColorKey(*colored);
  } else {
    const int x = static_cast<int>(figure->x);
    // Rotate until the rotation matches, then move sideways, then drop.
    key = figure->GetRotation() != plan_.rotation ? Key::kRotate
          : x < plan_.column                      ? Key::kRight
          : x > plan_.column                      ? Key::kLeft
                                                  : Key::kDrop;
  }
  // Only a real press needs the release step that follows.
  pressed_last_step_ = key != Key::kNone;
  return key;
}

int CPlacingBot::KeyNumber(Key key) {
  switch (key) {
    case Key::kLeft:
      return platform::input::kKeyLeft;
    case Key::kRight:
      return platform::input::kKeyRight;
    case Key::kRotate:
      return platform::input::kKeyUp;
    case Key::kDrop:
      return platform::input::kKeySpace;
    case Key::kNone:
      break;
  }
  // kNone maps to key number 0.
  return 0;
}

void CPlacingBot::Act(CManualPlayHost& host) {
  // Everything starts released each step, so last step's key is let go.
  host.fired.fill(false);
  host.keys.fill(false);
  const Key key = Next();
  if (key == Key::kNone) return;
  // Indexed in the Key enum's order; kNone has returned above, so its slot is never used.
  const int action[] = {0, kActionLeft, kActionRight, kActionRotate, kActionDrop};
  host.fired[static_cast<size_t>(action[static_cast<int>(key)])] = true;
  host.keys[static_cast<size_t>(KeyNumber(key))] = true;
}
