#include "audio/midi_music_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/sound_engine.h"
#include "midi_song.h"
#include "platform/audio/audio.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"
#include "test_log.h"

using testing_support::LogWatch;
using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

constexpr int kRate = 44100;  // the synthesizer's rate; 960 ticks a second in the test song

// The manager in a game folder of its own holding song.mid (four beats: two seconds).
class MidiMusicManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> song = testing_support::MidiSong(4);
    WriteFile(dir / "song.mid", std::string(song.begin(), song.end()));
    manager = CMidiMusicManager::Instance();
    // Songs play at the sound engine's music volume: full volume (0 dB), on no output, as the
    // synthesizer is rendered here by hand.
    CSoundEngine::SetDeviceFactory(platform::audio::MakeNullDevice);
    CSoundEngine::Instance()->volumes[2] = 0.8f;
  }
  void TearDown() override {
    CMidiMusicManager::Delete();
    CSoundEngine::Delete();
    CSoundEngine::SetDeviceFactory(nullptr);
  }

  // Renders |seconds| of the synthesizer's output; returns its RMS level (full scale 1.0).
  double Render(double seconds) {
    std::vector<int16_t> buffer(2 * static_cast<size_t>(seconds * kRate));
    manager->Mix(buffer.data(), buffer.size() / 2);
    double sum = 0;
    for (int16_t s : buffer)
      sum += static_cast<double>(s) * s;
    return buffer.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(buffer.size())) / 32768.0;
  }

  LogWatch log;
  ScratchDir dir;
  platform::fs::WorkingFolderGuard guard{dir.path()};
  CMidiMusicManager* manager = nullptr;
};

}  // namespace

TEST_F(MidiMusicManagerTest, ListsTheSynthesizerFirstAsTheDefault) {
  std::vector<MidiPortInfo> ports;
  int default_index = -1;
  manager->EnumPorts(ports, default_index);
  ASSERT_FALSE(ports.empty());
  EXPECT_EQ(default_index, 0);
  EXPECT_EQ(ports[0].id, platform::midi::SynthPort().id);
  EXPECT_EQ(ports[0].index, 0);
  EXPECT_NE(log.Lines().find("CMidiMusicManager: enum ports started\nfound: " + ports[0].description + "\n"),
            std::string::npos)
      << log.Lines();
}

// Whatever the setting names, the manager ends up on a port: the one named when it exists,
// else the default one, with the log telling why.
TEST_F(MidiMusicManagerTest, ChoosesThePortByIdentifierOrFallsBack) {
  const struct {
    std::string setting;
    const char* logged;
    bool default_port;
  } cases[] = {
      {"", "Getting default midi device", true},
      {"not a port", "FAILED.CLSIDFromString not a port,error code: ", true},
      {"{00000000-1111-2222-3333-444444444444}",
       "Couldn't create selected port, error code: no such port\n"
       "trying use default port\nGetting default midi device",
       true},
      {platform::midi::SynthPort().id, "using device: cubrix software synthesizer", false},
  };
  for (const auto& c : cases) {
    const LogWatch watch;
    EXPECT_TRUE(manager->Init(c.setting.c_str())) << c.setting;
    const std::string lines = watch.Lines();
    EXPECT_NE(lines.find(c.logged), std::string::npos) << c.setting << "\n" << lines;
    EXPECT_EQ(lines.find("Getting default midi device") != std::string::npos, c.default_port) << lines;
    EXPECT_NE(lines.find("using device: cubrix software synthesizer"), std::string::npos) << lines;
  }
}

TEST_F(MidiMusicManagerTest, AMissingSoundFontLeavesTheManagerSilent) {
  WriteFile(dir / "config.ini", "[sound]\nmidi_soundfont=none.sf2\n");
  EXPECT_FALSE(manager->Init(""));
  EXPECT_NE(log.Lines().find("Couldn't create default port,error code couldn't load the SoundFont none.sf2"),
            std::string::npos)
      << log.Lines();
  CMidiSegment* song = manager->Load("song.mid");
  ASSERT_NE(song, nullptr);
  manager->Play(song);
  EXPECT_FALSE(manager->IsPlaying(song));
  EXPECT_EQ(Render(0.1), 0.0);
}

TEST_F(MidiMusicManagerTest, PlaysWithTheSoundFontThePlayerNames) {
  std::filesystem::create_directory(dir / "fonts");
  std::filesystem::create_symlink(CUBRIX_GM_SOUNDFONT, dir / "fonts" / "mine.sf2");
  WriteFile(dir / "config.ini", "[sound]\nmidi_soundfont=fonts\\mine.sf2\n");
  ASSERT_TRUE(manager->Init("")) << log.Lines();
  manager->Play(manager->Load("song.mid"));
  EXPECT_GT(Render(0.5), 0.01);
}

TEST_F(MidiMusicManagerTest, MissingAndDamagedFilesAreLoggedAndRefused) {
  std::vector<uint8_t> damaged = testing_support::MidiSong(4);
  damaged.resize(damaged.size() - 5);
  WriteFile(dir / "damaged.mid", std::string(damaged.begin(), damaged.end()));
  WriteFile(dir / "text.mid", "this is not music");
  ASSERT_TRUE(manager->Init(""));
  for (const char* file : {"missing.mid", "damaged.mid", "text.mid"}) {
    EXPECT_EQ(manager->Load(file), nullptr) << file;
    EXPECT_NE(log.Lines().find(std::string("Error in GetObject while trying to load midi: ") + file + ",error code "),
              std::string::npos)
        << log.Lines();
  }
  // Nothing of them is kept: the next load of a good file is the first record.
  manager->Play(manager->Load("song.mid"));
  EXPECT_GT(Render(0.5), 0.01);
}

TEST_F(MidiMusicManagerTest, LoadingTheSameFileTwiceSharesOneSegment) {
  CMidiSegment* first = manager->Load("song.mid");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager->Load("song.mid"), first);
  EXPECT_EQ(first->reference_count, 2);
  // Another text for the same file is another record, as the file text is the key.
  CMidiSegment* other = manager->Load(".\\song.mid");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
}

// The SoundFont is loaded by the first song, which the log says, and that first song plays in
// full.
TEST_F(MidiMusicManagerTest, ThePlayingSongIsHeardUntilItsEnd) {
  constexpr const char* kLoaded = "CMidiMusicManager: SoundFont loaded for the first song, song.mid";
  ASSERT_TRUE(manager->Init(""));
  CMidiSegment* song = manager->Load("song.mid");
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(Render(0.5), 0.0);  // nothing plays yet
  EXPECT_EQ(log.Lines().find("SoundFont loaded"), std::string::npos) << "loaded before any song played";
  manager->Play(song);
  EXPECT_TRUE(manager->IsPlaying(song));
  EXPECT_NE(log.Lines().find("playing midi: song.mid"), std::string::npos);
  EXPECT_LT(log.Lines().find(kLoaded), log.Lines().find("playing midi: song.mid"));
  const double level = Render(0.5);
  EXPECT_GT(level, 0.01);  // a piano chord at normal volume, not a trace of noise
  EXPECT_LT(level, 0.9);
  Render(1.4);
  EXPECT_TRUE(manager->IsPlaying(song));  // 1.9 s of a 2 s song
  // The player finishes once the last notes have died away (about three seconds on this piano).
  Render(6.0);
  EXPECT_FALSE(manager->IsPlaying(song));
  manager->Play(song);  // the SoundFont is in: no second load
  const std::string lines = log.Lines();
  EXPECT_EQ(lines.find(kLoaded, lines.find(kLoaded) + 1), std::string::npos) << lines;
}

TEST_F(MidiMusicManagerTest, MasterVolumeFollowsTheFactorInDecibels) {
  const struct {
    float factor;
    int centibels;
  } cases[] = {{0.0f, platform::midi::kMuted}, {0.25f, -2750}, {0.5f, -1500}, {0.8f, 0}, {1.0f, 1000}};
  for (const auto& c : cases)
    EXPECT_EQ(MidiMasterVolume(c.factor), c.centibels) << c.factor;

  // The sound itself: 0.8 is the synthesizer's normal level, 0.4 is 20 dB (a tenth) below, and
  // 0 is silence, not the formula's -40 dB.
  ASSERT_TRUE(manager->Init(""));
  CMidiSegment* song = manager->Load("song.mid");
  const auto level = [&](float factor) {
    CSoundEngine::Instance()->volumes[2] = factor;
    EXPECT_TRUE(manager->Init(""));  // a fresh synthesizer: no notes left sounding from before
    manager->Play(song);
    return Render(0.4);
  };
  const double normal = level(0.8f);
  ASSERT_GT(normal, 0.0);
  EXPECT_NEAR(level(0.4f) / normal, 0.1, 0.01);
  EXPECT_EQ(level(0.0f), 0.0);
}

// The music slider pulled down while a song plays silences it at once, and pushed up brings it back.
TEST_F(MidiMusicManagerTest, VolumeZeroSilencesThePlayingSong) {
  ASSERT_TRUE(manager->Init(""));
  CMidiSegment* song = manager->Load("song.mid");
  manager->Play(song);
  EXPECT_GT(Render(0.2), 0.01);
  manager->SetVolume(0.0f);
  EXPECT_EQ(Render(0.2), 0.0);
  EXPECT_TRUE(manager->IsPlaying(song));
  manager->SetVolume(0.8f);
  EXPECT_GT(Render(0.2), 0.01);
}

TEST_F(MidiMusicManagerTest, PauseKeepsThePositionAndResumeGoesOnFromIt) {
  ASSERT_TRUE(manager->Init(""));
  CMidiSegment* song = manager->Load("song.mid");
  manager->Play(song);
  Render(0.5);
  manager->Pause(song);
  const int paused = manager->pause_position();
  EXPECT_NEAR(paused, 480, 8);  // half a second: one beat
  EXPECT_FALSE(manager->IsPlaying(song));
  Render(1.0);  // time passes while paused; the song must not move
  manager->Resume(song);
  EXPECT_TRUE(manager->IsPlaying(song));
  EXPECT_GT(Render(0.25), 0.01);
  manager->Pause(song);
  EXPECT_NEAR(manager->pause_position(), paused + 240, 8);
}

// The tune config.ini names for the Setup dialog's test, as the build writes it.
TEST_F(MidiMusicManagerTest, TheShippedTestTunePlays) {
  testing_support::MakeGameFolder(dir.path());
  ASSERT_TRUE(manager->Init(""));
  CMidiSegment* tune = manager->Load("data\\audio\\test.mid");
  ASSERT_NE(tune, nullptr) << log.Lines();
  EXPECT_GE(tune->song.last_tick, 9 * 960);  // ten seconds at 960 ticks a second, the last note cut short
  manager->Play(tune);
  EXPECT_GT(Render(1.0), 0.01);
}

// The synthesizer keeps time by the samples it renders, so it must render at the output's rate.
TEST_F(MidiMusicManagerTest, TheSynthesizerRunsAtTheOutputRate) {
  ASSERT_TRUE(manager->Init("", kRate / 2));
  CMidiSegment* song = manager->Load("song.mid");
  manager->Play(song);
  Render(0.75);  // three quarters of a second at the full rate is a second and a half at half of it
  manager->Pause(song);
  EXPECT_NEAR(manager->pause_position(), 1440, 8);
}
