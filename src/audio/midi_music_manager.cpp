/*
 * Drives MIDI playback on one output port. Init opens the chosen port or falls back to the default
 * one, and Load shares parsed songs by their file text. Start, Pause, Resume and StopAll act on
 * the open port, while Mix pulls synthesized audio from it. port_mutex_ guards every use of port_,
 * because Mix runs on the sound output's thread while everything else runs on the main thread.
 * current_ marks the segment that last started, and pause_position_ is a single tick shared by all
 * segments.
 */
#include "audio/midi_music_manager.h"

#include "audio/sound_engine.h"
#include "common/config.h"
#include "common/log.h"
#include "platform/audio/audio.h"
#include "platform/fs/fs.h"

int MidiMasterVolume(float factor) {
  // The formula leaves -40 dB at the bottom of the slider, which is still heard; a player who
  // pulls it down to 0 wants silence.
  if (factor <= 0.0f) return platform::midi::kMuted;
  // Small positive factors still sit near -40 dB: 0.01 gives 100 x (0.5 - 40) = -3950.
  return static_cast<int>(100.0f * (50.0f * factor - 40.0f));
}

CMidiMusicManager::CMidiMusicManager() {
  LogMessage("CMidiMusicManager: initializing");
  LogMessage("CMidiMusicManager: complete");
}

CMidiMusicManager::~CMidiMusicManager() {
  LogMessage("CMidiMusicManager: destroying");
  // StopAll takes port_mutex_ itself, and std::mutex is not recursive, so it must run before the
  // lock below is taken.
  StopAll();
  for (const auto& segment : segments_)
    LogMessage("unload midi: %s", segment->file.c_str());
  segments_.clear();
  // The port is destroyed under the lock so that a Mix call on the output thread never sees it
  // half torn down.
  const std::lock_guard lock(port_mutex_);
  port_.reset();
  LogMessage("CMidiMusicManager: complete");
}

void CMidiMusicManager::EnumPorts(std::vector<MidiPortInfo>& ports, int& default_index) {
  LogMessage("CMidiMusicManager: enum ports started");
  const std::vector<platform::midi::PortDesc> found = platform::midi::PortList(platform::midi::AlsaOutputPorts());
  const platform::midi::PortDesc synth = platform::midi::SynthPort();
  for (size_t i = 0; i < found.size(); ++i) {
    ports.push_back({found[i].description, found[i].id, static_cast<int>(i)});
    LogMessage("found: %s", found[i].description.c_str());
    // When no listed port matches the synthesizer's id, default_index is left as the caller set
    // it.
    if (found[i].id == synth.id) default_index = static_cast<int>(ports.size()) - 1;
  }
  LogMessage("CMidiMusicManager: complete");
}

bool CMidiMusicManager::Init(const char* port_text) {
  return Init(port_text, platform::audio::kSampleRate);
}

bool CMidiMusicManager::Init(const char* port_text, int sample_rate) {
  {
    const std::lock_guard lock(port_mutex_);
    // The old port is dropped under the lock before the new one opens, so Mix finds no port in
    // between. current_ is cleared because nothing plays on a fresh port.
    port_.reset();
  }
  current_ = nullptr;
  platform::midi::SynthOptions options;
  options.sample_rate = sample_rate;
  // A SoundFont of the player's own choice replaces the General MIDI one the game ships with.
  if (const std::string soundfont = ReadIniString("config.ini", "sound", "midi_soundfont"); !soundfont.empty())
    options.soundfont = platform::fs::ResolvePath(soundfont).string();

  std::unique_ptr<platform::midi::Output> port;
  std::string error;
  const std::string text = port_text ? port_text : "";
  if (!text.empty()) {
    const std::vector<platform::midi::PortDesc> ports = platform::midi::PortList(platform::midi::AlsaOutputPorts());
    const platform::midi::PortDesc* chosen = nullptr;
    if (!platform::midi::IsPortId(text)) {
      LogMessage("FAILED.CLSIDFromString %s,error code: %s", text.c_str(), "not a port identifier");
    } else if (!(chosen = platform::midi::FindPort(ports, text))) {
      LogMessage("Couldn't create selected port, error code: %s", "no such port");
      LogMessage("trying use default port");
    } else if (!(port = platform::midi::Output::Open(*chosen, options, error))) {
      LogMessage("Couldn't create selected port, error code: %s", error.c_str());
      LogMessage("trying use default port");
    } else {
      LogMessage("using device: %s", chosen->description.c_str());
    }
  }
  // Reached for empty text and after each failed branch above. If the default also fails, port_
  // stays empty, since the old port was already dropped.
  if (!port) {
    LogMessage("Getting default midi device");
    const platform::midi::PortDesc synth = platform::midi::SynthPort();
    port = platform::midi::Output::Open(synth, options, error);
    if (!port) {
      LogMessage("Couldn't create default port,error code %s", error.c_str());
      return false;
    }
    LogMessage("using device: %s", synth.description.c_str());
  }
  // The lock is held only to install the opened port, not during the open itself, so the mixer is
  // not blocked meanwhile.
  const std::lock_guard lock(port_mutex_);
  port_ = std::move(port);
  return true;
}

CMidiSegment* CMidiMusicManager::Load(const char* file) {
  const std::string name = file ? file : "";
  // Files match on exact text only, so "a.mid" and "./a.mid" are loaded twice.
  for (const auto& segment : segments_) {
    if (segment->file == name) {
      ++segment->reference_count;
      return segment.get();
    }
  }
  auto segment = std::make_unique<CMidiSegment>();
  std::string error;
  if (!platform::midi::LoadSong(name, segment->song, error)) {
    LogMessage("Error in GetObject while trying to load midi: %s,error code %s", name.c_str(), error.c_str());
    // The fresh segment is freed on return and is not added to segments_.
    return nullptr;
  }
  segment->file = name;
  segment->reference_count = 1;
  segments_.push_back(std::move(segment));
  return segments_.back().get();
}

bool CMidiMusicManager::Start(CMidiSegment* segment, int start_tick) {
  const std::lock_guard lock(port_mutex_);
  if (!segment || !port_) return false;
  std::string error;
  // Read before Play so the log line below can tell whether this play is the one that loaded the
  // SoundFont.
  const bool soundfont_pending = port_->SoundFontPending();
  if (!port_->Play(segment->song, start_tick, error)) {
    LogMessage("Couldn't play midi: %s,error code %s", segment->file.c_str(), error.c_str());
    // After a failed play no segment is current, so IsPlaying is false for all of them.
    current_ = nullptr;
    return false;
  }
  if (soundfont_pending)
    LogMessage("CMidiMusicManager: SoundFont loaded for the first song, %s", segment->file.c_str());
  current_ = segment;
  return true;
}

void CMidiMusicManager::Play(CMidiSegment* segment) {
  // Start releases its lock before SetVolume takes it again.
  if (!Start(segment, 0)) return;
  SetVolume(CSoundEngine::Instance()->volumes[2]);
  LogMessage("playing midi: %s", segment->file.c_str());
}

void CMidiMusicManager::Pause(CMidiSegment* segment) {
  const std::lock_guard lock(port_mutex_);
  if (!port_ || !segment) return;
  // A single position is kept, so pausing another segment overwrites it.
  pause_position_ = port_->Tick();
  port_->Stop();
}

void CMidiMusicManager::Resume(CMidiSegment* segment) {
  // Before any Pause, pause_position_ is 0, so the song starts from its beginning.
  Start(segment, pause_position_);
}

bool CMidiMusicManager::IsPlaying(CMidiSegment* segment) {
  const std::lock_guard lock(port_mutex_);
  return port_ && segment && segment == current_ && port_->IsPlaying();
}

void CMidiMusicManager::SetVolume(float factor) {
  const std::lock_guard lock(port_mutex_);
  if (port_) port_->SetMasterVolume(MidiMasterVolume(factor));
}

void CMidiMusicManager::StopAll() {
  const std::lock_guard lock(port_mutex_);
  if (port_) port_->Stop();
}

// Holding the lock makes the output thread wait while the main thread starts, stops or replaces
// the port.
void CMidiMusicManager::Mix(int16_t* stereo, size_t frames) {
  const std::lock_guard lock(port_mutex_);
  if (port_) port_->Mix(stereo, frames);
}
