#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/midi/midi.h"

struct _snd_seq;

namespace platform::midi {

// An ALSA sequencer output port fed message by message. Sends may come from the player's timer
// thread and the main thread at once; the sequencer handle is guarded for that.
class AlsaSink {
 public:
  // Connects to |port|. Null with |error| set when the sequencer or the port is not there.
  static std::unique_ptr<AlsaSink> Open(const PortDesc& port, std::string& error);
  ~AlsaSink();
  AlsaSink(const AlsaSink&) = delete;
  AlsaSink& operator=(const AlsaSink&) = delete;

  // One channel message: |status| with its one or two data bytes.
  void Send(uint8_t status, uint8_t data1, uint8_t data2);
  // A system exclusive message, framed by F0 ... F7.
  void SendSysex(std::span<const uint8_t> message);

 private:
  AlsaSink() = default;
  std::mutex mutex_;
  _snd_seq* seq_ = nullptr;
  int own_port_ = -1;
};

}  // namespace platform::midi
