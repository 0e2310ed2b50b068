#pragma once

#include <string>
#include <vector>

// The section of a playlist file.
inline constexpr const char* kPlaylistSection = "playlist";

// A playlist file (profile format, section [playlist]): num = N, song1..songN = the files (a
// name relative to the working folder, or an absolute path), current = 1-based position of
// the song to start with.
struct Playlist {
  std::vector<std::string> songs;
  int current = 0;
};

// Reads |file| (relative to the working folder). A song key that the count promises but the
// file lacks is logged and left out; a count beyond what the file can hold is logged and cut
// to the song keys present. A missing file gives an empty playlist.
Playlist ReadPlaylist(const char* file);
// Writes |playlist| into |file| in one atomic replacement, keeping the file's other sections,
// keys and comments and removing song keys past the new count (and the position, when no song
// is left). False (and the file
// untouched) when it cannot be written.
bool WritePlaylist(const char* file, const Playlist& playlist);
