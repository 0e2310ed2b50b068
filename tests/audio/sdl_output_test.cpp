#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "scratch_dir.h"

namespace {

using platform::audio::Device;
using platform::audio::Handle;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// A 16-bit stereo WAV of |frames| frames all at |level|: whatever overlaps in the output adds
// up exactly, so the output's peak tells how many playbacks sound and at what volume.
std::string ConstantWav(int frames, int16_t level) {
  auto le = [](uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
      out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  const uint32_t data = static_cast<uint32_t>(frames) * 4;
  std::string wav = "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(2, 2) +
                    le(platform::audio::kSampleRate, 4) + le(platform::audio::kSampleRate * 4, 4) + le(4, 2) +
                    le(16, 2) + "data" + le(data, 4);
  for (int i = 0; i < frames * 2; ++i)
    wav += le(static_cast<uint16_t>(level), 2);
  return wav;
}

// A four-channel tracker module: one pattern whose first row plays a square-wave instrument.
std::string TinyModule() {
  std::string mod(20, '\0');
  for (int s = 0; s < 31; ++s) {
    std::string header(30, '\0');
    if (s == 0) {
      header[22] = 0x01;  // 256 words
      header[25] = 64;    // full volume
      header[29] = 1;     // repeat length 1: no loop
    }
    mod += header;
  }
  mod += '\x01';
  mod += '\x7f';
  mod += std::string(128, '\0');
  mod += "M.K.";
  std::string pattern(1024, '\0');
  pattern[0] = 0x01;                     // instrument 1 (high part 0), period 0x1AC
  pattern[1] = static_cast<char>(0xAC);  // C-2
  pattern[2] = 0x10;
  mod += pattern;
  for (int i = 0; i < 512; ++i)
    mod += static_cast<char>(i % 64 < 32 ? 100 : -100);
  return mod;
}

// Waits for |done| with a deadline that only stops a hung output from hanging the suite.
template <class Done>
bool WaitFor(Done done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The output as the player hears it: SDL's disk driver writes it in real time to a file of raw
// 16-bit stereo, after everything the output does to the mix.
class SdlOutputTest : public ::testing::Test {
 public:
  SdlOutputTest() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
    std::string error;
    device_ = platform::audio::OpenDevice(error);
    EXPECT_NE(device_, nullptr) << error;
  }
  ~SdlOutputTest() override {
    device_.reset();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

 protected:
  // Bytes of one mixing pass, and what the file may hold back unwritten.
  static constexpr size_t kPassBytes = 512 * 4, kHeldBack = 8192;

  // The peak and the passes count from now on: from the first byte that cannot have been mixed
  // before this call.
  void WatchPeak() { mark_ = CaptureSize() + kHeldBack; }
  // The highest level of the output since WatchPeak.
  int Peak() const {
    int peak = 0;
    for (const int16_t sample : Captured())
      peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
  }
  // Mixing passes written since WatchPeak.
  size_t Passes() const {
    const size_t size = CaptureSize();
    return size > mark_ ? (size - mark_) / kPassBytes : 0;
  }
  std::vector<int16_t> Captured() const {
    std::ifstream in(capture_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(mark_));
    std::vector<int16_t> samples;
    int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof(sample)))
      samples.push_back(sample);
    return samples;
  }
  size_t CaptureSize() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(capture_, ec);
    return ec ? 0 : static_cast<size_t>(size);
  }

  std::filesystem::path Write(const char* name, const std::string& contents) {
    WriteFile(dir_ / name, contents);
    return dir_ / name;
  }

  ScratchDir dir_;
  std::filesystem::path capture_ = dir_ / "output.raw";
  size_t mark_ = 0;
  std::unique_ptr<Device> device_;
};

TEST_F(SdlOutputTest, APlayedSampleReachesTheOutputAtItsVolume) {
  ASSERT_TRUE(device_);
  ASSERT_TRUE(device_->audible());
  const Handle sample = device_->LoadSample(Write("level.wav", ConstantWav(4410, 10000)), 5);
  ASSERT_NE(sample, 0u);
  WatchPeak();
  const Handle full = device_->PlaySample(sample, platform::audio::kMaxVolume, false);
  ASSERT_NE(full, 0u);
  EXPECT_TRUE(device_->IsActive(full));
  ASSERT_TRUE(WaitFor([&] { return !device_->IsActive(full) && Passes() > 4; }));
  EXPECT_EQ(Peak(), 10000);

  WatchPeak();
  const Handle half = device_->PlaySample(sample, 50, false);
  ASSERT_TRUE(WaitFor([&] { return !device_->IsActive(half) && Passes() > 4; }));
  EXPECT_EQ(Peak(), 5000);
}

TEST_F(SdlOutputTest, PlaybacksOfOneSampleOverlapUpToItsLimit) {
  ASSERT_TRUE(device_);
  // Long enough that all start before the first ends, on any machine.
  const Handle sample = device_->LoadSample(Write("long.wav", ConstantWav(44100 * 5, 3000)), 3);
  ASSERT_NE(sample, 0u);
  WatchPeak();
  std::vector<Handle> playbacks;
  playbacks.reserve(4);
  for (int i = 0; i < 4; ++i)
    playbacks.push_back(device_->PlaySample(sample, platform::audio::kMaxVolume, false));
  EXPECT_NE(playbacks[0], 0u);
  EXPECT_NE(playbacks[1], playbacks[0]);
  EXPECT_NE(playbacks[2], 0u);
  EXPECT_EQ(playbacks[3], 0u) << "a fourth playback of a sample limited to three";
  ASSERT_TRUE(WaitFor([&] { return Peak() >= 9000; }));
  EXPECT_EQ(Peak(), 9000);

  device_->StopSample(sample);
  for (const Handle playback : playbacks)
    EXPECT_FALSE(device_->IsActive(playback));
}

// Every effect of the game started at once at full volume, more than the wildest moment of play
// overlaps: the output holds the sum inside the 16-bit range, not one sample clipped.
TEST_F(SdlOutputTest, AllTheGameEffectsAtOnceNeverClip) {
  ASSERT_TRUE(device_);
  std::vector<Handle> playing;
  mark_ = 0;  // all the output, the first moments of the effects too: before them it was silent
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(CUBRIX_GAME_DIR) / "data" / "audio"))
    if (entry.path().extension() == ".ogg") {
      const Handle sample = device_->LoadSample(entry.path(), 5);
      ASSERT_NE(sample, 0u) << entry.path();
      playing.push_back(device_->PlaySample(sample, platform::audio::kMaxVolume, false));
    }
  ASSERT_GE(playing.size(), 20u);
  ASSERT_TRUE(WaitFor([&] {
    return Passes() > 4 && std::none_of(playing.begin(), playing.end(), [&](Handle h) { return device_->IsActive(h); });
  }));
  const std::vector<int16_t> output = Captured();
  const auto clipped = std::count_if(output.begin(), output.end(), [](int16_t s) { return s >= 32767 || s <= -32767; });
  EXPECT_EQ(clipped, 0);
  EXPECT_GT(Peak(), 30000) << "loud enough that it had to be held";
}

// Another producer's sound (the MIDI synthesizer) mixes with the effects like any other.
TEST_F(SdlOutputTest, TheExtraMixersSoundJoinsTheMix) {
  ASSERT_TRUE(device_);
  const Handle sample = device_->LoadSample(Write("level.wav", ConstantWav(44100, 10000)), 5);
  device_->SetExtraMixer(
      [](int16_t* frames, int count) { std::fill_n(frames, count * platform::audio::kOutputChannels, int16_t{3000}); });
  WatchPeak();
  const Handle playback = device_->PlaySample(sample, platform::audio::kMaxVolume, false);
  ASSERT_TRUE(WaitFor([&] { return !device_->IsActive(playback) && Passes() > 4; }));
  EXPECT_EQ(Peak(), 13000);
  device_->SetExtraMixer(nullptr);
  WatchPeak();
  ASSERT_TRUE(WaitFor([&] { return Passes() > 2; }));
  EXPECT_EQ(Peak(), 0);
}

TEST_F(SdlOutputTest, ABurstOfEffectsLeavesRoomForTheMusic) {
  ASSERT_TRUE(device_);
  const auto wav = Write("long.wav", ConstantWav(44100 * 5, 100));
  const Handle stream = device_->LoadStream(wav);
  int effects = 0;
  for (int s = 0; s < 8; ++s) {
    const Handle sample = device_->LoadSample(wav, 5);
    for (int i = 0; i < 5; ++i)
      effects += device_->PlaySample(sample, platform::audio::kMaxVolume, false) != 0 ? 1 : 0;
  }
  EXPECT_EQ(effects, 28) << "every channel but the music's four";
  device_->PlayStream(stream, false, nullptr);
  EXPECT_TRUE(device_->IsActive(stream));
}

TEST_F(SdlOutputTest, ALoopedStreamAsksForItsVolumeAtEachPass) {
  ASSERT_TRUE(device_);
  const Handle stream = device_->LoadStream(Write("loop.wav", ConstantWav(441, 8000)));
  ASSERT_NE(stream, 0u);
  std::atomic<int> passes{0};
  device_->SetVolume(stream, 100);
  WatchPeak();
  device_->PlayStream(stream, true, [&] {
    ++passes;
    return 25;
  });
  ASSERT_TRUE(WaitFor([&] { return passes.load() >= 3; }));
  EXPECT_TRUE(device_->IsActive(stream));
  // From the second pass on it plays at the volume the first pass's end gave.
  WatchPeak();
  ASSERT_TRUE(WaitFor([&] { return Passes() > 2; }));
  EXPECT_EQ(Peak(), 2000);
  device_->Stop(stream);
  EXPECT_FALSE(device_->IsActive(stream));
}

TEST_F(SdlOutputTest, TrackerModulePlaysAndStops) {
  ASSERT_TRUE(device_);
  const Handle module = device_->LoadSong(Write("tiny.mod", TinyModule()));
  ASSERT_NE(module, 0u);
  WatchPeak();
  device_->PlaySong(module);
  EXPECT_TRUE(device_->IsActive(module));
  ASSERT_TRUE(WaitFor([&] { return Peak() > 0; })) << "the module is heard";
  device_->Stop(module);
  EXPECT_FALSE(device_->IsActive(module));
}

// A song read from its file while it plays reaches the output at its volume, changes volume
// while it plays, and gives way to the next song.
TEST_F(SdlOutputTest, ASongStreamsFromItsFileOneAtATime) {
  ASSERT_TRUE(device_);
  const Handle song = device_->LoadSong(Write("song.wav", ConstantWav(44100 * 5, 10000)));
  const Handle module = device_->LoadSong(Write("tiny.mod", TinyModule()));
  ASSERT_NE(song, 0u);
  device_->SetVolume(song, 50);
  WatchPeak();
  device_->PlaySong(song);
  ASSERT_TRUE(WaitFor([&] { return Passes() > 3; }));
  EXPECT_EQ(Peak(), 5000);
  // Pulled down to 0 it falls silent; pushed up again it goes on.
  for (const int volume : {0, 25}) {
    device_->SetVolume(song, volume);
    WatchPeak();
    ASSERT_TRUE(WaitFor([&] { return Passes() > 3; }));
    EXPECT_EQ(Peak(), volume * 100) << volume;
    EXPECT_TRUE(device_->IsActive(song));
  }

  device_->PlaySong(module);
  EXPECT_FALSE(device_->IsActive(song));
  EXPECT_TRUE(device_->IsActive(module));
}

// The bundled OGG song, as the build renders it, streams to the output.
TEST_F(SdlOutputTest, TheShippedOggSongPlays) {
  ASSERT_TRUE(device_);
  const Handle song = device_->LoadSong(std::filesystem::path(CUBRIX_GAME_DIR) / "data" / "music" / "skyline.ogg");
  ASSERT_NE(song, 0u);
  WatchPeak();
  device_->PlaySong(song);
  ASSERT_TRUE(WaitFor([&] { return Peak() > 1000; }));
  EXPECT_TRUE(device_->IsActive(song));
}

// The music slider at 0: a stream, a song and a tracker module all play in silence.
TEST_F(SdlOutputTest, VolumeZeroIsSilentForEveryKindOfMusic) {
  ASSERT_TRUE(device_);
  const auto wav = Write("level.wav", ConstantWav(44100 * 5, 10000));
  const Handle stream = device_->LoadStream(wav);
  const Handle song = device_->LoadSong(wav);
  const Handle module = device_->LoadSong(Write("tiny.mod", TinyModule()));
  for (const Handle music : {stream, song, module}) {
    ASSERT_NE(music, 0u);
    device_->SetVolume(music, 0);
    WatchPeak();
    if (music == stream)
      device_->PlayStream(stream, true, [] { return 0; });
    else
      device_->PlaySong(music);
    ASSERT_TRUE(WaitFor([&] { return Passes() > 5; }));
    EXPECT_TRUE(device_->IsActive(music)) << music;
    EXPECT_EQ(Peak(), 0) << music;
    device_->Stop(music);
  }
}

TEST_F(SdlOutputTest, MissingAndDamagedFilesLoadAsNothing) {
  ASSERT_TRUE(device_);
  const auto damaged = Write("damaged.ogg", "OggS but nothing after");
  const auto missing = dir_ / "missing.wav";
  for (const auto& path : {damaged, missing}) {
    EXPECT_EQ(device_->LoadSample(path, 5), 0u) << path;
    EXPECT_EQ(device_->LoadStream(path), 0u) << path;
    EXPECT_EQ(device_->LoadSong(path), 0u) << path;
  }
  // Handle 0 and unknown handles are ignored.
  EXPECT_EQ(device_->PlaySample(0, 100, false), 0u);
  device_->PlayStream(12345, true, nullptr);
  device_->SetVolume(0, 50);
  device_->Stop(12345);
  EXPECT_FALSE(device_->IsActive(0));
}

}  // namespace
