#include "audio/music_box.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <utility>

#include "audio/midi_player.h"
#include "audio/sound_engine.h"
#include "common/config.h"
#include "common/log.h"
#include "common/player_folders.h"
#include "platform/fs/fs.h"
#include "render/graphics_engine.h"

namespace {

// A drive letter ("C:") counts as absolute too, so a playlist written on Windows fails to load
// its songs rather than looking for them below the game folder.
bool IsAbsolute(const std::string& file) {
  const bool drive = file.size() >= 2 && file[1] == ':' && std::isalpha(static_cast<unsigned char>(file[0]));
  return drive || platform::fs::ToNativePath(file).is_absolute();
}

// Songs play before the engine exists too (the setup dialog tries them); nothing advances a
// song then, and the grace is counted from 0.
float Now() {
  const CGraphicsEngine* engine = CGraphicsEngine::Existing();
  return engine ? engine->game_time() : 0.0f;
}

ThemePlaylistSource& ThemeSource() {
  static ThemePlaylistSource source;
  return source;
}

}  // namespace

// A stored position before the first song counts as the one just before it, so that neither
// this nor storing the position back (index + 1) can run past the integer's range.
CMusicBox::CMusicBox(std::string playlist_file)
    : playlist_file_(std::move(playlist_file)),
      index_(playlist_file_.empty()
                 ? 0
                 : std::max(ReadIniInt(playlist_file_.c_str(), kPlaylistSection, "current"), 0) - 1) {}

CMusicBox::~CMusicBox() {
  // A box without a file keeps no position; a bundled theme's playlist in an installed game is
  // the game's, not the player's.
  if (!playlist_file_.empty() && PlayerFolders::Current().Owns(ResolveSettingsFile(playlist_file_.c_str())))
    WriteIniInt(playlist_file_.c_str(), kPlaylistSection, "current", index_ + 1);
}

void CMusicBox::LoadPlaylist() {
  LogMessage("Loading playlist:");
  entries_.clear();
  for (const std::string& song : ReadPlaylist(playlist_file_.c_str()).songs)
    AddFile(song);
  // A stored position outside the songs that loaded starts the list from its first song.
  if (!InRange()) index_ = 0;
  LogMessage("complete:");
}

void CMusicBox::AddFile(const std::string& file) {
  std::string name = file;
  std::filesystem::path folder;
  if (IsAbsolute(file)) {
    const std::filesystem::path native = platform::fs::ToNativePath(file);
    folder = native.parent_path();
    name = native.filename().string();
  }
  const auto dot = name.rfind('.');
  std::string type = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (char& c : type)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool midi = type == "mid";
  const bool module =
      type == "mo3" || type == "it" || type == "xm" || type == "s3m" || type == "mtm" || type == "mod" || type == "umx";
  const bool stream = type == "mp3" || type == "mp2" || type == "mp1" || type == "ogg" || type == "wav";
  if (!midi && !module && !stream) return;

  // A song of another folder is read from there, by its bare name; a folder that cannot be
  // entered fails the song.
  std::optional<platform::fs::WorkingFolderGuard> guard;
  if (!folder.empty()) guard.emplace(folder);
  const bool reachable = !guard || guard->ok();
  CSoundEngine* sound = CSoundEngine::Instance();
  if (midi) {
    MidiPlayer* player = GetMidiPlayer();
    CMidiSegment* segment = reachable && player ? player->Load(name.c_str()) : nullptr;
    if (segment) {
      entries_.push_back({Kind::kMidi, 0, segment, file});
      LogMessage("Loading midi music: (%s) complete.", file.c_str());
    } else {
      LogMessage("Loading midi music: (%s) failed.", file.c_str());
    }
  } else if (module) {
    const uint32_t handle = reachable ? sound->LoadMusic(name.c_str()) : 0;
    if (handle) {
      entries_.push_back({Kind::kModule, handle, nullptr, file});
      LogMessage("Loading mod music: (%s) complete.", file.c_str());
    } else {
      LogMessage("Loading mod music: (%s) failed.", file.c_str());
    }
  } else {
    // A song is read from its file as it plays: a playlist of long songs loads at once and
    // holds no more than one song's decoder.
    const uint32_t handle = reachable ? sound->LoadStream(name.c_str(), CSoundEngine::StreamKind::kSong) : 0;
    if (handle) {
      entries_.push_back({Kind::kStream, handle, nullptr, file});
      LogMessage("Loading stream music: (%s) complete.", file.c_str());
    } else {
      LogMessage("Loading mod music: (%s) failed.", file.c_str());
    }
  }
}

void CMusicBox::StartMidiGrace() {
  midi_grace_ = true;
  midi_start_ = Now();
}

void CMusicBox::Play() {
  if (!InRange()) return;
  const Entry& entry = entries_[static_cast<size_t>(index_)];
  CSoundEngine* sound = CSoundEngine::Instance();
  switch (entry.kind) {
    case Kind::kStream:
    case Kind::kModule:
      sound->PlayMusic(CSoundEngine::kMusic, entry.handle);
      break;
    case Kind::kMidi:
      if (MidiPlayer* player = GetMidiPlayer()) player->Play(entry.segment);
      StartMidiGrace();
      break;
  }
}

void CMusicBox::Stop() {
  if (!InRange()) return;
  const Entry& entry = entries_[static_cast<size_t>(index_)];
  if (entry.kind == Kind::kMidi) {
    if (MidiPlayer* player = GetMidiPlayer()) player->StopAll();
  } else {
    CSoundEngine::Instance()->StopChannel(entry.handle);
  }
}

void CMusicBox::Next() {
  Stop();
  ++index_;
  if (index_ >= static_cast<int>(entries_.size())) index_ = 0;
  Play();
}

void CMusicBox::Prev() {
  Stop();
  --index_;
  if (index_ < 0) index_ = static_cast<int>(entries_.size()) - 1;
  if (index_ >= 0) Play();
}

void CMusicBox::Update() {
  if (midi_grace_) {
    if (Now() - midi_start_ < kMidiGrace) return;
    midi_grace_ = false;
  }
  if (!InRange()) return;
  const Entry& entry = entries_[static_cast<size_t>(index_)];
  bool playing = false;
  if (entry.kind == Kind::kMidi) {
    MidiPlayer* player = GetMidiPlayer();
    playing = player && player->IsPlaying(entry.segment);
  } else {
    playing = CSoundEngine::Instance()->IsChannelActive(entry.handle);
  }
  if (!playing) Next();
}

void CMusicBox::Pause() {
  paused_ = true;
  if (!InRange()) return;
  const Entry& entry = entries_[static_cast<size_t>(index_)];
  if (entry.kind == Kind::kMidi)
    if (MidiPlayer* player = GetMidiPlayer()) player->Pause(entry.segment);
}

void CMusicBox::Resume() {
  if (!paused_) return;
  paused_ = false;
  if (!InRange()) return;
  const Entry& entry = entries_[static_cast<size_t>(index_)];
  if (entry.kind != Kind::kMidi) return;
  if (MidiPlayer* player = GetMidiPlayer()) player->Resume(entry.segment);
  StartMidiGrace();
}

void CMusicBox::SetVolume(float factor) {
  if (!InRange()) return;
  const Entry& entry = entries_[static_cast<size_t>(index_)];
  if (entry.kind == Kind::kMidi) {
    if (MidiPlayer* player = GetMidiPlayer()) player->SetVolume(factor);
  } else {
    CSoundEngine::Instance()->SetChannelVolume(entry.handle, factor);
  }
}

void SetThemePlaylistSource(ThemePlaylistSource source) {
  ThemeSource() = std::move(source);
}

namespace {

// Songs of a playlist are named relative to the folder the playlist lies in, which is the
// working folder while they load.
void StartBox(const std::string& playlist_file) {
  CSoundEngine* sound = CSoundEngine::Instance();
  sound->SetAudioPath(".");
  auto box = std::make_unique<CMusicBox>(playlist_file);
  CMusicBox* started = box.get();
  sound->SetMusicBox(std::move(box));
  started->LoadPlaylist();
  started->Play();
  sound->SetAudioPath("data\\audio");
}

}  // namespace

void StartMusicBox(bool use_playlist) {
  if (use_playlist) {
    StartBox("playlist.ini");
    return;
  }
  const auto folder = ThemeSource() ? ThemeSource()() : std::nullopt;
  if (!folder) return;
  // The box keeps the full name, so that its position goes back to the theme's playlist at exit
  // whatever the working folder is then.
  const std::string playlist_file = std::filesystem::absolute(*folder / "playlist.ini").string();
  const platform::fs::WorkingFolderGuard in_theme(*folder);
  if (!in_theme.ok()) {
    LogMessage("Error: couldn't enter the theme folder %s for its playlist", folder->string().c_str());
    return;
  }
  StartBox(playlist_file);
}
