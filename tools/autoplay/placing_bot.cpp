#include "placing_bot.h"

#include <algorithm>
#include <vector>

#include "game/field.h"
#include "game/figures_manager.h"
#include "game/simple_figure.h"

namespace {

// The well as filled (block or wall) or free cells.
struct Occupancy {
  int w, h;
  std::vector<char> filled;
  char& At(int c, int r) { return filled[static_cast<size_t>(r * w + c)]; }
};

Occupancy Snapshot(const CField& field) {
  Occupancy o{field.size_w, field.size_h, std::vector<char>(static_cast<size_t>(field.size_w * field.size_h))};
  for (int r = 0; r < o.h; ++r) {
    for (int c = 0; c < o.w; ++c)
      o.At(c, r) = !field.Cell(c, r).IsEmpty();
  }
  return o;
}

}  // namespace

double CPlacingBot::Rate(CFigure& figure, int column, int row, int rotation) {
  const CField& field = *CField::Instance();
  Occupancy o = Snapshot(field);
  const ShapeInfo& info = kSimpleShapes[static_cast<size_t>(figure.GetShape())];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (info.rotations[static_cast<size_t>(rotation)].rows[static_cast<size_t>(r)][c] == '#')
        o.At(column + c, row + r) = 1;
    }
  }
  int lines = 0;
  for (int r = 0; r < o.h; ++r) {
    bool full = true;
    for (int c = 0; c < o.w && full; ++c)
      full = o.At(c, r);
    if (!full) continue;
    ++lines;
    for (int c = 0; c < o.w; ++c) {  // the rows above come down one
      if (field.Cell(c, r).IsWall()) continue;
      for (int above = r; above > 0; --above)
        o.At(c, above) = o.At(c, above - 1);
      o.At(c, 0) = 0;
    }
  }
  int aggregate = 0, holes = 0, bumpiness = 0, previous = -1;
  for (int c = 0; c < o.w; ++c) {
    if (field.Cell(c, 0).IsWall()) continue;
    int height = 0;
    bool roof = false;
    for (int r = 0; r < o.h; ++r) {
      if (o.At(c, r)) {
        if (!roof) height = o.h - r;
        roof = true;
      } else if (roof) {
        ++holes;
      }
    }
    aggregate += height;
    if (previous >= 0) bumpiness += std::abs(height - previous);
    previous = height;
  }
  return -0.51 * aggregate + 0.76 * lines - 0.36 * holes - 0.18 * bumpiness;
}

CPlacingBot::Plan CPlacingBot::Choose(CFigure& figure) {
  struct Candidate {
    Plan plan;
    double rating;
  };
  std::vector<Candidate> candidates;
  const int width = CField::Instance()->size_w;
  const int start = static_cast<int>(figure.y);
  const int count = kSimpleShapes[static_cast<size_t>(figure.GetShape())].rotation_count;
  for (int rotation = 0; rotation < count; ++rotation) {
    for (int column = -3; column < width; ++column) {
      if (!figure.CanPlace(column, start, -1, rotation)) continue;
      int row = start;
      while (figure.CanPlace(column, row + 1, -1, rotation))
        ++row;
      candidates.push_back({{rotation, column}, Rate(figure, column, row, rotation)});
    }
  }
  if (candidates.empty()) return {figure.GetRotation(), static_cast<int>(figure.x)};
  if (std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) >= skill_) {
    return candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(random_)].plan;
  }
  return std::max_element(candidates.begin(), candidates.end(),
                          [](const Candidate& a, const Candidate& b) { return a.rating < b.rating; })
      ->plan;
}

CPlacingBot::Key CPlacingBot::Next() {
  CFigure* figure = CFiguresManager::Instance()->GetCurrentFigure();
  if (!figure || !figure->IsBlockFigure()) {
    planned_ = false;
    return Key::kNone;
  }
  if (!planned_) {
    plan_ = Choose(*figure);
    planned_ = true;
  }
  if (pressed_last_step_) {  // let go, so that the next press fires again
    pressed_last_step_ = false;
    return Key::kNone;
  }
  pressed_last_step_ = true;
  const int x = static_cast<int>(figure->x);
  if (figure->GetRotation() != plan_.rotation) return Key::kRotate;
  if (x < plan_.column) return Key::kRight;
  if (x > plan_.column) return Key::kLeft;
  return Key::kDrop;
}

int CPlacingBot::KeyNumber(Key key) {
  switch (key) {
    case Key::kLeft:
      return 203;
    case Key::kRight:
      return 205;
    case Key::kRotate:
      return 200;
    case Key::kDrop:
      return kKeySpace;
    case Key::kNone:
      break;
  }
  return 0;
}

void CPlacingBot::Act(CManualPlayHost& host) {
  host.fired.fill(false);
  host.keys.fill(false);
  const Key key = Next();
  if (key == Key::kNone) return;
  const int action[] = {0, kActionLeft, kActionRight, kActionRotate, kActionDrop};
  host.fired[static_cast<size_t>(action[static_cast<int>(key)])] = true;
  host.keys[static_cast<size_t>(KeyNumber(key))] = true;
}
