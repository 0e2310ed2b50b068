#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "common/singleton.h"
#include "game/block_renderer.h"
#include "game/field_debris.h"
#include "game/field_destroyer.h"

// One cell of the well. |value| is -1 for empty, 0..7 the colour index of a block, -2 or less
// a wall from the matrix file.
struct FieldCell {
  // What every update step reads and writes comes first, within one cache line: the steps scan
  // the whole well several times.
  int value = -1;
  int fall = 0;                // rows this block still has to fall
  float fall_progress = 0.0f;  // distance fallen towards the next row
  bool destroying = false;     // marked, waiting for a destroyer
  float destroy_time = 0.0f;   // game time it was marked
  glm::vec3 wobble{0.0f};
  glm::vec3 jitter{0.0f};                                        // the fuss style's shake of a marked block, this step
  glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);        // resting orientation
  glm::quat shown_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);  // drawn this frame (spins)
  glm::vec3 offset{0.0f};                                        // set by figure code (bombs)
  glm::vec3 angles{0.0f};                                        // extra yaw/pitch/roll set by figure code
  glm::vec3 scale{0.1f};
  CellMatrices matrices;  // of the block as drawn, from UpdateTransforms

  bool IsWall() const { return value <= -2; }
  bool IsBlock() const { return value >= 0; }
  bool IsEmpty() const { return value == -1; }
};

// Resets a cell to the empty state (walls too: the caller decides which cells to reset).
void ClearCell(FieldCell& cell);

// The well: the grid of cells read from the matrix file, the blocks landed figures leave, the
// scans that find full lines and colour runs, the falls into the gaps, and the well's place in
// the scene (position, tilt, flip, fly-in and fly-out). Process-wide, main thread only.
//
// The matrix file holds size_w and size_h, then size_w * size_h non-blank characters row by
// row from the top: "0" is an empty cell, any other character c a wall of code 47 - c. The
// shipped well uses the frame's direction codes "3" (-4) left wall and "7" (-8) right wall; the
// frame's other codes are "1" (-2) floor, "8" (-9) and "6" (-7) its left and right corners,
// and "5" (-6) a ceiling between "2" (-3) and "4" (-5).
class CField : public Singleton<CField> {
 public:
  static constexpr const char* kMatrixFile = "data/scripts/field/field_matrix.txt";
  static constexpr float kIntroTime = 2.0f;
  // Where the well rests in play, at the end of its fly-in and the start of its fly-out: far
  // enough that the engine's camera (a field of view of a quarter turn, from 7 before the
  // origin) takes in all 21 rows of the shipped well, floor included, however the player's
  // moves lean it.
  static constexpr glm::vec3 kRestPosition{0.0f, 0.0f, 19.0f};
  static constexpr float kOutroTime = 2.0f;

  // Reads the matrix file and rebuilds the grid. A file that cannot be read or holds a bad
  // matrix is logged and leaves the grid as it was; returns false then.
  bool Create(const char* file);
  // Empties every non-wall cell and levels the well.
  void Clear();
  void PrepareForNewGame();
  // One update step: flip, spin, wobble, the type's scan, falls, destroyers, world transform;
  // spin, wobble, debris and the matrices only with a render device to draw them on.
  void Update();

  void Scan();
  void ScanForSimpleGame();
  bool ScanForColorGame();
  bool IsBusy() const;
  bool IsSettled() const;
  bool IsEmpty() const;
  void DestroyCell(int column, int row, bool make_fall);
  void ComputeFalls(float speed);
  // Tilts the well after the falling figure: |direction| its vertical move this step, |drop|
  // whether the player hurries it down.
  void Feedback(int direction, bool drop);
  void BeginFlip();

  // The 2 s fly-in and fly-out of the well; the step operations return false once the time is over.
  void StartIntro();
  bool StepIntro();
  void StartOutro();
  bool StepOutro();

  // The matrices of every block as drawn this frame: its place, wobble, fall, turns and, in
  // the fuss style, a fresh jitter of a marked block (ShakeMarkedBlocks, then PlaceBlocks).
  void UpdateTransforms();
  // Draws the blocks (walls and empty cells are not drawn); marked blocks pulse in the flash
  // style. Nothing while the menu is not hidden. Once per frame.
  void Draw();
  // A burst of debris where the block of cell (column, row) is; DestroyCell calls it. None
  // without a render device: debris is looks only.
  void SpawnDebris(int column, int row);

  // The block resources the well and the block figures draw with.
  CBlockRenderer& blocks() { return blocks_; }
  const CFieldDebris& debris() const { return debris_; }
  const CFieldDestroyer& destroyer(int i) const { return destroyers_[static_cast<size_t>(i)]; }
  // The drawn ambient colour of a marked block in the flash style at engine time |now|.
  static glm::vec4 FlashAmbient(const glm::vec4& ambient, float now);

  // Where a cell is drawn this frame, in the well's own space: its place, wobble, fall and the
  // figure code's offset.
  glm::vec3 CellDrawPosition(int column, int row) const;
  // Centre of a cell in world space.
  glm::vec3 CellWorldPosition(int column, int row) const;

  // Callers keep column and row inside the grid.
  FieldCell& Cell(int column, int row) { return cells_[static_cast<size_t>(row * size_w + column)]; }
  const FieldCell& Cell(int column, int row) const { return cells_[static_cast<size_t>(row * size_w + column)]; }
  bool Contains(int column, int row) const { return column >= 0 && column < size_w && row >= 0 && row < size_h; }

  int size_w = 0;
  int size_h = 0;

  glm::mat4 world{1.0f};  // row-vector world transform
  glm::vec3 position{0.0f};
  glm::vec3 tilt{0.0f};         // pitch, yaw, roll
  glm::vec3 flip_angles{0.0f};  // pitch, yaw, roll
  float base_pitch = glm::pi<float>();
  glm::vec2 block_size{0.96f, 0.96f};
  glm::vec2 block_gap{0.0f, 0.0f};
  float collapse_speed = 5.0f;

  bool flip_pending = false;
  bool flipping = false;
  float flip_start = 0.0f;
  float flip_last = 0.0f;

  float wobble_amplitude = 0.03f;
  float wobble_frequency = 8.0f;
  float wobble_column_phase = 0.7f;
  float wobble_row_phase = 0.7f;
  float block_wobble = 0.5f;
  float figure_wobble = 1.0f;

  // Indexed by a block's value.
  std::array<BlockMaterial, kBlockMaterialCount> materials = DefaultBlockMaterials();

  int spin_kind = 0;  // 0 none, 1 a row, 2 a column
  int spin_axis = 0;
  bool spin_positive = false;
  int spin_index = 0;
  float spin_start = 0.0f;
  float spin_duration = 0.3f;
  float spin_interval = 1.0f;

 private:
  friend class Singleton<CField>;
  CField();

  glm::vec2 Pitch() const { return block_size + block_gap; }
  // Calls on_run(first, end) for every wall-closed run of |row| that is full and unmarked.
  template <typename F>
  void ForEachFullRun(int row, F&& on_run) const;
  void StepFlip();
  // Turns the well's open cells upside down, half-way through the flip.
  void MirrorOpenRows();
  void StepSpin();
  void StepWobble();
  void StepFalls();
  void RebuildWorld();
  // Draws the fuss style's jitter of every marked block from the visual random sequence.
  void ShakeMarkedBlocks();
  // Every block's matrices from its place, wobble, fall, turns and jitter.
  void PlaceBlocks();
  // Starts a flight of position and tilt; StepFlight interpolates it.
  void StartFlight(float duration, const glm::vec3& from_position, const glm::vec3& to_position,
                   const glm::vec3& from_tilt, const glm::vec3& to_tilt);
  bool StepFlight();

  std::vector<FieldCell> cells_;
  std::vector<glm::vec2> column_waves_;  // StepWobble's sine and cosine of each column's phase
  CBlockRenderer blocks_;
  CFieldDebris debris_;
  std::array<CFieldDestroyer, 2> destroyers_{CFieldDestroyer(0.125f), CFieldDestroyer(0.625f)};

  struct Flight {
    float start = 0.0f;
    float duration = 1.0f;
    glm::vec3 from_position{0.0f}, to_position{0.0f}, from_tilt{0.0f}, to_tilt{0.0f};
  } flight_;
};
