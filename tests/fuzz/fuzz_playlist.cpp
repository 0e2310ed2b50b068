// The music box's playlist.ini: any file reads into a list of songs, and a list written back
// reads in as the same list, at the same position when it holds any song.
#include "audio/playlist.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::EnterScratchFolder();
  fuzz_support::WriteInput("playlist.ini", data, size);
  const Playlist playlist = ReadPlaylist("playlist.ini");
  if (WritePlaylist("playlist.ini", playlist)) {
    const Playlist again = ReadPlaylist("playlist.ini");
    FUZZ_CHECK(again.songs == playlist.songs);
    // An empty list keeps no position: it is written without one.
    FUZZ_CHECK(playlist.songs.empty() || again.current == playlist.current);
  }
  fuzz_support::DropLog();
  return 0;
}
