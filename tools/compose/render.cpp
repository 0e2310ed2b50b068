#include "render.h"

#include <algorithm>
#include <cmath>

#include "platform/midi/midi.h"

namespace compose {
namespace {

constexpr int kRate = 44100;

std::string LittleEndian(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFFu);
  return out;
}

}  // namespace

std::vector<int16_t> RenderLoop(const Score& score, std::string& error) {
  platform::midi::Song song;
  if (!platform::midi::ParseSong(WriteMidi(score, 3), song, error)) return {};
  platform::midi::SynthOptions options;
  options.sample_rate = kRate;
  const auto output = platform::midi::Output::Open(platform::midi::SynthPort(), options, error);
  if (!output || !output->Play(song, 0, error)) return {};
  output->SetMasterVolume(0);  // the synthesizer's normal level, as the music volume 0.8 plays MIDI
  // The player sends events at the start of the synthesizer's blocks, so a pass begins with the
  // first block its first tick falls in. The loop runs from the block where the second pass
  // begins to the one where the third does, so it opens with the first pass's tails ringing.
  // What the synthesizer plays on into the third pass is what truly follows the loop's end; the
  // loop's opening fades from it into the second pass's own sound, which differs from it only
  // where the chorus and the reverb have moved on, so the end joins the start without a step.
  constexpr size_t kBlock = 64;
  constexpr size_t kJoinFrames = 64 * kBlock;  // about 93 ms
  const auto limit = static_cast<size_t>(score.seconds() * kRate * 3);
  std::vector<int16_t> block(2 * kBlock), loop, after;
  bool started = false;
  for (size_t frame = 0; frame < limit && after.size() < 2 * kJoinFrames; frame += kBlock) {
    std::fill(block.begin(), block.end(), int16_t{0});
    output->Mix(block.data(), kBlock);
    const int tick = output->Tick();
    started = started || tick >= score.length_ticks();
    std::vector<int16_t>& into = tick >= 2 * score.length_ticks() ? after : loop;
    if (started) into.insert(into.end(), block.begin(), block.end());
  }
  if (after.size() < 2 * kJoinFrames || loop.size() < 2 * kJoinFrames) {
    error = "the player never reached the third pass";
    return {};
  }
  for (size_t i = 0; i < 2 * kJoinFrames; ++i) {
    const size_t frame = i / 2;  // both samples of a frame take one weight
    const double weight = static_cast<double>(frame) / kJoinFrames;
    loop[i] = static_cast<int16_t>(std::lround(loop[i] * weight + after[i] * (1.0 - weight)));
  }
  return loop;
}

std::string WavFile(const std::vector<int16_t>& frames) {
  const auto data = static_cast<uint32_t>(frames.size() * 2);
  std::string wav = "RIFF" + LittleEndian(36 + data, 4) + "WAVEfmt " + LittleEndian(16, 4) + LittleEndian(1, 2) +
                    LittleEndian(2, 2) + LittleEndian(kRate, 4) + LittleEndian(kRate * 4, 4) + LittleEndian(4, 2) +
                    LittleEndian(16, 2) + "data" + LittleEndian(data, 4);
  for (const int16_t s : frames)
    wav += LittleEndian(static_cast<uint16_t>(s), 2);
  return wav;
}

}  // namespace compose
