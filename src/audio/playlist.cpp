#include "audio/playlist.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/config.h"
#include "common/ini_file.h"
#include "common/log.h"
#include "platform/fs/fs.h"

namespace {

std::string SongKey(int number) {
  char key[32];
  std::snprintf(key, sizeof(key), "song%d", number);
  return key;
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

Playlist ReadPlaylist(const char* file) {
  const IniFile ini(FileText(platform::fs::ResolvePath(file)));
  auto number = [&](const char* key) { return std::atoi(ini.Get(kPlaylistSection, key).value_or("").c_str()); };
  Playlist playlist;
  playlist.current = number("current");
  int count = number("num");
  // Every song takes a line of its own, so no more can be listed than the file has lines; a
  // larger count is a damaged file, not a reason to look for millions of keys.
  const std::string text = ini.Text();
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (count > lines) {
    LogMessage("Playlist %s: num = %d, but the file cannot hold more than %d songs", file, count, lines);
    count = lines;
  }
  for (int i = 1; i <= count; ++i) {
    const auto song = ini.Get(kPlaylistSection, SongKey(i));
    if (!song || song->empty()) {
      LogMessage("Playlist %s: %s is missing, left out", file, SongKey(i).c_str());
      continue;
    }
    playlist.songs.push_back(*song);
  }
  return playlist;
}

bool WritePlaylist(const char* file, const Playlist& playlist) {
  const std::filesystem::path path = platform::fs::ResolvePath(file);
  IniFile ini(FileText(path));
  const int count = static_cast<int>(playlist.songs.size());
  for (int i = 1; i <= count; ++i)
    if (!ini.Set(kPlaylistSection, SongKey(i), playlist.songs[static_cast<size_t>(i) - 1])) {
      LogMessage("Error, couldn't write playlist %s: %s", file,
                 IniFile::WhyUnstorable(kPlaylistSection, SongKey(i), playlist.songs[static_cast<size_t>(i) - 1]));
      return false;
    }
  for (int i = count + 1; ini.Remove(kPlaylistSection, SongKey(i)); ++i) {
  }
  ini.Set(kPlaylistSection, "num", IntToText(count));
  ini.Set(kPlaylistSection, "current", IntToText(playlist.current));
  return platform::fs::ReplaceFileAtomically(path, ini.Text());
}
