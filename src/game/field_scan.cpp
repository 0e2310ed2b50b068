/*
 * Finds what the well clears and lets blocks fall into the gaps. In the lines game (any game_type
 * but 1), ScanForSimpleGame marks each full, wall-closed run once no block is falling, and scores
 * it, with praise for three lines or more. In the colour game (type 1), ScanForColorGame first
 * counts falls and waits while the well is busy, then marks runs of three or more same-coloured
 * blocks in four directions and scores them with a chain bonus. Marked cells wait for the
 * destroyers, which call DestroyCell to clear the cell and give the blocks above a row to fall.
 */
#include "common/log.h"
#include "common/visual_random.h"
#include "game/field.h"
#include "game/figures_manager.h"
#include "game/play_host.h"

namespace {

constexpr int kColorScore[] = {15, 30, 60, 100};                  // runs of 3, 4, 5, 6+ cells
constexpr int kColorChainScore[] = {0, 50, 100, 200, 400, 1000};  // chain stage 0 .. 5+
constexpr const char* kPraise[] = {"outstanding !", "impressive!", "excellent !"};
constexpr const char* kPraiseVoice[] = {"voice1.ogg", "voice2.ogg", "voice3.ogg"};

void ShowLinePraise(CPlayHost& host, int line_score) {
  const size_t k = VisualRandomIndex(3);  // which praise is looks and sound only
  host.PlaySample(kPraiseVoice[k], 1.0f);
  const bool details = host.Settings().text_details;
  FlyingText praise;
  praise.text = kPraise[k];
  praise.letter_w = praise.letter_h = 0.09f;
  // In from beyond the left edge, and the bonus out beyond it: at the edge they would show by
  // the panel's "next: ".
  praise.x[0] = -FlyingTextWidth(praise.text, praise.letter_w), praise.x[1] = 0.37f, praise.x[2] = 1.0f;
  praise.y[0] = praise.y[1] = praise.y[2] = 0.06f;
  praise.phase_time[0] = 1.0f, praise.phase_time[1] = 3.0f, praise.phase_time[2] = 1.0f;
  // The praise gets its effects only with text details turned on.
  praise.effect[0] = details ? 500.0f : 0.0f;
  praise.effect[1] = details ? 0.4f : 0.0f;
  host.ShowFlyingText(praise);

  FlyingText bonus;
  bonus.text = "bonus: " + std::to_string(line_score);
  bonus.letter_w = bonus.letter_h = 0.05f;
  bonus.x[0] = 1.0f, bonus.x[1] = 0.5f, bonus.x[2] = -FlyingTextWidth(bonus.text, bonus.letter_w);
  bonus.y[0] = bonus.y[1] = bonus.y[2] = 0.13f;
  bonus.phase_time[0] = 1.5f, bonus.phase_time[1] = 2.7f, bonus.phase_time[2] = 1.0f;
  host.ShowFlyingText(bonus);
}

}  // namespace

template <typename F>
void CField::ForEachFullRun(int row, F&& on_run) const {
  // start is -1 outside a run; full turns false on any empty, marked or falling cell of the run.
  int start = -1;
  bool full = true;
  for (int column = 0; column < size_w; ++column) {
    const FieldCell& cell = Cell(column, row);
    if (cell.IsWall()) {
      // A run is reported only when a wall closes it: with walls at columns 0 and 11 and blocks in
      // 1..10, the call is on_run(1, 11); cells after the last wall are never reported.
      if (start != -1 && full) on_run(start, column);
      start = -1;
      full = true;
      continue;
    }
    if (start == -1) start = column;
    if (cell.IsEmpty() || cell.destroying || cell.fall > 0) full = false;
  }
}

void CField::Scan() {
  if (PlayHost().Settings().game_type == 1) {
    ScanForColorGame();
  } else {
    ScanForSimpleGame();
  }
}

void CField::ScanForSimpleGame() {
  if (!IsSettled()) return;
  CPlayHost& host = PlayHost();
  const float now = host.GameTime();
  int lines = 0;
  // Every full run counts as a line, so a row split by an inner wall can give two.
  for (int row = size_h - 1; row >= 0; --row) {
    ForEachFullRun(row, [&](int first, int end) {
      LogMessage(" ScanForSimpleGame full line ");
      ++lines;
      for (int column = first; column < end; ++column) {
        Cell(column, row).destroying = true;
        Cell(column, row).destroy_time = now;
      }
    });
  }
  if (lines == 0) return;
  // Five or more lines score as five: 7 lines reads line_scores[4].
  const int line_score = host.Rules().line_scores[std::min(lines, 5) - 1];
  host.AddScore(line_score);
  if (lines >= 3) ShowLinePraise(host, line_score);
  host.AddLines(lines);
}

bool CField::ScanForColorGame() {
  CPlayHost& host = PlayHost();
  // Falls are counted faster while the well flips; the scan waits while any block is falling or
  // marked.
  ComputeFalls(flipping ? 15.0f : 5.0f);
  if (IsBusy()) return true;

  std::vector<char> marks(cells_.size(), 0);
  // Only a settled, unmarked block starts a run; the further cells of the run need only share its
  // value.
  auto starts_run = [&](int column, int row) {
    const FieldCell& cell = Cell(column, row);
    return cell.IsBlock() && !cell.destroying && cell.fall == 0;
  };
  auto mark_run = [&](int column, int row, int dc, int dr) {
    const int value = Cell(column, row).value;
    int length = 1;
    while (Contains(column + dc * length, row + dr * length) &&
           Cell(column + dc * length, row + dr * length).value == value)
      ++length;
    if (length < 3) return;
    for (int i = 0; i < length; ++i)
      marks[static_cast<size_t>((row + dr * i) * size_w + column + dc * i)] = 1;
  };
  for (int row = 0; row < size_h; ++row) {
    for (int column = 0; column < size_w; ++column) {
      if (!starts_run(column, row)) continue;
      // Each direction is tried only where three cells fit: down, right, down-right and down-left.
      // A run is found again from each cell it holds, but the shared marks array counts a cell
      // once however many runs cover it.
      if (row <= size_h - 3) mark_run(column, row, 0, 1);
      if (column <= size_w - 3) mark_run(column, row, 1, 0);
      if (row <= size_h - 3 && column <= size_w - 3) mark_run(column, row, 1, 1);
      if (row <= size_h - 3 && column >= 2) mark_run(column, row, -1, 1);
    }
  }

  const float now = host.GameTime();
  int n = 0;
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (!marks[i]) continue;
    cells_[i].destroying = true;
    cells_[i].destroy_time = now;
    ++n;
  }
  // n is 0 when no run was found. One run of 4 scores 30; two crossing runs of 3 that share a cell
  // give n 5 and score 60.
  if (n < 3) return false;
  host.AddScore(kColorScore[std::min(n, 6) - 3]);
  int& stage = CFiguresManager::Instance()->color_chain_stage;
  // The chain bonus grows with each scoring scan, from 0 at stage 0 to 1000 from stage 5 on; the
  // stage is held by the figures manager.
  host.AddScore(kColorChainScore[std::min(stage, 5)]);
  ++stage;
  return true;
}

bool CField::IsBusy() const {
  const bool lines_count = PlayHost().Settings().game_type != 1;
  for (int row = 0; row < size_h; ++row) {
    bool full_run = false;
    // In the lines game, a full run not yet marked also counts as busy until ScanForSimpleGame
    // marks it.
    if (lines_count) ForEachFullRun(row, [&](int, int) { full_run = true; });
    if (full_run) return true;
    for (int column = 0; column < size_w; ++column) {
      const FieldCell& cell = Cell(column, row);
      if (cell.IsBlock() && (cell.fall > 0 || cell.destroying)) return true;
    }
  }
  return false;
}

bool CField::IsSettled() const {
  for (const FieldCell& cell : cells_) {
    if (cell.IsBlock() && cell.fall > 0) return false;
  }
  return true;
}

bool CField::IsEmpty() const {
  for (const FieldCell& cell : cells_) {
    if (cell.IsBlock()) return false;
  }
  return true;
}

void CField::DestroyCell(int column, int row, bool make_fall) {
  // Empty cells and walls are left as they are.
  if (!Cell(column, row).IsBlock()) return;
  // Debris comes first, because SpawnDebris reads the block's value for its colour before the cell
  // is cleared.
  SpawnDebris(column, row);
  if (make_fall) {
    // Rows with a lower index lie above; each block there gets one more row to fall.
    for (int above = 0; above < row; ++above) {
      FieldCell& cell = Cell(column, above);
      if (cell.IsBlock()) cell.fall += 1;
    }
  }
  ClearCell(Cell(column, row));
}

void CField::ComputeFalls(float speed) {
  // Every empty cell below a block is one row more for it to fall (in the colour game, a fall
  // at all): one pass up each column, counting the empty cells passed.
  const bool color_game = PlayHost().Settings().game_type == 1;
  for (int column = 0; column < size_w; ++column) {
    int empty_below = 0;
    for (int row = size_h - 1; row >= 0; --row) {
      FieldCell& cell = Cell(column, row);
      // Walls do not reset the count: a block above two empty cells gets 2 more rows to fall in
      // the lines game, and a fall of 1 in the colour game.
      if (cell.IsEmpty()) {
        ++empty_below;
      } else if (cell.IsBlock() && empty_below > 0) {
        cell.fall = color_game ? 1 : cell.fall + empty_below;
      }
    }
  }
  collapse_speed = speed;
}
