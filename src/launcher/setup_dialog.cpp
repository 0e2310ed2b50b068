#include "launcher/setup_dialog.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/midi_music_manager.h"
#include "audio/music_box.h"
#include "audio/playlist.h"
#include "audio/sound_engine.h"
#include "common/config.h"
#include "common/log.h"
#include "launcher/setup_video.h"
#include "platform/fs/fs.h"
#include "platform/midi/midi.h"
#include "platform/text/cp1252.h"

using namespace platform::dialogs;

namespace {

constexpr const char* kConfig = "config.ini";
constexpr const char* kPlaylistFile = "playlist.ini";

using namespace setup_dialog;

enum : int {
  // The groups and labels, which nothing refers to.
  kVideoGroup = 1,
  kModeLabel,
  kMidiGroup,
  kDeviceLabel,
  kPlaylistGroup,
};

// The drop-down lists are as tall as their closed box; the system sizes the open list itself.
constexpr std::array kControls = {
    ControlSpec{ControlKind::kGroupBox, kVideoGroup, {5, 7, 232, 41}, "Video options"},
    ControlSpec{ControlKind::kStaticText, kModeLabel, {24, 22, 36, 8}, "Mode:"},
    ControlSpec{ControlKind::kDropDownList, kModeBox, {62, 19, 100, 14}},
    ControlSpec{ControlKind::kCheckBox, kFullScreen, {112, 35, 50, 10}, "Full screen"},
    ControlSpec{ControlKind::kButton, kVideoTest, {172, 19, 56, 14}, "Test"},
    ControlSpec{ControlKind::kGroupBox, kMidiGroup, {5, 49, 232, 41}, "Midi options"},
    ControlSpec{ControlKind::kStaticText, kDeviceLabel, {12, 68, 26, 8}, "Device:"},
    ControlSpec{ControlKind::kDropDownList, kMidiBox, {39, 65, 123, 14}},
    ControlSpec{ControlKind::kButton, kMidiTest, {172, 65, 56, 14}, "Test"},
    ControlSpec{ControlKind::kGroupBox, kPlaylistGroup, {5, 94, 232, 115}, "User Playlist"},
    ControlSpec{ControlKind::kListBox, kPlaylist, {63, 104, 99, 97}},
    ControlSpec{ControlKind::kButton, kUp, {24, 112, 25, 15}, "Up"},
    ControlSpec{ControlKind::kButton, kDown, {24, 130, 25, 15}, "Down"},
    ControlSpec{ControlKind::kButton, kAdd, {172, 115, 56, 15}, "Add"},
    ControlSpec{ControlKind::kButton, kRemove, {172, 133, 56, 15}, "Remove"},
    ControlSpec{ControlKind::kButton, kRemoveAll, {172, 165, 56, 15}, "Remove All"},
    ControlSpec{ControlKind::kButton, kPlay, {17, 163, 39, 15}, "Play"},
    ControlSpec{ControlKind::kButton, kStop, {17, 181, 39, 15}, "Stop"},
    ControlSpec{ControlKind::kDefaultButton, kClose, {96, 216, 50, 14}, "Close"},
};
constexpr DialogSpec kSpec{"setup", 244, 236, kControls};

// The music files the game plays, by the kinds the music box knows.
const std::vector<FileFilter> kMusicFilters = {
    {"Common music file", "*.mid;*.mo3;*.it;*.xm;*.s3m;*.mtm;*.mod;*.umx;*.mp3;*.mp2;*.mp1;*.ogg;*.wav"},
    {"Midi File (*.mid)", "*.mid"},
    {"Mod  File (*.mo3;*.it;*.xm;*.s3m;*.mtm;*.mod;*.umx)", "*.mo3;*.it;*.xm;*.s3m;*.mtm;*.mod;*.umx"},
    {"Stream File (*.mp3;*.mp2;*.mp1;*.ogg;*.wav)", "*.mp3;*.mp2;*.mp1;*.ogg;*.wav"},
};

constexpr float kMusicVolume = 0.95f;

// A file's name without its folder, as the game shows text: file names here are UTF-8, a
// playlist written on Windows holds Windows-1252 already.
std::string ShownName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return platform::text::IsUtf8(name) ? platform::text::Utf8ToCp1252(name) : name;
}

// The sound engine the dialog's music plays through, with MIDI songs on the chosen port; made
// on first use, as the game makes it.
CSoundEngine* Sound() {
  if (CSoundEngine* sound = CSoundEngine::Existing()) return sound;
  SetMidiPlayer(CMidiMusicManager::Instance());
  CSoundEngine* sound = CSoundEngine::Instance();
  sound->Start();
  return sound;
}

// The engine first (it stops its music and unhooks the synthesizer), then the MIDI music.
void ReleaseSound() {
  CSoundEngine::Delete();
  SetMidiPlayer(nullptr);
  CMidiMusicManager::Delete();
}

// Stops and drops the music the dialog plays.
void StopMusic() {
  CSoundEngine* sound = CSoundEngine::Existing();
  if (!sound || !sound->music_box()) return;
  sound->music_box()->Stop();
  sound->SetMusicBox(nullptr);
}

// Plays |file| alone; false (logged) when the game cannot play it.
bool PlayMusic(const std::string& file) {
  StopMusic();
  CSoundEngine* sound = Sound();
  auto box = std::make_unique<CMusicBox>("");
  box->AddFile(file);
  if (box->entries().empty()) {
    LogMessage("[SETUP] couldn't play %s", file.c_str());
    return false;
  }
  CMusicBox* playing = box.get();
  sound->SetMusicBox(std::move(box));
  playing->SetVolume(kMusicVolume);
  playing->Play();
  // A MIDI song loads without its port; it sounds only where the port could be opened (the
  // MIDI music manager has logged why not).
  const CMusicBox::Entry& song = playing->entries().front();
  MidiPlayer* midi = GetMidiPlayer();
  if (song.kind == CMusicBox::Kind::kMidi && !(midi && midi->IsPlaying(song.segment))) {
    LogMessage("[SETUP] no MIDI port plays %s", file.c_str());
    StopMusic();
    return false;
  }
  return true;
}

// Whether the game can play |file|: it loads as a song of the music box.
bool CanPlay(const std::string& file) {
  Sound();
  CMusicBox probe("");
  probe.AddFile(file);
  if (!probe.entries().empty()) return true;
  LogMessage("[SETUP] %s is no music the game can play", file.c_str());
  return false;
}

void TellCannotPlay(const std::string& file, Dialog& owner) {
  const std::string text = "Couldn't play " + ShownName(file) + ".\n See log.html for details";
  ShowMessage("Error !", text.c_str(), Icon::kError, Buttons::kOk, &owner);
}

class SetupDialog {
 public:
  explicit SetupDialog(Dialog* owner) : dialog_(kSpec, owner) {}

  void Run() {
    if (!dialog_.valid()) return;
    dialog_.SetCaption("Setup");
    LoadPlaylist();
    QuerySetupModes(modes_);
    FillMidiPorts();
    FillModes();
    UpdatePlaylistButtons();
    dialog_.OnCommand(kMidiBox, [this] { ChooseMidiPort(); });
    dialog_.OnCommand(kPlaylist, [this] { UpdatePlaylistButtons(); });
    dialog_.OnCommand(kAdd, [this] { Playlist(&SetupDialog::Add); });
    dialog_.OnCommand(kRemove, [this] { Playlist(&SetupDialog::Remove); });
    dialog_.OnCommand(kRemoveAll, [this] { Playlist(&SetupDialog::RemoveAll); });
    dialog_.OnCommand(kUp, [this] { Playlist(&SetupDialog::MoveUp); });
    dialog_.OnCommand(kDown, [this] { Playlist(&SetupDialog::MoveDown); });
    dialog_.OnCommand(kPlay, [this] { Playlist(&SetupDialog::Play); });
    dialog_.OnCommand(kStop, [this] { Playlist(&SetupDialog::Stop); });
    dialog_.OnCommand(kVideoTest, [this] { VideoTest(); });
    dialog_.OnCommand(kMidiTest, [this] { MidiTest(); });
    dialog_.OnCommand(kClose, [this] { dialog_.Close(); });
    dialog_.OnClose([this] { Finish(); });
    dialog_.RunModal();
  }

 private:
  void LoadPlaylist() {
    dialog_.ClearItems(kPlaylist);
    paths_ = ReadPlaylist(kPlaylistFile).songs;
    for (const std::string& path : paths_)
      dialog_.AddItem(kPlaylist, ShownName(path));
  }

  void FillModes() {
    dialog_.ClearItems(kModeBox);
    for (int i = 0; i < modes_.count(); ++i)
      dialog_.AddItem(kModeBox, modes_.Text(i));
    dialog_.SetSelection(
        kModeBox, modes_.Find(ReadIniInt(kConfig, "graphics", "screen_w"), ReadIniInt(kConfig, "graphics", "screen_h"),
                              ReadIniInt(kConfig, "graphics", "bits")));
    dialog_.SetChecked(kFullScreen, ReadIniInt(kConfig, "graphics", "fullscreen") == 1);
  }

  void FillMidiPorts() {
    int default_index = 0;
    CMidiMusicManager::Instance()->EnumPorts(ports_, default_index);
    for (const MidiPortInfo& port : ports_)
      dialog_.AddItem(kMidiBox, port.description);
    if (ReadIniInt(kConfig, "sound", "use_default_midi_port") != 0 && default_index < static_cast<int>(ports_.size())) {
      WriteIniString(kConfig, "sound", "midi_port", ports_[default_index].id.c_str());
      WriteIniInt(kConfig, "sound", "use_default_midi_port", 0);
    }
    // Identifiers match in any letter case; text that is none selects no port.
    const std::string chosen = ReadIniString(kConfig, "sound", "midi_port");
    if (!platform::midi::IsPortId(chosen)) return;
    for (size_t i = 0; i < ports_.size(); ++i)
      if (platform::fs::EqualsNoCase(ports_[i].id, chosen)) dialog_.SetSelection(kMidiBox, static_cast<int>(i));
  }

  // The new port is taken up at once: the music stops, and the MIDI music starts again on it.
  void ChooseMidiPort() {
    const int index = dialog_.GetSelection(kMidiBox);
    if (index < 0) return;
    const std::string& id = ports_[static_cast<size_t>(index)].id;
    WriteIniString(kConfig, "sound", "midi_port", id.c_str());
    ReleaseSound();
    CMidiMusicManager::Instance()->Init(id.c_str());
  }

  // Runs a playlist button's work, then sets which buttons the list allows.
  void Playlist(void (SetupDialog::*work)()) {
    (this->*work)();
    UpdatePlaylistButtons();
  }

  void UpdatePlaylistButtons() {
    const int count = static_cast<int>(paths_.size());
    const int selected = dialog_.GetSelection(kPlaylist);
    const bool any = count > 0, chosen = any && selected >= 0;
    dialog_.Enable(kUp, chosen && selected > 0);
    dialog_.Enable(kDown, chosen && selected < count - 1);
    for (const int id : {kPlay, kStop, kRemove})
      dialog_.Enable(id, chosen);
    dialog_.Enable(kAdd, true);
    dialog_.Enable(kRemoveAll, any);
  }

  void Add() {
    const OpenFileRequest request{"Add music", kMusicFilters, FolderOfLastSong(), 0};
    const std::optional<std::string> file = AskOpenFile(request, &dialog_);
    if (!file) return;
    if (!CanPlay(*file)) {
      TellCannotPlay(*file, dialog_);
      return;
    }
    paths_.push_back(*file);
    dialog_.AddItem(kPlaylist, ShownName(*file));
  }

  // The file dialog opens where the last song of the list lies, the player's music folder.
  std::string FolderOfLastSong() const {
    if (paths_.empty()) return {};
    const size_t slash = paths_.back().find_last_of("\\/");
    return slash == std::string::npos ? std::string() : paths_.back().substr(0, slash);
  }

  void Remove() {
    const int selected = dialog_.GetSelection(kPlaylist);
    if (selected < 0) return;
    const bool several = paths_.size() > 1;
    paths_.erase(paths_.begin() + selected);
    dialog_.RemoveItem(kPlaylist, selected);
    dialog_.SetSelection(kPlaylist, several ? selected - 1 : -1);
  }

  void RemoveAll() {
    paths_.clear();
    dialog_.ClearItems(kPlaylist);
  }

  void MoveUp() { Swap(-1); }
  void MoveDown() { Swap(+1); }

  // Swaps the selected line with its neighbour |by| away, which keeps the selection.
  void Swap(int by) {
    const int selected = dialog_.GetSelection(kPlaylist);
    const int other = selected + by;
    if (selected < 0 || other < 0 || other >= static_cast<int>(paths_.size())) return;
    std::swap(paths_[static_cast<size_t>(selected)], paths_[static_cast<size_t>(other)]);
    const std::string moved = dialog_.GetItem(kPlaylist, selected);
    dialog_.RemoveItem(kPlaylist, selected);
    dialog_.InsertItem(kPlaylist, other, moved);
    dialog_.SetSelection(kPlaylist, other);
  }

  void Play() {
    const int selected = dialog_.GetSelection(kPlaylist);
    if (selected < 0) return;
    const std::string& file = paths_[static_cast<size_t>(selected)];
    if (!PlayMusic(file)) TellCannotPlay(file, dialog_);
  }

  void Stop() { StopMusic(); }

  void VideoTest() {
    WriteModeSettings();
    if (RunVideoTest())
      ShowMessage("Ok !", "Test successfully completed", Icon::kInformation, Buttons::kOk, &dialog_);
    else
      ShowMessage("Error !", "Test failed.\n See log.html for details", Icon::kError, Buttons::kOk, &dialog_);
  }

  void MidiTest() {
    const std::string file = ReadIniString(kConfig, "preloader", "test_midi_file");
    if (!PlayMusic(file)) {
      TellCannotPlay(file, dialog_);
      return;
    }
    ShowMessage("Playing...", "Music is now playing...\n Press Ok to return", Icon::kInformation, Buttons::kOk,
                &dialog_);
    StopMusic();
  }

  void WriteModeSettings() {
    const int selected = dialog_.GetSelection(kModeBox);
    if (selected >= 0) {
      const platform::gfx::DisplayMode mode = modes_.At(selected);
      WriteIniInt(kConfig, "graphics", "screen_w", mode.width);
      WriteIniInt(kConfig, "graphics", "screen_h", mode.height);
      WriteIniInt(kConfig, "graphics", "bits", mode.bits);
    }
    WriteIniInt(kConfig, "graphics", "fullscreen", dialog_.IsChecked(kFullScreen) ? 1 : 0);
  }

  void Finish() {
    StopMusic();
    ReleaseSound();
    WriteModeSettings();
    WritePlaylist(kPlaylistFile, {paths_, 1});
    dialog_.End(0);
  }

  Dialog dialog_;
  SetupModes modes_;
  std::vector<MidiPortInfo> ports_;
  std::vector<std::string> paths_;  // full paths, in the order of the list's lines
};

}  // namespace

void RunSetupDialog(Dialog* owner) {
  SetupDialog(owner).Run();
}
