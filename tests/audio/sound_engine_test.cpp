/*
 * Checks how the sound engine turns a volume setting and a per-play factor into the whole-number
 * volume the output device receives. It also checks which setting and loop flag each play form
 * uses, how load paths and their log lines are built, and how the three volumes are read from
 * config.ini and written back when the engine is deleted. Each test builds the engine through the
 * fixture's MakeEngine, optionally from config text, and writes any file it loads into folder()
 * first. It then inspects the recording device: its plays, volume_of, loaded paths and loop_volume
 * callback.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "audio/sound_engine.h"
#include "audio_fixture.h"
#include "common/config.h"
#include "platform/fs/fs.h"

namespace {

using testing_support::AudioFixture;
using testing_support::LogWatch;
using testing_support::WriteFile;

using SoundEngineTest = AudioFixture;

// factor x volume x 100, toward zero: the exact edges of the whole-number volume.
struct VolumeCase {
  // Stored straight into volumes[kGame] before each play, so a case needs no config file; factor
  // is the argument of PlaySampleScaled and expected the volume the device must get.
  float setting;
  float factor;
  int expected;
};

TEST_F(SoundEngineTest, SampleVolumeIsTheSettingTimesTheFactorTruncated) {
  CSoundEngine& sound = MakeEngine();
  const auto sample = sound.LoadSample("missing.ogg");  // handle 0 still reaches the output
  const VolumeCase cases[] = {
      {0.5f, 1.0f, 50},    // background 0.5 of a maximum of 100
      {1.0f, 0.3f, 30},    // the scaled form: 0.3 of the game volume
      {1.0f, 1.0f, 100},   // the top of the range
      {0.0f, 1.0f, 0},     // silence
      {0.5f, 0.999f, 49},  // 49.95 is truncated, not rounded
      {0.015f, 0.7f, 1},   // 1.05 stays above 1
      {0.014f, 0.7f, 0},   // 0.98 falls to 0
  };
  for (const VolumeCase& c : cases) {
    sound.volumes[CSoundEngine::kGame] = c.setting;
    // Clearing the record makes index 0 this case's only play.
    device().plays.clear();
    sound.PlaySampleScaled(sample, c.factor, CSoundEngine::kGame);
    ASSERT_EQ(device().plays.size(), 1u);
    // The streamed values name the failing case, since one loop runs them all.
    EXPECT_EQ(device().plays[0].volume, c.expected) << c.setting << " x " << c.factor;
    EXPECT_FALSE(device().plays[0].loop);
  }
}

TEST_F(SoundEngineTest, EachPlayFormUsesItsOwnVolumeSettingAndLoopFlag) {
  // With these settings, PlaySample uses background 0.5 and gives 50, PlaySampleLooped uses game
  // 0.8 and gives 80 with loop set, and the scaled play on music gives 0.5 x 0.6 x 100 = 30.
  CSoundEngine& sound = MakeEngine("[sound]\nbackground_volume=0.5\ngame_volume=0.8\nmusic_volume=0.6\n");
  WriteFile(folder() / "a.ogg", "x");
  const auto sample = sound.LoadSample("a.ogg");
  ASSERT_NE(sample, 0u);
  sound.PlaySample(sample, CSoundEngine::kBackground);
  sound.PlaySampleLooped(sample, CSoundEngine::kGame);
  sound.PlaySampleScaled(sample, 0.5f, CSoundEngine::kMusic);
  ASSERT_EQ(device().plays.size(), 3u);
  EXPECT_EQ(device().plays[0].volume, 50);
  EXPECT_FALSE(device().plays[0].loop);
  EXPECT_EQ(device().plays[1].volume, 80);
  EXPECT_TRUE(device().plays[1].loop);
  EXPECT_EQ(device().plays[2].volume, 30);
}

TEST_F(SoundEngineTest, ModuleAndChannelVolumes) {
  CSoundEngine& sound = MakeEngine("[sound]\nbackground_volume=0.25\ngame_volume=1\nmusic_volume=0.6\n");
  WriteFile(folder() / "song.xm", "x");
  const auto music = sound.LoadMusic("song.xm");
  // The music setting 0.6 gives 60.
  sound.PlayMusic(CSoundEngine::kMusic, music);
  ASSERT_EQ(device().plays.size(), 1u);
  EXPECT_EQ(device().plays[0].volume, 60);
  sound.SetChannelVolume(music, 0.425f);  // the factor already holds the setting
  // 0.425 x 100 = 42.5, truncated to 42; no setting multiplies it, otherwise 0.6 would give 25.
  EXPECT_EQ(device().volume_of[music], 42);
}

TEST_F(SoundEngineTest, LoopedStreamTakesUpAVolumeChangeAtItsNextPass) {
  CSoundEngine& sound = MakeEngine("[sound]\nbackground_volume=0.5\ngame_volume=1\nmusic_volume=1\n");
  WriteFile(folder() / "wind.ogg", "x");
  const auto stream = sound.LoadStream("wind.ogg");
  // A looped stream hands the device a loop_volume callback, and the device asks it for the volume
  // at each pass.
  sound.PlayStream(stream, CSoundEngine::kBackground, true);
  ASSERT_EQ(device().plays.size(), 1u);
  EXPECT_EQ(device().plays[0].volume, 50);
  EXPECT_TRUE(device().plays[0].loop);
  ASSERT_TRUE(device().loop_volume);
  // Changing the setting after play starts changes what the callback returns: 0.2 gives 20, with
  // no new play.
  sound.volumes[CSoundEngine::kBackground] = 0.2f;
  EXPECT_EQ(device().loop_volume(), 20);

  // Playing the same stream once clears the callback.
  sound.PlayStream(stream, CSoundEngine::kBackground, false);
  EXPECT_FALSE(device().loop_volume) << "a stream played once asks for no volume at its end";
}

TEST_F(SoundEngineTest, AudioPathPrefixesEveryLoadAndLogsTheResult) {
  CSoundEngine& sound = MakeEngine();
  std::filesystem::create_directories(folder() / "data" / "audio");
  WriteFile(folder() / "data" / "audio" / "gameover.ogg", "x");
  const LogWatch log;
  // Given without a trailing backslash, which the engine adds, as the next check shows.
  sound.SetAudioPath("data\\audio");
  EXPECT_EQ(sound.audio_path(), "data\\audio\\");
  EXPECT_NE(sound.LoadSample("gameover.ogg"), 0u);
  // The device gets the prefixed name as passed through platform::fs::ResolvePath.
  EXPECT_EQ(device().loaded.back(), platform::fs::ResolvePath("data\\audio\\gameover.ogg"));
  EXPECT_EQ(sound.LoadSample("nothere.ogg"), 0u);
  EXPECT_EQ(sound.LoadStream("nothere.ogg"), 0u);
  // The exact expected lines fix which messages print the prefixed path and which print only the
  // name passed in.
  EXPECT_EQ(log.Lines(),
            "Setting audio path:\n"
            "path = data\\audio\n"
            "Complete\n"
            "Loading sound: (data\\audio\\gameover.ogg) complete.\n"
            "Error: (SoundEngine) Couldn't load sound file: data\\audio\\nothere.ogg\n"
            "loading stream (nothere.ogg) complete\n");
}

TEST_F(SoundEngineTest, NamedSampleLoadsEachFileOnce) {
  CSoundEngine& sound = MakeEngine();
  WriteFile(folder() / "boxhit.ogg", "x");
  const auto first = sound.NamedSample("boxhit.ogg");
  EXPECT_NE(first, 0u);
  // The second call returns the first handle instead of loading again.
  EXPECT_EQ(sound.NamedSample("boxhit.ogg"), first);
  EXPECT_EQ(sound.NamedSample("gone.ogg"), 0u);
  EXPECT_EQ(sound.NamedSample("gone.ogg"), 0u);
  // One attempt for each name, so failures are remembered as well as successes.
  EXPECT_EQ(device().loaded.size(), 2u) << "a file that failed is not read again at each play";
}

TEST_F(SoundEngineTest, VolumesComeFromConfigAndGoBackAtExit) {
  // game_volume missing reads as 0 and is written back as 0.
  CSoundEngine& sound = MakeEngine("[sound]\nbackground_volume=0.70000\nmusic_volume=abc\n");
  EXPECT_FLOAT_EQ(sound.volumes[CSoundEngine::kBackground], 0.7f);
  EXPECT_FLOAT_EQ(sound.volumes[CSoundEngine::kGame], 0.0f);
  // "abc" reads as 0.
  EXPECT_FLOAT_EQ(sound.volumes[CSoundEngine::kMusic], 0.0f);
  sound.volumes[CSoundEngine::kMusic] = 0.25f;
  // Delete writes every volume back with five decimals; music shows the value changed in memory,
  // not the one read.
  CSoundEngine::Delete();
  EXPECT_EQ(ReadIniString("config.ini", "sound", "background_volume"), "0.70000");
  EXPECT_EQ(ReadIniString("config.ini", "sound", "game_volume"), "0.00000");
  EXPECT_EQ(ReadIniString("config.ini", "sound", "music_volume"), "0.25000");
}

TEST_F(SoundEngineTest, VolumesAreKeptInTheirRangeAndNotANumberReadsAsMissing) {
  // 1e30 is clamped to 1 and -0.5 to 0, while nan counts as missing and reads as 0.
  CSoundEngine& sound = MakeEngine("[sound]\nbackground_volume=1e30\ngame_volume=-0.5\nmusic_volume=nan\n");
  EXPECT_FLOAT_EQ(sound.volumes[CSoundEngine::kBackground], 1.0f);
  EXPECT_FLOAT_EQ(sound.volumes[CSoundEngine::kGame], 0.0f);
  EXPECT_FLOAT_EQ(sound.volumes[CSoundEngine::kMusic], 0.0f);
  CSoundEngine::Delete();
  // The clamped value, not the text read, is what goes back.
  EXPECT_EQ(ReadIniString("config.ini", "sound", "background_volume"), "1.00000");
  EXPECT_EQ(ReadIniString("config.ini", "sound", "game_volume"), "0.00000");
}

TEST_F(SoundEngineTest, NoOutputDeviceLeavesTheGameSilentButRunning) {
  WriteFile(folder() / "config.ini", "[sound]\ngame_volume=1\n");
  WriteFile(folder() / "boxhit.ogg", "x");
  const char* before = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = before ? before : "";
  // A driver that does not exist makes device creation fail; only construction needs it, so the
  // variable is restored right after Instance.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const LogWatch log;
  CSoundEngine& sound = *CSoundEngine::Instance();
  setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  EXPECT_FALSE(sound.device().audible());
  EXPECT_NE(log.Lines().find("Initializing sound engine\n"
                             "Error: (SoundEngine) Couldn't create sound device.\n"),
            std::string::npos)
      << log.Lines();
  // Start and Pause still report success without a device.
  EXPECT_TRUE(sound.Start());
  EXPECT_TRUE(sound.Pause());
  // Loading still tells a missing file from a present one; playing does nothing.
  const auto sample = sound.LoadSample("boxhit.ogg");
  EXPECT_NE(sample, 0u);
  EXPECT_EQ(sound.LoadSample("none.ogg"), 0u);
  sound.PlaySample(sample, CSoundEngine::kGame);
  // Nothing plays, so the channel never becomes active.
  EXPECT_FALSE(sound.IsChannelActive(sample));
}

}  // namespace
