#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/ini_file.h"
#include "game_theme.h"
#include "platform/dynlib/dynlib.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"

// The themes that ship with the game, loaded from the built game folder the way the theme
// manager loads them, each driven through a long session by a CGame that checks every call:
// every file a theme names is there and is what the call expects, every sprite it draws is
// one of its own live ones, in range, and the world keeps moving.
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsOgg(const fs::path& path) {
  return ReadText(path).substr(0, 4) == "OggS";
}

struct DrawnSprite {
  const void* sprite;
  float x, y, scale_x, scale_y, rotation, alpha;
  int frame;
  bool fills_screen;

  auto Key() const { return std::tie(x, y, scale_x, scale_y, rotation, alpha, frame); }
};

class CheckingGame;

// A sprite that knows its pictures' sizes and reports what it is drawn as.
class CheckingSprite : public CSprite {
 public:
  explicit CheckingSprite(CheckingGame* owner) : owner_(owner) {}

  bool LoadSimple(const char* name, int filter) override;
  bool Load(const char* name, const char* extension, int digits, int first, int last, int step, int filter) override;
  bool LoadSheet(const char* name, int columns, int frame_count, int cell_width, int cell_height, int mode) override;
  void SetPosition(float x, float y) override { x_ = x, y_ = y; }
  void SetFrameSize(int width, int height) override { width_ = width, height_ = height; }
  void SetScale(float x, float y) override { scale_x_ = x, scale_y_ = y; }
  void SetHotspot(float x, float y) override { hotspot_x_ = x, hotspot_y_ = y; }
  void SetRotation(float radians) override { rotation_ = radians; }
  void SetStretch(bool stretch) override { stretch_ = stretch; }
  void SetColor(float r, float g, float b, float a) override { r_ = r, g_ = g, b_ = b, a_ = a; }
  void FirstFrame() override { SetFrame(0); }
  void LastFrame() override { SetFrame(frame_count_ - 1); }
  void NextFrame() override { frame_ = frame_ + 1 < frame_count_ ? frame_ + 1 : 0; }
  void PrevFrame() override { frame_ = frame_ > 0 ? frame_ - 1 : frame_count_ - 1; }
  void SetFrame(int index) override { frame_ = index; }
  void Play(int start_frame, float /*interval*/) override { playing_ = true, frame_ = start_frame; }
  void SetLoops(int /*limit*/) override {}
  void Stop() override { playing_ = false; }
  void SetPingPong(bool /*ping_pong*/) override {}
  void SetDirection(int /*direction*/) override {}
  void Resume(int /*loops_completed*/) override { playing_ = true; }
  void GetPosition(float* x, float* y) override { *x = x_, *y = y_; }
  void GetFrameSize(int* width, int* height) override { *width = width_, *height = height_; }
  void GetScale(float* x, float* y) override { *x = scale_x_, *y = scale_y_; }
  void GetHotspot(float* x, float* y) override { *x = hotspot_x_, *y = hotspot_y_; }
  float GetRotation() override { return rotation_; }
  bool GetStretch() override { return stretch_; }
  void GetColor(float* r, float* g, float* b, float* a) override { *r = r_, *g = g_, *b = b_, *a = a_; }
  int GetFrame() override { return frame_; }
  int GetFrameCount() override { return frame_count_; }
  // Advances one frame a call while playing: enough to show the frames a theme plays are
  // all there, without the clock the real sprite keeps.
  void Update() override {
    if (playing_ && frame_count_ > 1) NextFrame();
  }
  void Draw() override;
  void Unload() override { frame_count_ = 0; }
  void Rewind() override { frame_ = 0; }

  bool animated() const { return playing_ && frame_count_ > 1; }

 private:
  bool Picture(const char* name, platform::image::Image& out);

  CheckingGame* owner_;
  float x_ = 0.5f, y_ = 0.5f, scale_x_ = 1, scale_y_ = 1, hotspot_x_ = 0, hotspot_y_ = 0, rotation_ = 0;
  float r_ = 1, g_ = 1, b_ = 1, a_ = 1;
  int width_ = 0, height_ = 0, frame_count_ = 0, frame_ = 0, mode_ = 0;
  bool stretch_ = false, playing_ = false;
};

class CheckingGame : public CGame {
 public:
  explicit CheckingGame(fs::path folder) : folder_(std::move(folder)) {}

  int LoadSample(const char* file) override { return Sound(file, samples_); }
  void FreeSample(int /*index*/) override {}
  void PlaySample(int index, bool loop) override { Play(index, loop, samples_); }
  void StopSample(int /*index*/) override {}
  int LoadStream(const char* file) override { return Sound(file, streams_); }
  void FreeStream(int /*index*/) override {}
  void PlayStream(int index, bool loop) override { Play(index, loop, streams_); }
  void StopStream(int /*index*/) override {}
  void SetStreamVolume(int /*index*/, float factor) override {
    if (!(factor >= 0 && factor <= 1)) Fault("stream volume factor out of 0..1");
  }
  int GetScreenWidth() override { return 1024; }
  int GetScreenHeight() override { return 768; }
  float GetTime() override { return time; }
  float GetFrameTime() override { return frame_time; }
  CSprite* CreateSprite() override {
    sprites_.push_back(std::make_unique<CheckingSprite>(this));
    return sprites_.back().get();
  }
  void Log(const char* text) override { log_ += std::string(text) + "\n"; }
  void LogLine(const char* text) override { Log(text); }
  // A backdrop kept as the game keeps it: painted when none is kept, then drawn as one picture
  // that covers the screen.
  bool BeginBackdrop() override {
    if (painting_) Fault("BeginBackdrop again before EndBackdrop");
    painting_ = !backdrop_kept_;
    return painting_;
  }
  void EndBackdrop() override {
    if (!painting_) Fault("EndBackdrop without BeginBackdrop answering true");
    if (drawn.empty()) Fault("a backdrop painted with nothing");
    painting_ = false;
    backdrop_kept_ = true;
    backdrop_painted_now_ = true;
    ++backdrops_painted_;
  }
  // Slow layers painted with the backdrop, in the frame that paints it; the game's bands in
  // the frames between are its own business.
  bool BeginSlowLayers(float seconds) override {
    if (painting_ || painting_slow_) Fault("BeginSlowLayers inside another painting");
    if (!(seconds > 0)) Fault("slow layers without a pace");
    painting_slow_ = backdrop_painted_now_;
    return painting_slow_;
  }
  void EndSlowLayers() override {
    if (!painting_slow_) Fault("EndSlowLayers without BeginSlowLayers answering true");
    painting_slow_ = false;
  }
  void DrawBackdrop() override {
    if (painting_ || painting_slow_) Fault("DrawBackdrop before the painting ended");
    if (backdrop_kept_) drawn.push_back({this, 0, 0, 1, 1, 0, 1, 0, true});
    backdrop_painted_now_ = false;
  }

  void Fault(const std::string& what) { faults_ += what + "\n"; }
  const fs::path& folder() const { return folder_; }
  const std::string& faults() const { return faults_; }
  const std::string& log() const { return log_; }
  int looping_sounds() const { return looping_; }
  // As a new screen size does: the next frame paints the backdrop again.
  void ForgetBackdrop() { backdrop_kept_ = false; }
  int backdrops_painted() const { return backdrops_painted_; }
  bool Owns(const void* sprite) const {
    if (sprite == this) return true;  // the backdrop
    for (const auto& own : sprites_)
      if (own.get() == sprite) return true;
    return false;
  }
  bool AnySpriteAnimated() const {
    for (const auto& sprite : sprites_)
      if (sprite->animated()) return true;
    return false;
  }

  float time = 0;
  float frame_time = 0;
  std::vector<DrawnSprite> drawn;  // this frame's draws, in order

 private:
  int Sound(const char* file, std::vector<std::string>& list) {
    if (!fs::is_regular_file(folder_ / file) || !IsOgg(folder_ / file)) Fault(std::string("no OGG sound ") + file);
    list.emplace_back(file);
    return static_cast<int>(list.size()) - 1;
  }
  void Play(int index, bool loop, const std::vector<std::string>& list) {
    if (index < 0 || index >= static_cast<int>(list.size())) return Fault("playing a sound that was never loaded");
    looping_ += loop ? 1 : 0;
  }

  fs::path folder_;
  std::vector<std::unique_ptr<CheckingSprite>> sprites_;
  std::vector<std::string> samples_, streams_;
  std::string faults_, log_;
  int looping_ = 0;
  bool painting_ = false, backdrop_kept_ = false, painting_slow_ = false, backdrop_painted_now_ = false;
  int backdrops_painted_ = 0;
};

bool CheckingSprite::Picture(const char* name, platform::image::Image& out) {
  platform::image::ImageFile file;
  std::string error;
  if (!platform::image::LoadFile((owner_->folder() / name).string(), file, error)) {
    owner_->Fault(std::string("no picture ") + name + ": " + error);
    return false;
  }
  out = file.Top();
  return true;
}

bool CheckingSprite::LoadSimple(const char* name, int filter) {
  platform::image::Image image;
  if ((filter != 0 && filter != 1) || !Picture(name, image)) return false;
  width_ = image.width, height_ = image.height, frame_count_ = 1, mode_ = filter;
  return true;
}

bool CheckingSprite::Load(const char* /*name*/, const char* /*extension*/, int /*digits*/, int /*first*/, int /*last*/,
                          int /*step*/, int /*filter*/) {
  owner_->Fault("numbered frames are not used by the bundled themes");
  return false;
}

bool CheckingSprite::LoadSheet(const char* name, int columns, int frame_count, int cell_width, int cell_height,
                               int mode) {
  platform::image::Image image;
  if (!Picture(name, image)) return false;
  const int rows = columns > 0 ? (frame_count + columns - 1) / columns : 0;
  if (columns <= 0 || frame_count <= 0 || cell_width <= 0 || cell_height <= 0 || columns * cell_width > image.width ||
      rows * cell_height > image.height) {
    owner_->Fault(std::string("sheet ") + name + " is not a grid of its cells");
    return false;
  }
  width_ = cell_width, height_ = cell_height, frame_count_ = frame_count, mode_ = mode;
  return true;
}

void CheckingSprite::Draw() {
  if (frame_count_ <= 0) return owner_->Fault("drawing a sprite with no picture");
  if (frame_ < 0 || frame_ >= frame_count_) owner_->Fault("drawing a frame out of range");
  for (float v : {x_, y_, scale_x_, scale_y_, rotation_, r_, g_, b_, a_})
    if (!std::isfinite(v)) return owner_->Fault("drawing with a value that is not a number");
  for (float v : {r_, g_, b_, a_})
    if (v < 0 || v > 1) owner_->Fault("drawing with a colour outside 0..1");
  // Filtered frames that are not stretched fill the screen (the backdrop's rule).
  owner_->drawn.push_back({this, x_, y_, scale_x_, scale_y_, rotation_, a_, frame_, mode_ == 1 && !stretch_});
}

struct Entry {
  ThemeInitFunction init;
  ThemeUpdateFunction update;
  ThemeDrawFunction draw;
  ThemeReleaseFunction release;
};

class BundledThemesTest : public testing::TestWithParam<const char*> {
 protected:
  fs::path Folder() const { return fs::path(CUBRIX_GAME_DIR) / "themes" / GetParam(); }

  // Opens the folder's plug-in and resolves the four entry points.
  void Open(Entry& entry) {
    ASSERT_TRUE(library_.Open((Folder() / "theme.dll").string())) << library_.error();
    entry.init = reinterpret_cast<ThemeInitFunction>(library_.Symbol(kThemeInitName));
    entry.update = reinterpret_cast<ThemeUpdateFunction>(library_.Symbol(kThemeUpdateName));
    entry.draw = reinterpret_cast<ThemeDrawFunction>(library_.Symbol(kThemeDrawName));
    entry.release = reinterpret_cast<ThemeReleaseFunction>(library_.Symbol(kThemeReleaseName));
    ASSERT_TRUE(entry.init && entry.update && entry.draw && entry.release);
  }

  // One turn of the main loop at |time|: an update step, then a frame.
  static void Turn(const Entry& entry, CheckingGame& game, float time, float step) {
    game.time = time;
    game.frame_time = step;
    entry.update();
    game.drawn.clear();
    entry.draw();
  }

  platform::DynamicLibrary library_;
};

TEST_P(BundledThemesTest, FolderHoldsANamedThemeWithItsLogoAndMusic) {
  const IniFile info(ReadText(Folder() / "info.ini"));
  EXPECT_FALSE(info.Get("general", "name").value_or("").empty());
  platform::image::ImageFile logo;
  std::string error;
  ASSERT_TRUE(platform::image::LoadFile((Folder() / "logo.png").string(), logo, error)) << error;
  EXPECT_EQ(logo.Top().width, 256);
  EXPECT_EQ(logo.Top().height, 128);
  // The launcher's copy: the same picture without transparency, its rounded corners black.
  platform::image::ImageFile bitmap;
  ASSERT_TRUE(platform::image::LoadFile((Folder() / "logo.bmp").string(), bitmap, error)) << error;
  ASSERT_EQ(bitmap.Top().width, 256);
  ASSERT_EQ(bitmap.Top().height, 128);
  EXPECT_EQ(bitmap.Top().Pixel(0, 0)[0] | bitmap.Top().Pixel(0, 0)[1] | bitmap.Top().Pixel(0, 0)[2], 0);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(bitmap.Top().Pixel(128, 64)[c], logo.Top().Pixel(128, 64)[c]) << "channel " << c;
  // A theme's own music: every song its playlist names is in its folder.
  if (!fs::exists(Folder() / "playlist.ini")) return;
  const IniFile playlist(ReadText(Folder() / "playlist.ini"));
  const int songs = std::stoi(playlist.Get("playlist", "num").value_or("0"));
  EXPECT_GE(songs, 1);
  for (int i = 1; i <= songs; ++i) {
    const std::string song = playlist.Get("playlist", "song" + std::to_string(i)).value_or("");
    EXPECT_TRUE(IsOgg(Folder() / platform::fs::ToNativePath(song))) << song;
  }
}

// A long session: ten minutes of play at 60 updates a second, sampled in stretches, then a
// game left running for hours; every frame is checked as it is drawn. Each stretch begins on a
// new screen size, so the backdrop is painted once in each.
TEST_P(BundledThemesTest, RunsAndDrawsItsWorldForALongSessionAndCostsFewSprites) {
  Entry entry{};
  ASSERT_NO_FATAL_FAILURE(Open(entry));
  CheckingGame game(Folder());
  {
    platform::fs::WorkingFolderGuard inside(Folder());
    ASSERT_TRUE(entry.init(&game)) << game.faults() << game.log();
  }
  EXPECT_EQ(game.faults(), "");
  EXPECT_GE(game.looping_sounds(), 1) << "an ambient loop plays";
  EXPECT_TRUE(game.AnySpriteAnimated()) << "some sprite plays its frames";

  constexpr float kStep = 1.0f / 60.0f;
  std::vector<DrawnSprite> previous;
  int frames = 0, still_frames = 0;
  constexpr float kStretches[] = {0.0f, 95.0f, 600.0f, 4.0f * 3600.0f};
  for (float start : kStretches) {
    game.ForgetBackdrop();
    for (int i = 0; i < 150; ++i, ++frames) {
      Turn(entry, game, start + static_cast<float>(i) * kStep, kStep);
      ASSERT_FALSE(game.drawn.empty());
      EXPECT_TRUE(game.drawn.front().fills_screen) << "the world's backdrop is drawn first and covers the screen";
      EXPECT_LE(game.drawn.size(), 64u) << "a frame costs few sprites";
      for (const DrawnSprite& d : game.drawn)
        EXPECT_TRUE(game.Owns(d.sprite));
      bool moved = previous.size() != game.drawn.size();
      for (size_t k = 0; !moved && k < previous.size(); ++k)
        moved = previous[k].Key() != game.drawn[k].Key();
      still_frames += moved ? 0 : 1;
      previous = game.drawn;
    }
    ASSERT_EQ(game.faults(), "") << "from " << start << " s";
  }
  EXPECT_EQ(still_frames, 0) << "of " << frames << " frames, some showed nothing moving";
  EXPECT_EQ(game.backdrops_painted(), static_cast<int>(std::size(kStretches)));
  entry.release();
}

// The menu may switch away from a theme and back: the second load gets a new CGame, and the
// theme must draw only that one's sprites (the first CGame and its sprites are gone).
TEST_P(BundledThemesTest, LoadsAgainWithANewGameAfterARelease) {
  Entry entry{};
  ASSERT_NO_FATAL_FAILURE(Open(entry));
  platform::fs::WorkingFolderGuard inside(Folder());
  auto first = std::make_unique<CheckingGame>(Folder());
  ASSERT_TRUE(entry.init(first.get()));
  Turn(entry, *first, 1.0f, 0.02f);
  entry.release();
  first.reset();
  CheckingGame second(Folder());
  ASSERT_TRUE(entry.init(&second)) << second.faults();
  for (int i = 0; i < 30; ++i)
    Turn(entry, second, 2.0f + static_cast<float>(i) * 0.02f, 0.02f);
  ASSERT_FALSE(second.drawn.empty());
  for (const DrawnSprite& d : second.drawn)
    EXPECT_TRUE(second.Owns(d.sprite));
  EXPECT_EQ(second.faults(), "");
  entry.release();
}

INSTANTIATE_TEST_SUITE_P(Themes, BundledThemesTest, testing::Values("default", "deepspace", "ocean"));

}  // namespace
