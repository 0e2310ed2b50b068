// Standard MIDI files as the MIDI music reads them: any bytes are taken or refused with a
// reason, and a song taken is one the synthesizer can play.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/midi/midi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::midi::Song song;
  std::string error;
  if (platform::midi::ParseSong(std::vector<uint8_t>(data, data + size), song, error)) {
    FUZZ_CHECK(song.division > 0);
    FUZZ_CHECK(song.last_tick >= 0);
  } else {
    FUZZ_CHECK(!error.empty());
  }
  return 0;
}
