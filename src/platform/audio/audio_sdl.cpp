#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/limiter.h"

namespace platform::audio {

namespace {

constexpr int kChannelCount = 32;
// Channels that only streams take, so that a burst of effects never keeps the music from starting.
constexpr int kStreamOnlyChannels = 4;
// Frames per mixing pass: about 12 ms at 44.1 kHz, so a sound starts soon after its call.
constexpr int kChunkFrames = 512;

int ClampVolume(int volume) {
  return std::clamp(volume, 0, kMaxVolume);
}

// Samples one mixing pass can hold: SDL_mixer passes kChunkFrames frames, this is room to spare.
constexpr size_t kPassSamples = 8 * kChunkFrames * kOutputChannels;

// What the audio thread gathers in one mixing pass. SDL_mixer adds its channels up in 16 bits
// and clips where they go over, as overlapping effects do; so each voice hands its sound over
// to |sum| at full precision and leaves silence to SDL_mixer, and the end of the pass adds the
// sum to the music SDL_mixer mixed, with the extra mixer's sound, through the limiter.
struct Mixdown {
  std::vector<int32_t> sum = std::vector<int32_t>(kPassSamples);
  std::array<size_t, kChannelCount> at{};  // where each channel's next piece of this pass goes
  Limiter limiter;
  std::vector<int16_t> extra_sound = std::vector<int16_t>(kPassSamples);
};

// What the audio thread reads of one playing channel. The volume is applied here rather than
// through SDL_mixer's channel volume, so that a looped stream's new volume can be set from the
// audio thread at the exact frame its next pass begins.
struct Voice {
  std::atomic<int> volume{kMaxVolume};
  uint32_t pass_bytes = 0;  // length of one pass of a looped stream, 0 when not looped
  uint32_t played = 0;      // bytes of the current pass already mixed (audio thread only)
  LoopVolume at_loop_end;
  Mixdown* mixdown = nullptr;
};

void ApplyVoice(int channel, void* stream, int length, void* user) {
  Voice& voice = *static_cast<Voice*>(user);
  const int volume = voice.volume.load(std::memory_order_relaxed);
  auto* frames = static_cast<int16_t*>(stream);
  const auto samples = static_cast<size_t>(length) / 2;
  Mixdown& mixdown = *voice.mixdown;
  size_t& at = mixdown.at[static_cast<size_t>(channel)];
  if (at + samples <= mixdown.sum.size()) {
    for (size_t i = 0; i < samples; ++i) {
      mixdown.sum[at + i] += frames[i] * volume / kMaxVolume;
      frames[i] = 0;
    }
    at += samples;
  } else if (volume < kMaxVolume) {  // a pass longer than ever asked for: SDL_mixer mixes it
    for (size_t i = 0; i < samples; ++i)
      frames[i] = static_cast<int16_t>(frames[i] * volume / kMaxVolume);
  }
  if (voice.pass_bytes == 0) return;
  // SDL_mixer hands the end of a pass and the start of the next in separate calls, so a pass
  // ends exactly at the end of a call.
  voice.played += static_cast<uint32_t>(length);
  if (voice.played < voice.pass_bytes) return;
  voice.played = 0;
  if (voice.at_loop_end) voice.volume.store(ClampVolume(voice.at_loop_end()), std::memory_order_relaxed);
}

struct ChunkFree {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicFree {
  void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicFree>;

struct Sample {
  ChunkPtr chunk;
  int max_playbacks = 1;
};

struct Stream {
  ChunkPtr chunk;
  Voice voice;
  int channel = -1;  // the channel it last started on
};

struct Song {
  MusicPtr music;
  int volume = kMaxVolume;
};

// Who plays on a mixer channel: a sample playback (its own handle and its sample's) or a stream.
struct ChannelUse {
  Handle playback = 0;
  Handle owner = 0;
};

// The end of every mixing pass; replaced whole when the extra mixer changes.
struct PostMixer {
  ExtraMixer extra;
  Mixdown* mixdown;
  const std::atomic<bool>* paused;
};

bool g_open = false;

void PostMix(void* user, Uint8* stream, int length) {
  const PostMixer& post = *static_cast<const PostMixer*>(user);
  Mixdown& mixdown = *post.mixdown;
  auto* out = reinterpret_cast<int16_t*>(stream);
  const size_t samples = std::min(static_cast<size_t>(length) / 2, mixdown.sum.size());
  std::fill_n(mixdown.extra_sound.begin(), samples, int16_t{0});
  if (post.extra && !post.paused->load(std::memory_order_relaxed))
    post.extra(mixdown.extra_sound.data(), static_cast<int>(samples / kOutputChannels));
  for (size_t i = 0; i < samples; ++i)
    mixdown.sum[i] += out[i] + mixdown.extra_sound[i];
  mixdown.limiter.Process(mixdown.sum.data(), out, static_cast<int>(samples / kOutputChannels));
  std::fill_n(mixdown.sum.begin(), samples, 0);
  mixdown.at.fill(0);
}

class SdlDevice final : public Device {
 public:
  SdlDevice() {
    g_open = true;
    SetExtraMixer(nullptr);
  }

  ~SdlDevice() override {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    samples_.clear();
    streams_.clear();
    songs_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
  }

  bool audible() const override { return true; }

  bool Start() override {
    paused_.store(false);
    Mix_Resume(-1);
    if (!SongHeld()) Mix_ResumeMusic();
    return true;
  }

  bool Pause() override {
    paused_.store(true);
    Mix_Pause(-1);
    Mix_PauseMusic();
    return true;
  }

  Handle LoadSample(const std::filesystem::path& path, int max_playbacks) override {
    return LoadWhole(path, [this, max_playbacks](Handle handle, ChunkPtr chunk) {
      samples_[handle] = Sample{std::move(chunk), std::max(max_playbacks, 1)};
    });
  }

  Handle PlaySample(Handle sample, int volume, bool loop) override {
    const auto found = samples_.find(sample);
    if (found == samples_.end()) return 0;
    int playing = 0;
    for (int c = 0; c < kChannelCount; ++c)
      if (uses_[c].owner == sample && Mix_Playing(c)) ++playing;
    if (playing >= found->second.max_playbacks) return 0;
    const int channel = FreeChannel(kStreamOnlyChannels);
    if (channel < 0) return 0;
    Voice& voice = channel_voices_[channel];
    voice.volume.store(ClampVolume(volume));
    voice.pass_bytes = 0;
    voice.at_loop_end = nullptr;
    const Handle playback = NewHandle();
    if (!StartChannel(channel, found->second.chunk.get(), loop, voice)) return 0;
    uses_[channel] = {playback, sample};
    return playback;
  }

  void StopSample(Handle sample) override {
    if (sample == 0) return;
    for (int c = 0; c < kChannelCount; ++c)
      if (uses_[c].owner == sample) Mix_HaltChannel(c);
  }

  void FreeSample(Handle sample) override {
    StopSample(sample);
    samples_.erase(sample);
  }

  Handle LoadStream(const std::filesystem::path& path) override {
    return LoadWhole(path, [this](Handle handle, ChunkPtr chunk) {
      auto stream = std::make_unique<Stream>();
      stream->chunk = std::move(chunk);
      streams_[handle] = std::move(stream);
    });
  }

  void PlayStream(Handle handle, bool loop, LoopVolume at_loop_end) override {
    Stream* stream = FindStream(handle);
    if (!stream) return;
    Stop(handle);
    const int channel = FreeChannel(0);
    if (channel < 0) return;
    stream->voice.pass_bytes = loop ? stream->chunk->alen : 0;
    stream->voice.played = 0;
    stream->voice.at_loop_end = loop ? std::move(at_loop_end) : nullptr;
    if (!StartChannel(channel, stream->chunk.get(), loop, stream->voice)) return;
    uses_[channel] = {0, handle};
    stream->channel = channel;
  }

  void FreeStream(Handle handle) override {
    Stop(handle);
    streams_.erase(handle);
  }

  // SDL_mixer's music decodes from the file as it plays; opening it reads no more than headers.
  Handle LoadSong(const std::filesystem::path& path) override {
    MusicPtr music(Mix_LoadMUS(path.string().c_str()));
    if (!music) return 0;
    const Handle handle = NewHandle();
    songs_[handle] = Song{std::move(music), kMaxVolume};
    return handle;
  }

  void PlaySong(Handle handle) override {
    if (songs_.find(handle) == songs_.end()) return;
    Mix_HaltMusic();
    current_song_ = handle;
    song_started_ = false;
    ApplySongVolume();
  }

  void FreeSong(Handle handle) override {
    Stop(handle);
    songs_.erase(handle);
  }

  void SetVolume(Handle channel, int volume) override {
    volume = ClampVolume(volume);
    if (Stream* stream = FindStream(channel)) {
      stream->voice.volume.store(volume);
    } else if (const auto song = songs_.find(channel); song != songs_.end()) {
      song->second.volume = volume;
      if (current_song_ == channel) ApplySongVolume();
    } else if (const int c = PlaybackChannel(channel); c >= 0) {
      channel_voices_[c].volume.store(volume);
    }
  }

  void Stop(Handle channel) override {
    if (channel == 0) return;
    if (current_song_ == channel) {
      Mix_HaltMusic();
      current_song_ = 0;
      return;
    }
    if (const int c = ChannelOf(channel); c >= 0) Mix_HaltChannel(c);
  }

  bool IsActive(Handle channel) const override {
    if (channel == 0) return false;
    if (current_song_ == channel) return !song_started_ || Mix_PlayingMusic() != 0;
    return ChannelOf(channel) >= 0;
  }

  void SetExtraMixer(ExtraMixer mixer) override {
    auto next = std::make_unique<PostMixer>(PostMixer{std::move(mixer), &mixdown_, &paused_});
    // Mix_SetPostMix holds the audio thread while it swaps, so the old one is out of use after.
    Mix_SetPostMix(PostMix, next.get());
    post_ = std::move(next);
  }

 private:
  Handle NewHandle() { return ++last_handle_; }

  // Samples and streams alike are decoded whole at their load; |keep| files the chunk under its
  // new handle.
  template <class Keep>
  Handle LoadWhole(const std::filesystem::path& path, Keep keep) {
    ChunkPtr chunk(Mix_LoadWAV(path.string().c_str()));
    if (!chunk) return 0;
    const Handle handle = NewHandle();
    keep(handle, std::move(chunk));
    return handle;
  }

  // A song at volume 0 is held: not started yet, or paused where it is, and it goes on when its
  // volume rises. Music volume 0 alone is not silence: the tracker module decoder still lets
  // a trace of sound through.
  bool SongHeld() const {
    const auto found = songs_.find(current_song_);
    return found != songs_.end() && found->second.volume == 0;
  }

  void ApplySongVolume() {
    const Song& song = songs_.at(current_song_);
    Mix_VolumeMusic(song.volume * MIX_MAX_VOLUME / kMaxVolume);
    if (song.volume == 0) {
      if (song_started_) Mix_PauseMusic();
    } else if (!song_started_) {
      song_started_ = Mix_PlayMusic(song.music.get(), 0) == 0;
      if (!song_started_) current_song_ = 0;
    } else if (!paused_.load()) {
      Mix_ResumeMusic();
    }
  }

  Stream* FindStream(Handle handle) const {
    const auto found = streams_.find(handle);
    return found == streams_.end() ? nullptr : found->second.get();
  }

  static int FreeChannel(int first) {
    for (int c = first; c < kChannelCount; ++c)
      if (!Mix_Playing(c)) return c;
    return -1;
  }

  // The voice goes on before the channel starts, so no frame of it plays without its volume.
  // An idle channel has no effects left: SDL_mixer drops them when a channel ends.
  bool StartChannel(int channel, Mix_Chunk* chunk, bool loop, Voice& voice) {
    voice.mixdown = &mixdown_;
    if (!Mix_RegisterEffect(channel, ApplyVoice, nullptr, &voice)) return false;
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) >= 0) return true;
    Mix_UnregisterAllEffects(channel);
    return false;
  }

  // The channel a sample playback or a stream plays on now, or -1.
  int ChannelOf(Handle handle) const {
    if (const Stream* stream = FindStream(handle)) {
      const int c = stream->channel;
      return c >= 0 && uses_[c].owner == handle && uses_[c].playback == 0 && Mix_Playing(c) ? c : -1;
    }
    return PlaybackChannel(handle);
  }

  int PlaybackChannel(Handle playback) const {
    for (int c = 0; c < kChannelCount; ++c)
      if (uses_[c].playback == playback) return Mix_Playing(c) ? c : -1;
    return -1;
  }

  std::unordered_map<Handle, Sample> samples_;
  std::unordered_map<Handle, std::unique_ptr<Stream>> streams_;
  std::unordered_map<Handle, Song> songs_;
  std::array<ChannelUse, kChannelCount> uses_{};
  std::array<Voice, kChannelCount> channel_voices_;
  Handle current_song_ = 0;
  bool song_started_ = false;  // Mix_PlayMusic has taken the current song
  Handle last_handle_ = 0;
  std::atomic<bool> paused_{false};
  Mixdown mixdown_;
  std::unique_ptr<PostMixer> post_;
};

}  // namespace

std::unique_ptr<Device> OpenDevice(std::string& error) {
  assert(!g_open && "one audio output at a time");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Formats whose decoder is missing fail at their load; the others still play.
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_MOD);
  // The exact format is asked for (no changes allowed) so that the voices and an extra mixer
  // always see 16-bit stereo; SDL converts to the hardware's own.
  if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, kOutputChannels, kChunkFrames, nullptr, 0) != 0) {
    error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannelCount);
  return std::make_unique<SdlDevice>();
}

}  // namespace platform::audio
