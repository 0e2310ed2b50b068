/*
 * Runs the sound engine over a platform audio device. The constructor opens the output, reads the
 * three volume settings and feeds the MIDI player's mixing into the output. The destructor writes
 * the volumes back and tears things down in a set order. Loads resolve names against the audio
 * folder and count toward the loading screen. Plays turn a volume setting into the device's
 * whole-number scale through Volume, and samples can also be shared by file name through a cache.
 */
#include "audio/sound_engine.h"

#include <cassert>
#include <utility>

#include "audio/midi_player.h"
#include "common/config.h"
#include "common/loading_progress.h"
#include "common/log.h"
#include "platform/fs/fs.h"
#include "render/manager_folder.h"

namespace {

constexpr const char* kConfig = "config.ini";
// Indexed in the order of kBackground, kGame and kMusic, so volumes[i] is read from and written to
// kVolumeKeys[i].
constexpr const char* kVolumeKeys[3] = {"background_volume", "game_volume", "music_volume"};
// Playbacks of one sample that may sound at once; a further play of it is dropped.
constexpr int kMaxPlaybacks = 5;

// A function-local static, built on its first use, so SetDeviceFactory can run before or after any
// other static setup.
CSoundEngine::DeviceFactory& Factory() {
  static CSoundEngine::DeviceFactory factory;
  return factory;
}

// Tries an installed factory first, then the system's device. When both fail it returns a null
// device, so device_ always points at something.
std::unique_ptr<platform::audio::Device> OpenOutput() {
  if (Factory()) return Factory()();
  std::string error;
  if (auto device = platform::audio::OpenDevice(error)) return device;
  LogMessage("Error: (SoundEngine) Couldn't create sound device.");
  LogMessage("(SoundEngine) %s; the game goes on without sound", error.c_str());
  return platform::audio::MakeNullDevice();
}

}  // namespace

void CSoundEngine::SetDeviceFactory(DeviceFactory factory) {
  Factory() = std::move(factory);
}

CSoundEngine::CSoundEngine() {
  LogMessage("Initializing sound engine");
  device_ = OpenOutput();
  // A missing key or one that is not a number gives 0.0, which replaces the member default of 1.0;
  // a value outside [0, 1] is clamped to the nearer end.
  for (int i = 0; i < 3; ++i)
    volumes[i] = ReadIniFloatInRange(kConfig, "sound", kVolumeKeys[i], 0.0f, 1.0f, 0.0f);
  if (MidiPlayer* midi = GetMidiPlayer()) {
    midi->Init(ReadIniString(kConfig, "sound", "midi_port").c_str());
    // The MIDI player's samples are mixed into each block the output renders; the destructor
    // clears this hook before stopping MIDI.
    device_->SetExtraMixer([midi](int16_t* stereo, int frames) { midi->Mix(stereo, static_cast<size_t>(frames)); });
  }
  LogMessage("Complete");
}

CSoundEngine::~CSoundEngine() {
  for (int i = 0; i < 3; ++i)
    WriteIniFloat(kConfig, "sound", kVolumeKeys[i], volumes[i]);
  // The music box is destroyed first, while the device and the MIDI player it plays through are
  // still hooked up.
  music_box_.reset();
  // Unhooked before StopAll, so the output no longer calls Mix on the MIDI player once it is
  // stopped.
  device_->SetExtraMixer(nullptr);
  if (MidiPlayer* midi = GetMidiPlayer()) midi->StopAll();
}

void CSoundEngine::SetAudioPath(const char* folder) {
  // The trailing separator is appended only when SetManagerFolder returns true.
  if (SetManagerFolder("Setting audio path:", folder, audio_path_)) audio_path_ += '\\';
}

bool CSoundEngine::Start() {
  if (device_->Start()) return true;
  LogMessage("Error: (SoundEngine) Couldn't start sound device.");
  return false;
}

bool CSoundEngine::Pause() {
  if (device_->Pause()) return true;
  LogMessage("Error: (SoundEngine) Couldn't pause sound device.");
  return false;
}

std::string CSoundEngine::FullPath(const char* file) const {
  // Plain concatenation: with the default ".\\", "hit.wav" becomes ".\\hit.wav".
  return audio_path_ + file;
}

int CSoundEngine::Volume(float factor, int volume_index) const {
  assert(volume_index >= 0 && volume_index < 3 && "volume index is 0, 1 or 2");
  // Example: factor 0.5 and a setting of 0.8 give 0.4 of kMaxVolume, with the fraction dropped.
  return static_cast<int>(factor * volumes[volume_index] * static_cast<float>(platform::audio::kMaxVolume));
}

CSoundEngine::Sample CSoundEngine::LoadSample(const char* file) {
  CountLoadedResource(true);
  const std::string path = FullPath(file);
  const Sample sample = device_->LoadSample(platform::fs::ResolvePath(path), kMaxPlaybacks);
  if (sample == 0) {
    LogMessage("Error: (SoundEngine) Couldn't load sound file: %s", path.c_str());
    return 0;
  }
  LogMessage("Loading sound: (%s) complete.", path.c_str());
  return sample;
}

void CSoundEngine::PlaySample(Sample sample, int volume_index) {
  device_->PlaySample(sample, Volume(1.0f, volume_index), false);
}

void CSoundEngine::PlaySampleScaled(Sample sample, float factor, int volume_index) {
  device_->PlaySample(sample, Volume(factor, volume_index), false);
}

void CSoundEngine::PlaySampleLooped(Sample sample, int volume_index) {
  device_->PlaySample(sample, Volume(1.0f, volume_index), true);
}

CSoundEngine::Sample CSoundEngine::NamedSample(const std::string& file) {
  if (const auto found = named_samples_.find(file); found != named_samples_.end()) return found->second;
  // The result is stored even when it is 0, so a file that failed is not loaded again.
  return named_samples_[file] = LoadSample(file.c_str());
}

void CSoundEngine::StopSample(Sample sample) {
  device_->StopSample(sample);
}

void CSoundEngine::FreeSample(Sample sample) {
  device_->FreeSample(sample);
}

CSoundEngine::Sample CSoundEngine::LoadMusic(const char* file) {
  CountLoadedResource(true);
  return device_->LoadSong(platform::fs::ResolvePath(FullPath(file)));
}

void CSoundEngine::PlayMusic(int volume_index, Sample music) {
  assert(volume_index >= 0 && volume_index < 3 && "volume index is 0, 1 or 2");
  // The output counts in the same hundredths as tracker music, so the module's 100 maps 1:1.
  static_assert(platform::audio::kMaxVolume == kModuleMaxVolume);
  // The setting times 100, truncated: a setting of 0.5 plays the song at 50.
  device_->SetVolume(music, static_cast<int>(volumes[volume_index] * static_cast<float>(kModuleMaxVolume)));
  device_->PlaySong(music);
}

CSoundEngine::Sample CSoundEngine::LoadStream(const char* file, StreamKind kind) {
  CountLoadedResource(true);
  const std::filesystem::path path = platform::fs::ResolvePath(FullPath(file));
  const Sample stream = kind == StreamKind::kSong ? device_->LoadSong(path) : device_->LoadStream(path);
  // Logged whether or not the load succeeded; a failed load returns 0 here.
  LogMessage("loading stream (%s) complete", file);
  return stream;
}

void CSoundEngine::PlayStream(Sample stream, int volume_index, bool loop) {
  device_->SetVolume(stream, Volume(1.0f, volume_index));
  platform::audio::LoopVolume at_loop_end;
  // Only a looped stream gets the callback. It runs on the audio thread at each pass's end and
  // re-reads the atomic setting there; a one-shot stream keeps an empty LoopVolume.
  if (loop) at_loop_end = [this, volume_index] { return Volume(1.0f, volume_index); };
  device_->PlayStream(stream, loop, std::move(at_loop_end));
}

void CSoundEngine::FreeStream(Sample stream) {
  device_->FreeStream(stream);
}

void CSoundEngine::SetChannelVolume(Sample channel, float factor) {
  // Only the output's maximum is applied, not a volume setting.
  device_->SetVolume(channel, static_cast<int>(factor * static_cast<float>(platform::audio::kMaxVolume)));
}

void CSoundEngine::StopChannel(Sample channel) {
  device_->Stop(channel);
}

bool CSoundEngine::IsChannelActive(Sample channel) const {
  return device_->IsActive(channel);
}

void CSoundEngine::MusicBoxUpdate() {
  if (music_box_) music_box_->Update();
}

void CSoundEngine::SetMusicBox(std::unique_ptr<CMusicBox> box) {
  // Move assignment destroys the previous box, which stores its playlist position.
  music_box_ = std::move(box);
}
