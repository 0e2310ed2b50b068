/*
 * Sets up and tears down the shared game state PlayTest runs on. The constructor loads the figures
 * manager singleton from the game folder, registers the manual host with a constant start speed,
 * and builds an open 10 x 20 well. The destructor deletes the singletons in a fixed order.
 */
#include "play_fixture.h"

#include <cstdlib>

#include "common/log.h"
#include "game/varframe.h"
#include "game_harness.h"
#include "platform/fs/fs.h"
#include "render/particle_system_manager.h"
#include "render/render_device.h"

namespace {

// The manager loads its plug-in from the working folder on first use: make that the game
// folder, with the log kept in a folder of its own.
CFiguresManager& LoadedManager() {
  // Called before the working folder changes, so the log's own folder is already settled.
  testing_support::TestLogText();
  const char* game_dir = std::getenv("CUBRIX_GAME_DIR");
  // Uses the current folder when CUBRIX_GAME_DIR is unset, and the guard restores the working
  // folder on return.
  platform::fs::WorkingFolderGuard guard(game_dir ? game_dir : ".");
  return *CFiguresManager::Instance();
}

}  // namespace

PlayTest::PlayTest() : manager(LoadedManager()) {
  SetPlayHost(&host);
  host.game = kGameInProgress;
  host.menu = kMenuHidden;
  host.rules.start_speed = 1.0f;
  // A speed step of 0 keeps the fall speed at 1 for the whole test.
  host.rules.speed_step = 0.0f;
  UseOpenWell(10, 20);
}

// With a recording device, the particle systems go before the device is detached.
PlayTest::~PlayTest() {
  if (recording_) {
    CParticleSystemManager::Delete();  // the destroyers' chains and the trails go first
    SetRenderDevice(nullptr);
  }
  // The figures log when they go: before the log does, at the latest.
  CFiguresManager::Delete();
  varframe::Delete();
  CField::Delete();
  SetPlayHost(nullptr);
}

// Writes the matrix to a scratch file for Create to read. It then clears the contents and resets
// flip, spin, position, tilt and world matrix, so no state from a previous well carries over.
void PlayTest::UseWell(std::string_view matrix) {
  const auto path = dir / "matrix.txt";
  testing_support::WriteFile(path, matrix);
  ASSERT_TRUE(field.Create(path.c_str()));
  field.Clear();
  field.flipping = field.flip_pending = false;
  field.spin_kind = 0;
  field.position = glm::vec3(0.0f);
  field.tilt = field.flip_angles = glm::vec3(0.0f);
  field.world = glm::mat4(1.0f);
}

// The header "w h" is followed by h lines of w '0' characters; for example, "10 20" then twenty
// lines of "0000000000".
void PlayTest::UseOpenWell(int w, int h) {
  std::string matrix = std::to_string(w) + " " + std::to_string(h) + "\n";
  for (int row = 0; row < h; ++row)
    matrix += std::string(static_cast<size_t>(w), '0') + "\n";
  UseWell(matrix);
}

// Each string stops at its end or at the well's width, whichever comes first. A digit clears the
// cell before setting its value.
void PlayTest::Put(int first_row, std::initializer_list<const char*> rows) {
  int row = first_row;
  for (const char* text : rows) {
    for (int column = 0; text[column] && column < field.size_w; ++column) {
      FieldCell& cell = field.Cell(column, row);
      if (text[column] == '.') {
        ClearCell(cell);
      } else if (text[column] >= '0' && text[column] <= '7') {
        ClearCell(cell);
        cell.value = text[column] - '0';
      }
    }
    ++row;
  }
}

void PlayTest::UseRecordingDevice() {
  recording_ = std::make_unique<platform::gfx::RecordingDevice>();
  SetRenderDevice(recording_.get());
}

void PlayTest::RunField(float seconds, float dt) {
  for (float t = 0.0f; t < seconds; t += dt) {
    host.Advance(dt);
    field.Update();
  }
}

// Host first, then manager, then field in each step.
void PlayTest::RunPlay(int steps, float dt) {
  for (int i = 0; i < steps; ++i) {
    host.Advance(dt);
    manager.Update();
    field.Update();
  }
}

std::string PlayTest::LogText() {
  return testing_support::TestLogText();
}
