#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "game/field.h"
#include "game/figures_manager.h"
#include "game/manual_play_host.h"
#include "platform/gfx/recording_device.h"
#include "scratch_dir.h"

// A running game on a hand-driven host: game in progress, menu hidden, the figures manager
// loaded with the game folder's plug-in, and a well made from a matrix text.
class PlayTest : public ::testing::Test {
 protected:
  PlayTest();
  ~PlayTest() override;

  // Replaces the well with |matrix| ("w h" then the cells) and empties it.
  void UseWell(std::string_view matrix);
  // An empty well of |w| x |h| cells without walls.
  void UseOpenWell(int w, int h);
  // Sets cell values: one string per row from |first_row|, '.' empty, digits blocks, other
  // characters left as they are.
  void Put(int first_row, std::initializer_list<const char*> rows);
  // Runs field updates for |seconds| in steps of |dt|.
  void RunField(float seconds, float dt = 0.02f);
  // Runs manager and field updates (the main loop's order) for |steps| steps of |dt|.
  void RunPlay(int steps, float dt = 0.02f);
  // Gives the game a recording device, as a drawn game has: the well then does the work that
  // only shows (the spins, the wave, debris, the shake, the matrices).
  void UseRecordingDevice();

  // The log so far.
  static std::string LogText();

  CField& field = *CField::Instance();
  CFiguresManager& manager;
  CManualPlayHost host;
  testing_support::ScratchDir dir;

 private:
  std::unique_ptr<platform::gfx::RecordingDevice> recording_;
};
