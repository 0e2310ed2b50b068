/*
 * Tests the music box and the playlist.ini reader and writer against a fake MIDI player and the
 * fixture's recording audio device. MusicBoxTest swaps FakeMidi in as the MIDI player and drives a
 * headless engine, whose clock Advance moves before updating the engine time. The fixture undoes
 * that global state when each test ends. Playlist tests write the file and read it back or inspect
 * its text and the log. Box tests start a box with StartMusicBox, step it with Update, Next and
 * Prev, and check the plays the device recorded and the position stored on exit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/midi_player.h"
#include "audio/music_box.h"
#include "audio/sound_engine.h"
#include "audio_fixture.h"
#include "common/config.h"
#include "game_harness.h"
#include "render/graphics_engine.h"

namespace {

using testing_support::AudioFixture;
using testing_support::LogWatch;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// Songs that the test tells when they end; loads succeed for names listed in |known|.
class FakeMidi final : public MidiPlayer {
 public:
  bool Init(const char* port) override {
    port_text = port;
    return true;
  }
  void Mix(int16_t* /*stereo*/, size_t /*frames*/) override {}
  // Only exact names in known load, each as the pointer Segment gives for its index; any other
  // name fails with nullptr, the same way a missing file fails.
  CMidiSegment* Load(const char* file) override {
    for (size_t i = 0; i < known.size(); ++i)
      if (known[i] == file) return Segment(i);
    return nullptr;
  }
  // IsPlaying is true only for the segment played last; a test sets playing to nullptr to make the
  // song look finished.
  void Play(CMidiSegment* segment) override {
    calls.push_back("play " + Name(segment));
    playing = segment;
  }
  void Pause(CMidiSegment* segment) override { calls.push_back("pause " + Name(segment)); }
  void Resume(CMidiSegment* segment) override { calls.push_back("resume " + Name(segment)); }
  bool IsPlaying(CMidiSegment* segment) override { return segment == playing; }
  void SetVolume(float factor) override { calls.push_back("volume " + std::to_string(factor)); }
  void StopAll() override {
    calls.emplace_back("stop");
    playing = nullptr;
  }

  // The manager's songs are opaque here: their addresses stand for them.
  CMidiSegment* Segment(size_t i) { return reinterpret_cast<CMidiSegment*>(&slots_[i]); }
  // Reverse of Segment; any pointer this fake did not hand out, nullptr included, is named "?".
  std::string Name(CMidiSegment* segment) {
    for (size_t i = 0; i < known.size(); ++i)
      if (Segment(i) == segment) return known[i];
    return "?";
  }

  std::vector<std::string> known;
  // Every call in order, as text such as "play a.mid" or "volume 0.500000", which is
  // std::to_string's six decimals.
  std::vector<std::string> calls;
  CMidiSegment* playing = nullptr;
  std::string port_text;

 private:
  char slots_[8] = {};
};

class MusicBoxTest : public AudioFixture {
 public:
  MusicBoxTest() : engine_(testing_support::MakeHeadlessEngine()) {
    // One step per advance, so the engine time moves by exactly what the test says.
    CGraphicsEngine::Instance()->SetUpdateDriver([] {}, 1000.0f);
    CGraphicsEngine::Instance()->ResumeTime();
    SetMidiPlayer(&midi_);
  }
  // The MIDI player and the theme source are global, so they are cleared before the engines go and
  // no later test inherits them.
  ~MusicBoxTest() override {
    SetMidiPlayer(nullptr);
    SetThemePlaylistSource(nullptr);
    CSoundEngine::Delete();
    CGraphicsEngine::Delete();
  }

 protected:
  // UpdateTime after the clock step makes the engine time take the new value at once, which the
  // grace test depends on to the last 1/1024 second.
  void Advance(double seconds) {
    engine_.clock->Advance(seconds);
    CGraphicsEngine::Instance()->UpdateTime();
  }
  // Files with these names in the working folder, and a playlist.ini listing them.
  void WritePlaylistOf(const std::vector<std::string>& songs, int current, const std::filesystem::path& in = ".") {
    for (const std::string& song : songs)
      WriteFile(in / song, "x");
    ASSERT_TRUE(WritePlaylist((in / "playlist.ini").string().c_str(), {songs, current}));
  }
  // Gives the file name of the i-th recorded play, or an empty string when fewer plays happened.
  std::string Played(size_t i) {
    const auto& plays = device().plays;
    return i < plays.size() ? device().files[plays[i].handle].filename().string() : "";
  }
  // The box of start-up, on the user's playlist.ini.
  CMusicBox& StartUserBox() {
    CSoundEngine& sound = MakeEngine();
    StartMusicBox(true);
    EXPECT_NE(sound.music_box(), nullptr);
    return *sound.music_box();
  }

  FakeMidi midi_;

 private:
  testing_support::HeadlessEngine engine_;
};

// The old file has three songs, a comment and another section; writing two songs must drop song3
// and keep everything outside the song keys.
TEST_F(MusicBoxTest, PlaylistRoundTripKeepsTheRestOfTheFile) {
  WriteFile(folder() / "playlist.ini",
            "; my music\n[playlist]\nnum=3\nsong1=a.ogg\nsong2=b.ogg\nsong3=c.ogg\n\n[other]\nkey=1\n");
  // The backslash in the second name is stored and read back as written.
  const Playlist shorter{{"x.mid", "music\\y.xm"}, 2};
  ASSERT_TRUE(WritePlaylist("playlist.ini", shorter));
  const Playlist read = ReadPlaylist("playlist.ini");
  EXPECT_EQ(read.songs, shorter.songs);
  EXPECT_EQ(read.current, 2);
  const std::string text = ReadFile(folder() / "playlist.ini");
  EXPECT_EQ(text.find("song3"), std::string::npos) << "a song past the new count stays behind:\n" << text;
  EXPECT_NE(text.find("; my music"), std::string::npos);
  EXPECT_NE(text.find("[other]\nkey=1"), std::string::npos);
  // Replaced in one piece: no temporary file is left next to it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1);
}

// The expected log text is searched for as a substring, so an empty one always matches and those
// cases check only the songs.
TEST_F(MusicBoxTest, BrokenPlaylistIsLoggedAndReadAsFarAsItGoes) {
  struct Case {
    const char* text;
    std::vector<std::string> songs;
    const char* logged;
  };
  // In order the cases are a gap in the numbering, a count far beyond what the file can hold, a
  // negative count, and bytes that are not an INI file at all.
  const Case cases[] = {
      {"[playlist]\nnum=3\nsong1=a.ogg\nsong3=c.ogg\n",
       {"a.ogg", "c.ogg"},
       "Playlist playlist.ini: song2 is missing, left out\n"},
      {"[playlist]\nnum=2000000000\nsong1=a.ogg\n",
       {"a.ogg"},
       "num = 2000000000, but the file cannot hold more than 3 songs"},
      {"[playlist]\nnum=-4\nsong1=a.ogg\n", {}, ""},
      {"\x01\x02\xff[play", {}, ""},
  };
  for (const Case& c : cases) {
    WriteFile(folder() / "playlist.ini", c.text);
    const LogWatch log;
    EXPECT_EQ(ReadPlaylist("playlist.ini").songs, c.songs) << c.text;
    EXPECT_NE(log.Lines().find(c.logged), std::string::npos) << log.Lines();
  }
}

TEST_F(MusicBoxTest, PlaylistKeysAreFoundAsTheSettingsReadsFindThem) {
  // Names in any case, the first of two equal keys and of two equal sections, lone carriage
  // returns as line ends.
  WriteFile(folder() / "playlist.ini",
            "[Playlist]\rNUM=3\rSong1=a.ogg\rsong1=dup.ogg\r;song2=commented.ogg\rsong2 = \"b.ogg\"\r"
            "[other]\rsong3=elsewhere.ogg\r[playlist]\rsong3=second.ogg\rcurrent=2");
  const LogWatch log;
  const Playlist read = ReadPlaylist("playlist.ini");
  // NUM and Song1 match whatever their case, song1's second value is ignored, the commented song2
  // line is skipped, and the quotes and spaces around b.ogg go.
  EXPECT_EQ(read.songs, (std::vector<std::string>{"a.ogg", "b.ogg"}));
  // current=2 lies in the second [playlist] section, which is never read, so the stored position
  // stays 0; song3 is missing for the same reason.
  EXPECT_EQ(read.current, 0);
  EXPECT_EQ(log.Lines(), "Playlist playlist.ini: song3 is missing, left out\n");
}

// A playlist.ini in a form that cannot be read is neither read forever nor written over.
TEST_F(MusicBoxTest, PlaylistThatCannotBeReadIsLeftAsItIs) {
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path&);
  };
  // The first case makes playlist.ini a folder by writing a file into it; the second makes it a
  // link to a device whose reads never end.
  const Case cases[] = {
      {"a folder", [](const std::filesystem::path& p) { WriteFile(p / "song1.ogg", "x"); }},
      {"a link to an endless device",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path path = folder() / "playlist.ini";
    std::filesystem::remove_all(path);
    c.make(path);
    const auto before = std::filesystem::symlink_status(path).type();
    const LogWatch log;
    // Reading must give no songs and return, not keep reading the endless device.
    EXPECT_TRUE(ReadPlaylist("playlist.ini").songs.empty());
    EXPECT_FALSE(WritePlaylist("playlist.ini", {{"a.ogg"}, 1}));
    EXPECT_NE(log.Lines().find("Error, couldn't write playlist playlist.ini: the file cannot be read\n"),
              std::string::npos)
        << log.Lines();
    // The failed write leaves the entry as it was, folder or link, and creates nothing beside it.
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1) << "a temporary is left";
  }
}

// None of the listed songs exists in the folder, so the box loads nothing, yet every command must
// work on the empty list.
TEST_F(MusicBoxTest, BrokenPlaylistLosesNothingAtExit) {
  MakeEngine();
  const std::string broken = "[playlist]\nnum=5\nsong1=gone.ogg\nsong2=x.flac\n; keep me\n";
  WriteFile(folder() / "playlist.ini", broken);
  {
    CMusicBox box("playlist.ini");
    box.LoadPlaylist();
    EXPECT_TRUE(box.entries().empty());
    box.Play();
    box.Next();
    box.Prev();  // on an empty list: position 0, stored as current 0
    box.Update();
  }
  // On exit only current=0 is added at the end; the wrong count, the songs that did not load and
  // the comment stay byte for byte.
  EXPECT_EQ(ReadFile(folder() / "playlist.ini"), broken + "current=0\n");
}

// Six files exist but seven names are added: other.mid is unknown to the fake, and the two missing
// files have nothing to load.
TEST_F(MusicBoxTest, SongsLoadByTheirExtensionInAnyCase) {
  MakeEngine();
  midi_.known = {"tune.mid"};
  for (const char* name : {"a.XM", "b.ogg", "c.flac", "tune.mid", "d.Mod", "e.wav"})
    WriteFile(folder() / name, "x");
  CMusicBox box("playlist.ini");
  const LogWatch log;
  for (const char* name : {"a.XM", "b.ogg", "c.flac", "tune.mid", "other.mid", "missing.it", "missing.mp3"})
    box.AddFile(name);
  ASSERT_EQ(box.entries().size(), 3u);
  EXPECT_EQ(box.entries()[0].kind, CMusicBox::Kind::kModule);
  EXPECT_EQ(box.entries()[1].kind, CMusicBox::Kind::kStream);
  EXPECT_EQ(box.entries()[2].kind, CMusicBox::Kind::kMidi);
  EXPECT_EQ(box.entries()[2].segment, midi_.Segment(0));
  // c.flac leaves neither an entry nor a log line, and missing.mp3 logs a stream load before its
  // failed module load.
  EXPECT_EQ(log.Lines(),
            "Loading mod music: (a.XM) complete.\n"
            "loading stream (b.ogg) complete\n"
            "Loading stream music: (b.ogg) complete.\n"
            "Loading midi music: (tune.mid) complete.\n"
            "Loading midi music: (other.mid) failed.\n"
            "Loading mod music: (missing.it) failed.\n"
            "loading stream (missing.mp3) complete\n"
            "Loading mod music: (missing.mp3) failed.\n");
}

// An absolute path loads from its own folder, while a Windows drive path yields no entry.
TEST_F(MusicBoxTest, SongWithAFolderLoadsFromThereAndTheWorkingFolderComesBack) {
  MakeEngine();
  const ScratchDir elsewhere;
  WriteFile(elsewhere / "far.ogg", "x");
  CMusicBox box("playlist.ini");
  box.AddFile((elsewhere / "far.ogg").string());
  box.AddFile("C:\\Music\\windows.ogg");
  ASSERT_EQ(box.entries().size(), 1u);
  EXPECT_EQ(device().files[box.entries()[0].handle], elsewhere / "far.ogg");
  EXPECT_EQ(std::filesystem::current_path(), folder());
}

// The stored current is counted from 1, so 3 of five songs starts at index 2, 3.ogg; on exit index
// 3 is stored as 4.
TEST_F(MusicBoxTest, StartsAtTheStoredSongLoopsOverTheListAndStoresWhereItIs) {
  WritePlaylistOf({"1.ogg", "2.ogg", "3.ogg", "4.ogg", "5.ogg"}, 3);
  CMusicBox& box = StartUserBox();
  EXPECT_EQ(box.index(), 2);
  EXPECT_EQ(Played(0), "3.ogg");
  EXPECT_EQ(CSoundEngine::Instance()->audio_path(), "data\\audio\\");

  box.Update();  // still playing
  EXPECT_EQ(device().plays.size(), 1u);
  // With the channel inactive, IsActive is false and the next Update treats the song as ended.
  device().active.clear();  // the song ends
  box.Update();
  EXPECT_EQ(Played(1), "4.ogg");
  box.Next();
  EXPECT_EQ(Played(2), "5.ogg");
  EXPECT_EQ(device().active.size(), 1u) << "the song before is stopped";
  device().active.clear();
  box.Update();  // after the last song, the first
  EXPECT_EQ(Played(3), "1.ogg");
  box.Prev();  // before the first, the last
  EXPECT_EQ(Played(4), "5.ogg");
  box.Prev();
  EXPECT_EQ(box.index(), 3);

  // Taking the box from the engine ends it, which is when the position is written.
  CSoundEngine::Instance()->SetMusicBox(nullptr);
  EXPECT_EQ(ReadIniInt("playlist.ini", "playlist", "current"), 4);
}

// Once gone.ogg is removed two songs load, so only 1 and 2 are valid; 0, 4, the negative values
// and both integer limits all start at index 0.
TEST_F(MusicBoxTest, AStoredPositionOutsideTheLoadedSongsStartsAtTheFirst) {
  for (const int current : {0, 4, -7, INT_MIN, INT_MAX}) {
    WritePlaylistOf({"1.ogg", "gone.ogg", "3.ogg"}, current);
    std::filesystem::remove(folder() / "gone.ogg");
    CMusicBox& box = StartUserBox();
    EXPECT_EQ(box.entries().size(), 2u);
    EXPECT_EQ(box.index(), 0) << current;
    EXPECT_EQ(Played(0), "1.ogg") << current;
    // Deleting the engine lets the next pass build a fresh one with a new box.
    CSoundEngine::Delete();
  }
}

TEST_F(MusicBoxTest, StoredPositionAtTheIntegerLimitsComesBackWhenNothingLoaded) {
  MakeEngine();
  struct Case {
    int stored, written;
  };
  // The position before the first song is as far down as a box counts.
  for (const Case c : {Case{INT_MIN, 0}, Case{-7, 0}, Case{INT_MAX, INT_MAX}}) {
    // Each box is built and destroyed without loading anything, so the value written is the stored
    // one passed through the box's bounds.
    WriteIniInt("playlist.ini", "playlist", "current", c.stored);
    { CMusicBox box("playlist.ini"); }
    EXPECT_EQ(ReadIniInt("playlist.ini", "playlist", "current"), c.written) << c.stored;
  }
}

// Stored current 1 starts at 1.ogg; Next moves to 2.xm after the music volume is set to 0.5.
TEST_F(MusicBoxTest, StreamsPlayAtTheMusicVolumeOnceAndFollowItsChanges) {
  WritePlaylistOf({"1.ogg", "2.xm"}, 1);
  CMusicBox& box = StartUserBox();
  CSoundEngine::Instance()->volumes[CSoundEngine::kMusic] = 0.5f;
  box.Next();
  ASSERT_EQ(device().plays.size(), 2u);
  // The stream is not looped, so its end lets the box go on to the next song.
  EXPECT_FALSE(device().plays[0].loop);
  // Read from its file while it plays, not decoded whole at load.
  EXPECT_EQ(device().songs.count(box.entries()[0].handle), 1u);
  // A volume factor of 0.5 reaches the device as 50 on its 0 to 100 scale, and 0.3 as 30.
  EXPECT_EQ(device().plays[1].volume, 50);
  box.SetVolume(0.3f);
  EXPECT_EQ(device().volume_of[device().plays[1].handle], 30);
}

// The user's list has num=0, so StartMusicBox gets false and falls back to the theme folder the
// source provides.
TEST_F(MusicBoxTest, EmptyUserPlaylistFallsBackToTheThemes) {
  const ScratchDir theme;
  WritePlaylistOf({"theme.ogg"}, 1, theme.path());
  WriteFile(folder() / "playlist.ini", "[playlist]\nnum=0\n");
  CSoundEngine& sound = MakeEngine();
  SetThemePlaylistSource([&] { return std::optional(theme.path()); });
  StartMusicBox(ReadIniInt("playlist.ini", "playlist", "num") != 0);
  ASSERT_NE(sound.music_box(), nullptr);
  EXPECT_EQ(Played(0), "theme.ogg");
  EXPECT_EQ(std::filesystem::current_path(), folder());
  sound.music_box()->Next();
  sound.SetMusicBox(nullptr);
  // With one song, Next wraps back to index 0, which the theme's playlist stores as current 1.
  EXPECT_EQ(ReadIniInt((theme / "playlist.ini").string().c_str(), "playlist", "current"), 1);
  EXPECT_EQ(ReadFile(folder() / "playlist.ini"), "[playlist]\nnum=0\n") << "the user's list is not touched";
}

// Both a missing theme source and a source that gives no folder leave the engine without a box.
TEST_F(MusicBoxTest, WithoutATheme_playlistThereIsNoMusic) {
  CSoundEngine& sound = MakeEngine();
  StartMusicBox(false);
  EXPECT_EQ(sound.music_box(), nullptr);
  SetThemePlaylistSource([] { return std::optional<std::filesystem::path>(); });
  StartMusicBox(false);
  EXPECT_EQ(sound.music_box(), nullptr);
}

// The fake reports a.mid as not playing straight away, so only the grace period keeps the box from
// moving on before kMidiGrace seconds.
TEST_F(MusicBoxTest, MidiSongsEndOnlyAfterTheirGrace) {
  midi_.known = {"a.mid", "b.mid"};
  WritePlaylistOf({"a.mid", "b.mid"}, 1);
  CMusicBox& box = StartUserBox();
  EXPECT_EQ(midi_.calls, std::vector<std::string>{"play a.mid"});
  midi_.playing = nullptr;                    // the output has not begun it yet
  constexpr double kJustBefore = 1.0 / 1024;  // exact in a float
  Advance(CMusicBox::kMidiGrace - kJustBefore);
  box.Update();
  EXPECT_EQ(midi_.calls.size(), 1u) << "no end is looked for in the first seconds";
  Advance(kJustBefore);
  box.Update();
  // At exactly kMidiGrace the box looks for the end, stops all MIDI and plays the next song.
  EXPECT_EQ(midi_.calls, (std::vector<std::string>{"play a.mid", "stop", "play b.mid"}));

  box.Pause();
  box.Resume();
  // The second Resume adds nothing to calls, so only one resume is logged.
  box.Resume();  // only a paused box resumes
  box.SetVolume(0.5f);
  EXPECT_EQ(midi_.calls, (std::vector<std::string>{"play a.mid", "stop", "play b.mid", "pause b.mid", "resume b.mid",
                                                   "volume 0.500000"}));
  midi_.playing = nullptr;
  box.Update();
  // Resuming restarts the grace, so a song that looks ended right after it is not replaced.
  EXPECT_EQ(midi_.calls.size(), 6u) << "a resumed song has its grace too";
}

// The midi_port value from the [sound] section reaches Init unchanged, braces included.
TEST_F(MusicBoxTest, TheEngineOpensTheConfiguredMidiPort) {
  MakeEngine("[sound]\nmidi_port={58C2B4D0-46E7-11D1-89AC-00A0C9054129}\n");
  EXPECT_EQ(midi_.port_text, "{58C2B4D0-46E7-11D1-89AC-00A0C9054129}");
}

}  // namespace
