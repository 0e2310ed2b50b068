#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <string>

#include <fluidsynth.h>

#include "platform/midi/midi_local.h"

namespace platform::midi {
namespace {

// The synthesizer's own normal gain: a master volume of 0 dB leaves it as FluidSynth sets it.
constexpr double kNormalGain = 0.2;
// The ALSA master volume message's full scale stands for the loudest setting the game makes,
// +10 dB (the volume factor 1.0).
constexpr int kLoudestCentibels = 1000;

struct SettingsDeleter {
  void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
  void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};

// Routes the player's events to an ALSA port in place of the synthesizer.
int SendToSink(void* data, fluid_midi_event_t* event) {
  auto* sink = static_cast<AlsaSink*>(data);
  const int type = fluid_midi_event_get_type(event);
  const auto status = static_cast<uint8_t>(type | fluid_midi_event_get_channel(event));
  if (type == 0xE0) {
    const int pitch = fluid_midi_event_get_pitch(event);
    sink->Send(status, static_cast<uint8_t>(pitch & 0x7F), static_cast<uint8_t>(pitch >> 7));
  } else if (type >= 0x80 && type < 0xF0) {
    // FluidSynth keeps the first data byte as the key and the second as the velocity for
    // every channel message.
    sink->Send(status, static_cast<uint8_t>(fluid_midi_event_get_key(event)),
               static_cast<uint8_t>(fluid_midi_event_get_velocity(event)));
  }
  return FLUID_OK;
}

class FluidOutput final : public Output {
 public:
  // |soundfont| is loaded before the first song plays; empty for an ALSA port.
  FluidOutput(std::unique_ptr<fluid_settings_t, SettingsDeleter> settings,
              std::unique_ptr<fluid_synth_t, SynthDeleter> synth, std::unique_ptr<AlsaSink> sink, std::string soundfont)
      : settings_(std::move(settings)),
        synth_(std::move(synth)),
        sink_(std::move(sink)),
        soundfont_(std::move(soundfont)) {}
  ~FluidOutput() override { Stop(); }
  FluidOutput(const FluidOutput&) = delete;
  FluidOutput& operator=(const FluidOutput&) = delete;

  bool Play(const Song& song, int start_tick, std::string& error) override {
    Stop();
    if (!soundfont_.empty()) {
      if (fluid_synth_sfload(synth_.get(), soundfont_.c_str(), 1) == FLUID_FAILED)
        return Fail(error, ("couldn't load the SoundFont " + soundfont_).c_str());
      soundfont_.clear();
    }
    player_ = new_fluid_player(synth_.get());
    if (!player_) return Fail(error, "couldn't create the player");
    if (sink_) fluid_player_set_playback_callback(player_, SendToSink, sink_.get());
    if (fluid_player_add_mem(player_, song.bytes.data(), song.bytes.size()) != FLUID_OK)
      return Fail(error, "the player refused the song");
    if (start_tick > 0 && fluid_player_seek(player_, start_tick) != FLUID_OK)
      return Fail(error, "couldn't seek in the song");
    if (fluid_player_play(player_) != FLUID_OK) return Fail(error, "the player didn't start");
    return true;
  }

  void Stop() override {
    if (!player_) return;
    stopped_tick_ = fluid_player_get_current_tick(player_);
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
    if (sink_) {
      for (uint8_t channel = 0; channel < 16; ++channel) {
        sink_->Send(0xB0 | channel, 123, 0);  // all notes off
        sink_->Send(0xB0 | channel, 120, 0);  // all sound off
      }
    } else {
      fluid_synth_all_notes_off(synth_.get(), -1);
    }
  }

  bool SoundFontPending() const override { return !soundfont_.empty(); }

  int Tick() override { return player_ ? fluid_player_get_current_tick(player_) : stopped_tick_; }

  bool IsPlaying() override { return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING; }

  void SetMasterVolume(int centibels) override {
    const bool muted = centibels <= kMuted;
    if (!sink_) {
      // The reverb rings on after the gain drops, so a muted synthesizer is still rendered (its
      // song moves on) but adds nothing to the output.
      muted_.store(muted);
      fluid_synth_set_gain(synth_.get(), static_cast<float>(kNormalGain * std::pow(10.0, centibels / 2000.0)));
      return;
    }
    const double level = muted ? 0.0 : std::clamp(std::pow(10.0, (centibels - kLoudestCentibels) / 2000.0), 0.0, 1.0);
    const int value = static_cast<int>(std::lround(level * 16383.0));
    const std::array<uint8_t, 8> message{
        0xF0, 0x7F, 0x7F, 0x04, 0x01, static_cast<uint8_t>(value & 0x7F), static_cast<uint8_t>(value >> 7), 0xF7};
    sink_->SendSysex(message);
  }

  void Mix(int16_t* stereo, size_t frames) override {
    if (sink_) return;
    std::array<float, 2 * 256> block;
    while (frames > 0) {
      const size_t count = std::min(frames, block.size() / 2);
      fluid_synth_write_float(synth_.get(), static_cast<int>(count), block.data(), 0, 2, block.data(), 1, 2);
      if (!muted_.load(std::memory_order_relaxed))
        for (size_t i = 0; i < 2 * count; ++i) {
          const float sum = static_cast<float>(stereo[i]) + block[i] * 32767.0f;
          stereo[i] = static_cast<int16_t>(std::clamp(sum, -32768.0f, 32767.0f));
        }
      stereo += 2 * count;
      frames -= count;
    }
  }

 private:
  static bool Fail(std::string& error, const char* text) {
    error = text;
    return false;
  }

  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings_;
  std::unique_ptr<fluid_synth_t, SynthDeleter> synth_;
  std::unique_ptr<AlsaSink> sink_;
  fluid_player_t* player_ = nullptr;
  std::string soundfont_;  // still to load
  int stopped_tick_ = 0;
  std::atomic<bool> muted_{false};
};

std::unique_ptr<Output> Refuse(std::string& error, std::string text) {
  error = std::move(text);
  return nullptr;
}

}  // namespace

std::unique_ptr<Output> Output::Open(const PortDesc& port, const SynthOptions& options, std::string& error) {
  std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
  if (!settings) return Refuse(error, "couldn't create the synthesizer's settings");
  fluid_settings_setnum(settings.get(), "synth.sample-rate", options.sample_rate);
  // The software synthesizer's player moves on as its audio is rendered; an ALSA port has no
  // audio here, so its player keeps time by the system clock.
  fluid_settings_setstr(settings.get(), "player.timing-source", port.kind == PortKind::kSynth ? "sample" : "system");
  // Only the samples of the instruments a song chooses are read into memory (and let go when no
  // channel plays them any more): a song uses a handful of the General MIDI set's instruments,
  // and the whole set's samples would be most of the synthesizer's memory.
  fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
  std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
  if (!synth) return Refuse(error, "couldn't create the synthesizer");

  std::unique_ptr<AlsaSink> sink;
  std::string soundfont;
  if (port.kind == PortKind::kAlsa) {
    sink = AlsaSink::Open(port, error);
    if (!sink) return nullptr;
  } else {
    // Loading the SoundFont's samples waits for the first song: a game whose music is all
    // sampled never pays for it. Its header is checked now, so a missing file still shows here.
    soundfont = options.soundfont.empty() ? CUBRIX_GM_SOUNDFONT : options.soundfont;
    if (!fluid_is_soundfont(soundfont.c_str())) return Refuse(error, "couldn't load the SoundFont " + soundfont);
  }
  return std::make_unique<FluidOutput>(std::move(settings), std::move(synth), std::move(sink), std::move(soundfont));
}

}  // namespace platform::midi
