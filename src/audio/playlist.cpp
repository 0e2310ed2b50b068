#include "audio/playlist.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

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

// Song keys are "song%d" without leading zeros; the number of one, or 0 for any other name.
long long SongNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "song";
  if (name.size() <= kPrefix.size() || name.size() > kPrefix.size() + 10 ||
      !platform::fs::EqualsNoCase(name.substr(0, kPrefix.size()), kPrefix) || name[kPrefix.size()] == '0')
    return 0;
  long long number = 0;
  for (const char c : name.substr(kPrefix.size())) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

Playlist ReadPlaylist(const char* file) {
  const IniFile ini(ReadSettingsFile(ResolveSettingsFile(file)).text);
  // Read in one pass: a lookup per song in the file would scan all of it for each.
  const auto values = ini.SectionValues(kPlaylistSection);
  auto value_of = [&](const std::string& key) {
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
  };
  Playlist playlist;
  playlist.current = IniTextToInt(value_of("current"));
  int count = IniTextToInt(value_of("num"));
  // Every song takes a line of its own, so no more can be listed than the file has lines; a
  // larger count is a damaged file, not a reason to look for millions of keys.
  const int lines = static_cast<int>(ini.line_count());
  if (count > lines) {
    LogMessage("Playlist %s: num = %d, but the file cannot hold more than %d songs", file, count, lines);
    count = lines;
  }
  for (int i = 1; i <= count; ++i) {
    const std::string song = value_of(SongKey(i));
    if (song.empty()) {
      LogMessage("Playlist %s: %s is missing, left out", file, SongKey(i).c_str());
      continue;
    }
    playlist.songs.push_back(song);
  }
  return playlist;
}

bool WritePlaylist(const char* file, const Playlist& playlist) {
  const std::filesystem::path path = ResolveSettingsFile(file);
  auto refuse = [&](const char* why) {
    LogMessage("Error, couldn't write playlist %s: %s", file, why);
    return false;
  };
  const SettingsText current = ReadSettingsFile(path);
  if (!current.readable) return refuse("the file cannot be read");
  IniFile ini(current.text);
  const auto count = static_cast<long long>(playlist.songs.size());
  std::vector<std::pair<std::string, std::string>> values;
  values.reserve(playlist.songs.size() + 2);
  for (size_t i = 0; i < playlist.songs.size(); ++i)
    values.emplace_back(SongKey(static_cast<int>(i) + 1), playlist.songs[i]);
  values.emplace_back("num", IntToText(static_cast<int>(count)));
  // An empty list has no song to start with.
  if (count > 0) values.emplace_back("current", IntToText(playlist.current));
  for (const auto& [key, value] : values)
    if (const char* why = IniFile::WhyUnstorable(kPlaylistSection, key, value)) return refuse(why);
  // Songs past the new count would come back if the count grew again.
  ini.RemoveIf(kPlaylistSection, [count](std::string_view name) {
    return SongNumber(name) > count || (count == 0 && platform::fs::EqualsNoCase(name, "current"));
  });
  ini.SetAll(kPlaylistSection, values);
  if (!platform::fs::ReplaceFileAtomically(path, ini.Text())) return refuse("the file could not be replaced");
  return true;
}
