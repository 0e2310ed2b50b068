/*
 * Checks that sounds reach the engine through a recording device that logs every load and play. It
 * covers the play host playing samples by name, scaled by the game volume, and the window
 * procedure's activation, playlist keys and exit driving the engine and the music box. It also
 * checks the samples a game played through the harness produces. Each test installs its device
 * factory before the engine is made, keeps a pointer to the device it creates, and clears the
 * factory when it is done.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/main_loop.h"
#include "app/startup.h"
#include "audio/music_box.h"
#include "audio/sound_engine.h"
#include "audio_fixture.h"
#include "common/config.h"
#include "game/field.h"
#include "game/game_flow.h"
#include "game/game_play_host.h"
#include "game/states.h"
#include "game_harness.h"
#include "platform/input/key_numbers.h"

namespace {

using testing_support::AudioFixture;
using testing_support::GameHarness;
using testing_support::LogWatch;
using testing_support::RecordingDevice;
using testing_support::WriteFile;

using GameSoundsTest = AudioFixture;

TEST_F(GameSoundsTest, PlayHostPlaysByNameAtTheGameVolumeLoadingEachFileOnce) {
  CSoundEngine& sound = MakeEngine("[sound]\nbackground_volume=1\ngame_volume=0.8\nmusic_volume=1\n");
  std::filesystem::create_directories(folder() / "data" / "audio");
  WriteFile(folder() / "data" / "audio" / "boxhit.ogg", "x");
  sound.SetAudioPath("data\\audio");
  CGamePlayHost host;
  // The device sees the sample volume times the game volume: 1.0 × 0.8 gives 80, and 0.1 × 0.8
  // gives 8 on the same handle, with no second load.
  host.PlaySample("boxhit.ogg", 1.0f);
  host.PlaySample("boxhit.ogg", 0.1f);
  // The watch is made only after the good plays, so it sees just the lines for the missing file.
  // Two plays of that file still give one line, and each name reaches the device's loaded list
  // once.
  const LogWatch log;
  host.PlaySample("drop.ogg", 1.0f);  // not generated: logged once, silent, and the game goes on
  host.PlaySample("drop.ogg", 1.0f);
  ASSERT_EQ(device().plays.size(), 4u);
  EXPECT_NE(device().plays[0].handle, 0u);
  EXPECT_EQ(device().plays[0].volume, 80);
  EXPECT_EQ(device().plays[1].handle, device().plays[0].handle);
  EXPECT_EQ(device().plays[1].volume, 8);
  // A missing file is still passed to the device, but with handle 0.
  EXPECT_EQ(device().plays[3].handle, 0u);
  EXPECT_EQ(device().loaded.size(), 2u);
  EXPECT_EQ(log.Lines(), "Error: (SoundEngine) Couldn't load sound file: data\\audio\\drop.ogg\n");
}

// The window procedure's part: activation pauses and resumes the output and the music box,
// the comma and full stop keys step through the playlist, and Main_Exit stores the position.
TEST(GameMusicTest, ActivationKeysAndExitReachTheMusicBox) {
  RecordingDevice* device = nullptr;
  // The lambda captures |device| by reference, so it fills in once the harness creates the engine.
  CSoundEngine::SetDeviceFactory([&device] {
    auto made = std::make_unique<RecordingDevice>();
    device = made.get();
    return made;
  });
  {
    GameHarness game;
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(CSoundEngine::Instance()->audio_path(), "data\\audio\\");
    for (const char* song : {"one.ogg", "two.ogg", "three.ogg"})
      WriteFile(game.folder() / song, "x");
    ASSERT_TRUE(WritePlaylist("playlist.ini", {{"one.ogg", "two.ogg", "three.ogg"}, 2}));
    g_startup.use_playlist = true;
    StartMusicBox(true);
    CMusicBox* box = CSoundEngine::Instance()->music_box();
    ASSERT_NE(box, nullptr);
    // The playlist stores current 2, which gives index 1. At exit, index 2 is stored back as
    // current 3.
    EXPECT_EQ(box->index(), 1);

    // A zero deactivates the window: the engine output stops and the box pauses, and the log shows
    // the engine first.
    game.Send(platform::WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(device->started);
    EXPECT_TRUE(box->paused());
    game.Send(platform::WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(device->started);
    EXPECT_FALSE(box->paused());
    EXPECT_NE(game.Log().find("CSoundEngine Pause\nmusic_box Pause\n"), std::string::npos);
    EXPECT_NE(game.Log().find("CSoundEngine: Start\nmusic_box: resume\n"), std::string::npos);

    game.Key(190);  // full stop: next
    EXPECT_EQ(box->index(), 2);
    // From the last song, next wraps to the first, and previous then goes back to the last.
    game.Key(190);
    game.Key(188);  // comma: previous, from the first back to the last
    EXPECT_EQ(box->index(), 2);

    game.Key(123);  // F12
    EXPECT_EQ(game.Frame(0.01), TurnResult::kEnded);
    EXPECT_EQ(CSoundEngine::Existing(), nullptr);
    EXPECT_EQ(ReadIniInt("playlist.ini", "playlist", "current"), 3);
  }
  CSoundEngine::SetDeviceFactory(nullptr);
}

// A game played through the harness: the landing, the empty bounce-bomb launcher and the game
// over are heard at their share of the game volume.
TEST(GameMusicTest, AGameIsHeardThroughTheEngine) {
  RecordingDevice* device = nullptr;
  CSoundEngine::SetDeviceFactory([&device] {
    auto made = std::make_unique<RecordingDevice>();
    // This lets every sample load without any file on disk.
    made->every_file_exists = true;
    device = made.get();
    return made;
  });
  {
    GameHarness game;
    ASSERT_NE(device, nullptr);
    CSoundEngine* sound = CSoundEngine::Instance();
    sound->volumes[CSoundEngine::kGame] = 0.5f;
    gameover_sample = sound->LoadSample("gameover.ogg");
    BindGameKeys(0.5f);
    CStates::Instance()->menu = CStates::kMenuHidden;
    Main_NewGame();
    // Waiting past the intro puts the game into play before keys are pressed.
    game.RunFor(CField::kIntroTime + 0.1);
    ASSERT_EQ(CStates::Instance()->game, CStates::kGameInProgress);
    auto heard = [&] {
      std::vector<std::string> out;
      for (const RecordingDevice::Play& play : device->plays)
        out.push_back(device->files[play.handle].filename().string() + " " + std::to_string(play.volume));
      device->plays.clear();
      return out;
    };
    // This first call throws away the sounds from the start of the game.
    heard();

    game.input().Press(platform::input::kKeySpace);
    game.RunFor(0.5);
    game.input().Release(platform::input::kKeySpace);
    EXPECT_EQ(heard(), std::vector<std::string>{"boxhit.ogg 50"});

    g_flow.bounce_bombs_left = 0;
    LaunchBounceBomb();
    // empty.ogg is heard at 35, which is 0.7 of the 50 that a full-share sample gets at a game
    // volume of 0.5.
    EXPECT_EQ(heard(), std::vector<std::string>{"empty.ogg 35"});

    Main_GameOver();
    EXPECT_EQ(heard(), std::vector<std::string>{"gameover.ogg 50"});
  }
  CSoundEngine::SetDeviceFactory(nullptr);
}

}  // namespace
