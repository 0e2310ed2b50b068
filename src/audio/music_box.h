#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/playlist.h"

class CMidiSegment;

// Plays the songs of a playlist one after another, looping over the list: streams, tracker
// modules and MIDI songs (through the MIDI player). Owned by the sound engine; main thread only.
class CMusicBox {
 public:
  enum class Kind : int32_t { kStream = 1, kModule = 2, kMidi = 3 };
  struct Entry {
    Kind kind;
    uint32_t handle;        // stream or module
    CMidiSegment* segment;  // MIDI
    std::string file;
  };

  // Reads the start position from |playlist_file|'s [playlist] current. An empty name makes a
  // box of the songs given to AddFile, from the first, that keeps no position.
  explicit CMusicBox(std::string playlist_file);
  // Writes the position of the song playing into the playlist file as [playlist] current, when
  // the file is the player's (PlayerFolders::Owns).
  ~CMusicBox();
  CMusicBox(const CMusicBox&) = delete;
  CMusicBox& operator=(const CMusicBox&) = delete;

  // Loads every song of the playlist file; songs that fail to load are logged and left out.
  void LoadPlaylist();
  // Loads one song by its extension (lower case: mid; mo3 it xm s3m mtm mod umx; mp3 mp2 mp1
  // ogg wav); other files are skipped. An absolute path is loaded from its own folder.
  void AddFile(const std::string& file);

  void Play();
  void Stop();
  void Next();
  void Prev();
  // Once per update step: starts the next song when the current one has ended.
  void Update();
  void Pause();
  void Resume();
  // |factor| is the music volume setting.
  void SetVolume(float factor);

  const std::vector<Entry>& entries() const { return entries_; }
  int index() const { return index_; }
  bool paused() const { return paused_; }

  // Seconds after a MIDI song starts or resumes before its end is looked for: the MIDI output
  // reports a song as not playing until it has really begun.
  static constexpr float kMidiGrace = 5.0f;

 private:
  bool InRange() const { return index_ >= 0 && index_ < static_cast<int>(entries_.size()); }
  void StartMidiGrace();

  std::string playlist_file_;
  std::vector<Entry> entries_;
  int index_ = -1;
  bool paused_ = false;
  bool midi_grace_ = false;
  float midi_start_ = 0.0f;
};

// The music of a new start: the user's playlist.ini when |use_playlist| (it lists songs),
// otherwise the current theme's playlist when the theme brings one. The box becomes the sound
// engine's and starts playing; the sound folder is "data\\audio" afterwards.
void StartMusicBox(bool use_playlist);

// Where the current theme's playlist.ini lies: the theme's folder, or nothing when the theme
// brings no playlist (or no theme is loaded). The theme manager installs the source; until it
// does there is none.
using ThemePlaylistSource = std::function<std::optional<std::filesystem::path>()>;
void SetThemePlaylistSource(ThemePlaylistSource source);
