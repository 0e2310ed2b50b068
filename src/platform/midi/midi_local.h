#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/midi/midi.h"

namespace platform::midi {

// An ALSA sequencer output port fed message by message. Sends may come from the player's timer
// thread and the main thread at once.
class AlsaSink {
 public:
  // Connects to |port|. Null with |error| set when the sequencer or the port is not there.
  static std::unique_ptr<AlsaSink> Open(const PortDesc& port, std::string& error);
  virtual ~AlsaSink() = default;

  // One channel message: |status| with its one or two data bytes.
  virtual void Send(uint8_t status, uint8_t data1, uint8_t data2) = 0;
  // A system exclusive message, framed by F0 ... F7.
  virtual void SendSysex(std::span<const uint8_t> message) = 0;
};

}  // namespace platform::midi
