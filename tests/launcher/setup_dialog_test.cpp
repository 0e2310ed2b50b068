// The setup dialog on the desktop toolkit (the test's DISPLAY), used through its controls, in a
// game folder of its own.
#include "launcher/setup_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "audio/midi_music_manager.h"
#include "audio/music_box.h"
#include "audio/playlist.h"
#include "audio/sound_engine.h"
#include "common/config.h"
#include "platform/audio/audio.h"
#include "platform/fs/fs.h"
#include "platform/midi/midi.h"
#include "scratch_dir.h"
#include "scripted_player.h"
#include "test_log.h"

namespace {

using namespace platform::dialogs;
using testing_support::ReadFile;
using testing_support::WriteFile;

using namespace setup_dialog;

// The playlist's lines as the player reads them.
std::vector<std::string> Lines(const Dialog& dialog) {
  std::vector<std::string> lines;
  for (int i = 0; i < dialog.ItemCount(kPlaylist); ++i)
    lines.push_back(dialog.GetItem(kPlaylist, i));
  return lines;
}

// Which playlist buttons the player can use, in the order Up, Down, Play, Stop, Remove,
// Remove All, Add.
std::string Usable(const Dialog& dialog) {
  std::string usable;
  for (const int id : {kUp, kDown, kPlay, kStop, kRemove, kRemoveAll, kAdd})
    usable += dialog.IsEnabled(id) ? '1' : '0';
  return usable;
}

class SetupDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << "the dialog tests need a DISPLAY";
    ASSERT_TRUE(here_.ok());
    testing_support::MakeGameFolder(dir_.path());
    // Songs load on a silent output whatever the machine has: a file is playable by its kind
    // and its being there.
    CSoundEngine::SetDeviceFactory([] { return platform::audio::MakeNullDevice(); });
  }
  void TearDown() override { CSoundEngine::SetDeviceFactory(nullptr); }

  // The dialog run with |steps| done by the player, who closes it afterwards.
  void RunWith(std::function<void(Dialog&)> steps) {
    player_.scripts["setup"] = {[steps](Dialog& dialog) {
      steps(dialog);
      dialog.Press(kClose);
    }};
    RunSetupDialog(nullptr);
    EXPECT_EQ(player_.shown, std::vector<std::string>{"setup"});
    EXPECT_EQ(CSoundEngine::Existing(), nullptr) << "the dialog's sound outlived it";
  }

  std::string Song(const std::string& name, const std::string& contents = "music") {
    WriteFile(dir_ / "music" / name, contents);
    return (dir_ / "music" / name).string();
  }

  testing_support::ScratchDir dir_;
  platform::fs::WorkingFolderGuard here_{dir_.path()};
  testing_support::ScriptedPlayer player_;
};

TEST_F(SetupDialogTest, PlaylistButtonsFollowTheSelection) {
  // The last song as a playlist written on Windows names it.
  WriteFile(dir_ / "playlist.ini",
            "[playlist]\nnum=3\ncurrent=2\nsong1=a.ogg\nsong2=music\\b.xm\nsong3=C:\\Caf\xe9.wav\n");
  RunWith([](Dialog& dialog) {
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"a.ogg", "b.xm", "Caf\xe9.wav"}));
    EXPECT_EQ(Usable(dialog), "0000011") << "nothing selected";
    struct Case {
      int row;
      const char* usable;
    };
    for (const Case& c : {Case{0, "0111111"}, Case{1, "1111111"}, Case{2, "1011111"}}) {
      dialog.Choose(kPlaylist, c.row);
      EXPECT_EQ(Usable(dialog), c.usable) << "row " << c.row;
    }
    // Down from the first line moves it and keeps it selected; Remove selects the line before.
    dialog.Choose(kPlaylist, 0);
    dialog.Press(kDown);
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"b.xm", "a.ogg", "Caf\xe9.wav"}));
    EXPECT_EQ(dialog.GetSelection(kPlaylist), 1);
    dialog.Press(kUp);
    EXPECT_EQ(dialog.GetSelection(kPlaylist), 0);
    dialog.Choose(kPlaylist, 2);
    dialog.Press(kRemove);
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"a.ogg", "b.xm"}));
    EXPECT_EQ(dialog.GetSelection(kPlaylist), 1);
    dialog.Press(kRemove);
    dialog.Press(kRemove);
    EXPECT_EQ(Lines(dialog), std::vector<std::string>{});
    EXPECT_EQ(dialog.GetSelection(kPlaylist), -1) << "removing the only line";
    EXPECT_EQ(Usable(dialog), "0000001");
  });
  const Playlist saved = ReadPlaylist("playlist.ini");
  EXPECT_TRUE(saved.songs.empty());
  const std::string text = ReadFile(dir_ / "playlist.ini");
  EXPECT_NE(text.find("num=0"), std::string::npos) << text;
  EXPECT_EQ(text.find("current"), std::string::npos) << text;
  EXPECT_EQ(text.find("song"), std::string::npos) << text;
}

// Files the game cannot play are refused as they are added; the list saved on Close reads back
// in the music box as it was built, whatever the names hold.
TEST_F(SetupDialogTest, AddRefusesUnplayableFilesAndCloseSavesWhatTheMusicBoxReads) {
  WriteFile(dir_ / "playlist.ini", "; my music\n[playlist]\nnum=0\n");
  const std::string accented = Song("Caf\xc3\xa9 del Mar.ogg");
  const std::string wave = Song("rain drops.wav");
  player_.files = {Song("notes.txt"), Song("silence.ogg", ""), accented, wave};
  RunWith([&](Dialog& dialog) {
    for (int i = 0; i < 4; ++i)
      dialog.Press(kAdd);
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"Caf\xe9 del Mar.ogg", "rain drops.wav"}));
    EXPECT_EQ(Usable(dialog), "0000011");
    dialog.Choose(kPlaylist, 1);
    dialog.Press(kUp);
    dialog.Press(kPlay);
    const CMusicBox* playing = CSoundEngine::Existing() ? CSoundEngine::Existing()->music_box() : nullptr;
    ASSERT_NE(playing, nullptr);
    ASSERT_EQ(playing->entries().size(), 1u);
    EXPECT_EQ(playing->entries()[0].file, wave) << "the selected song, alone";
    dialog.Press(kStop);
    EXPECT_EQ(CSoundEngine::Existing()->music_box(), nullptr);
    dialog.Press(kAdd);  // cancelled
  });
  ASSERT_EQ(player_.messages.size(), 2u);
  EXPECT_EQ(player_.messages[0], "Error !|Couldn't play notes.txt.\n See log.html for details|error");
  EXPECT_EQ(player_.messages[1], "Error !|Couldn't play silence.ogg.\n See log.html for details|error");
  ASSERT_EQ(player_.file_requests.size(), 5u);
  const std::vector<FileFilter>& filters = player_.file_requests[0].filters;
  ASSERT_EQ(filters.size(), 4u);
  EXPECT_EQ(filters[0].name, "Common music file");
  EXPECT_EQ(filters[0].patterns, "*.mid;*.mo3;*.it;*.xm;*.s3m;*.mtm;*.mod;*.umx;*.mp3;*.mp2;*.mp1;*.ogg;*.wav");
  EXPECT_EQ(filters[2].name, "Mod  File (*.mo3;*.it;*.xm;*.s3m;*.mtm;*.mod;*.umx)");
  EXPECT_EQ(filters[3].patterns, "*.mp3;*.mp2;*.mp1;*.ogg;*.wav");
  EXPECT_EQ(player_.file_requests[4].folder, (dir_ / "music").string()) << "where the last song lies";

  const Playlist saved = ReadPlaylist("playlist.ini");
  EXPECT_EQ(saved.songs, (std::vector<std::string>{wave, accented}));
  EXPECT_EQ(saved.current, 1);
  EXPECT_EQ(ReadFile(dir_ / "playlist.ini").rfind("; my music\n", 0), 0u) << "the player's own lines stay";
  {
    CMusicBox box("playlist.ini");
    box.LoadPlaylist();
    ASSERT_EQ(box.entries().size(), 2u);
    EXPECT_EQ(box.entries()[0].file, wave);
    EXPECT_EQ(box.entries()[1].file, accented);
  }
  CSoundEngine::Delete();
}

TEST_F(SetupDialogTest, ModesAndPortsComeFromTheSystemAndGoBackToTheSettings) {
  WriteIniInt("config.ini", "sound", "use_default_midi_port", 1);
  WriteIniString("config.ini", "sound", "midi_port", "");
  WriteIniInt("config.ini", "graphics", "fullscreen", 1);
  WriteIniInt("config.ini", "graphics", "bits", 32);
  WriteIniInt("config.ini", "graphics", "screen_w", 123);  // no such mode: the first of 32 bits
  const testing_support::LogWatch log;
  std::string mode;
  RunWith([&](Dialog& dialog) {
    ASSERT_GT(dialog.ItemCount(kModeBox), 0) << "the display lists no mode of 640 x 480 or more:\n" << log.Lines();
    EXPECT_TRUE(dialog.IsChecked(kFullScreen));
    const int selected = dialog.GetSelection(kModeBox);
    ASSERT_GE(selected, 0);
    mode = dialog.GetItem(kModeBox, selected);
    EXPECT_EQ(mode.substr(mode.size() - 3), "x32");
    EXPECT_TRUE(selected == 0 || dialog.GetItem(kModeBox, selected - 1).ends_with("x16"));
    // The default port is the software synthesizer, listed first.
    EXPECT_EQ(dialog.GetSelection(kMidiBox), 0);
    EXPECT_EQ(dialog.GetItem(kMidiBox, 0), platform::midi::SynthPort().description);
    dialog.Press(kFullScreen);
  });
  EXPECT_EQ(ReadIniInt("config.ini", "sound", "use_default_midi_port"), 0);
  EXPECT_EQ(ReadIniString("config.ini", "sound", "midi_port"), platform::midi::SynthPort().id);
  EXPECT_EQ(ReadIniInt("config.ini", "graphics", "fullscreen"), 0);
  EXPECT_EQ(std::to_string(ReadIniInt("config.ini", "graphics", "screen_w")) + "x" +
                std::to_string(ReadIniInt("config.ini", "graphics", "screen_h")) + "x32",
            mode);
  const std::string lines = log.Lines();
  EXPECT_NE(lines.find("[SETUP] Creating Direct3D9 object"), std::string::npos) << lines;
  EXPECT_NE(lines.find("[SETUP] Release Direct3D9 object"), std::string::npos) << lines;
}

// The video test passes on shaders above 1.0 only; the settings caps what the device reports.
TEST_F(SetupDialogTest, VideoTestNeedsShadersAboveOnePointZero) {
  WriteIniInt("config.ini", "graphics", "fullscreen", 0);
  const testing_support::LogWatch log;
  RunWith([](Dialog& dialog) {
    WriteIniString("config.ini", "graphics", "shader_version_limit", "1.1");
    dialog.Press(kVideoTest);
    WriteIniString("config.ini", "graphics", "shader_version_limit", "1.0");
    dialog.Press(kVideoTest);
  });
  EXPECT_EQ(player_.messages, (std::vector<std::string>{"Ok !|Test successfully completed",
                                                        "Error !|Test failed.\n See log.html for details|error"}));
  const std::string lines = log.Lines();
  for (const char* line :
       {"[SETUP] Test mode started", "[SETUP] Creating test window", "[SETUP] Creating device", "[SETUP] ok...",
        "[SETUP] NOTE: hardware shaders does not supported , trying software shaders", "[SETUP] Test mode complete"})
    EXPECT_NE(lines.find(line), std::string::npos) << line;
}

// The machine may have no MIDI device at all; the software synthesizer plays the test tune, and a
// tune that is not there is told.
TEST_F(SetupDialogTest, MidiTestPlaysTheTuneOrTellsWhyNot) {
  RunWith([](Dialog& dialog) {
    dialog.Press(kMidiTest);
    const std::string tune = ReadIniString("config.ini", "preloader", "test_midi_file");
    WriteIniString("config.ini", "preloader", "test_midi_file", "data\\audio\\missing.mid");
    dialog.Press(kMidiTest);
    // No port that sounds: the synthesizer without its SoundFont, taken up as the port is chosen.
    WriteIniString("config.ini", "preloader", "test_midi_file", tune.c_str());
    WriteIniString("config.ini", "sound", "midi_soundfont", "missing.sf2");
    dialog.Choose(kMidiBox, 0);
    dialog.Press(kMidiTest);
  });
  EXPECT_EQ(player_.messages,
            (std::vector<std::string>{"Playing...|Music is now playing...\n Press Ok to return",
                                      "Error !|Couldn't play missing.mid.\n See log.html for details|error",
                                      "Error !|Couldn't play test.mid.\n See log.html for details|error"}));
  EXPECT_EQ(CMidiMusicManager::Existing(), nullptr);
}

}  // namespace
