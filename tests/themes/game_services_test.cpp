#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "themes/game_services.h"
#include "themes_fixture.h"

namespace {

class GameServicesTest : public ThemesFixture {
 protected:
  void SetUp() override {
    ThemesFixture::SetUp();
    for (const char* file : {"a.ogg", "b.ogg", "c.ogg"})
      testing_support::WriteFile(game_.path() / "data" / "audio" / file, "sound");
  }
  void TearDown() override {
    game.reset();
    ThemesFixture::TearDown();
  }
  std::unique_ptr<CGameServices> game = std::make_unique<CGameServices>();
};

// Every service that takes an index ignores one outside the list: before the first, at the
// count, and on an empty list.
TEST_F(GameServicesTest, IndexesOutOfRangeAreIgnored) {
  const std::vector<std::pair<const char*, std::function<void(int)>>> services = {
      {"FreeSample", [&](int i) { game->FreeSample(i); }},
      {"PlaySample", [&](int i) { game->PlaySample(i, true); }},
      {"StopSample", [&](int i) { game->StopSample(i); }},
      {"FreeStream", [&](int i) { game->FreeStream(i); }},
      {"PlayStream", [&](int i) { game->PlayStream(i, true); }},
      {"StopStream", [&](int i) { game->StopStream(i); }},
      {"SetStreamVolume", [&](int i) { game->SetStreamVolume(i, 0.5f); }},
  };
  for (int loaded : {0, 2}) {
    game = std::make_unique<CGameServices>();
    for (int i = 0; i < loaded; ++i) {
      game->LoadSample("a.ogg");
      game->LoadStream("b.ogg");
    }
    const std::vector<uint32_t> samples = game->samples(), streams = game->streams();
    audio_->plays.clear();
    audio_->volume_of.clear();
    for (const auto& [name, call] : services) {
      for (int index : {-1, loaded}) {
        call(index);
        EXPECT_EQ(game->samples(), samples) << name << " " << index;
        EXPECT_EQ(game->streams(), streams) << name << " " << index;
      }
    }
    EXPECT_TRUE(audio_->plays.empty());
    EXPECT_TRUE(audio_->volume_of.empty());
  }
}

// A freed sound's place goes to the last one, so the others keep their indexes.
TEST_F(GameServicesTest, FreeingMovesTheLastIntoThePlace) {
  EXPECT_EQ(game->LoadSample("a.ogg"), 0);
  EXPECT_EQ(game->LoadSample("b.ogg"), 1);
  EXPECT_EQ(game->LoadSample("c.ogg"), 2);
  const std::vector<uint32_t> loaded = game->samples();
  game->FreeSample(0);
  EXPECT_EQ(game->samples(), (std::vector<uint32_t>{loaded[2], loaded[1]}));
  game->FreeSample(1);
  EXPECT_EQ(game->samples(), (std::vector<uint32_t>{loaded[2]}));
}

// Theme sounds play at the background volume; a stream's own factor scales it.
TEST_F(GameServicesTest, SoundsPlayAtTheBackgroundVolume) {
  CSoundEngine* sound = CSoundEngine::Instance();
  sound->volumes[CSoundEngine::kBackground] = 0.5f;
  sound->volumes[CSoundEngine::kGame] = 1.0f;
  const int sample = game->LoadSample("a.ogg");
  const int stream = game->LoadStream("b.ogg");
  game->PlaySample(sample, false);
  game->PlayStream(stream, true);
  ASSERT_EQ(audio_->plays.size(), 2u);
  EXPECT_EQ(audio_->plays[0].volume, sound->Volume(1.0f, CSoundEngine::kBackground));
  EXPECT_FALSE(audio_->plays[0].loop);
  EXPECT_TRUE(audio_->plays[1].loop);
  game->SetStreamVolume(stream, 0.5f);
  EXPECT_EQ(audio_->volume_of[game->streams()[0]], sound->Volume(0.25f, CSoundEngine::kGame));
}

// A sound that cannot be loaded still takes its index, so the theme's count stays right.
TEST_F(GameServicesTest, MissingSoundKeepsItsIndex) {
  EXPECT_EQ(game->LoadSample("missing.ogg"), 0);
  EXPECT_EQ(game->LoadSample("a.ogg"), 1);
  EXPECT_EQ(game->samples()[0], 0u);
}

TEST_F(GameServicesTest, SpritesBelongToTheServices) {
  CSprite* sprite = game->CreateSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(game->sprite_count(), 1u);
  EXPECT_EQ(sprite->GetFrameCount(), 0);
  testing_support::LogWatch log;
  game->Log("from the theme");
  game->LogLine("again");
  EXPECT_NE(log.Lines().find("from the theme"), std::string::npos);
  EXPECT_NE(log.Lines().find("again"), std::string::npos);
}

// A device whose back buffer cannot be read (the recording one) keeps no backdrop: the theme
// is asked for its still layers every frame and they are drawn as they come; the log says why,
// once.
TEST_F(GameServicesTest, WithoutAReadableBackBufferTheLayersAreDrawnEveryFrame) {
  testing_support::LogWatch log;
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(game->BeginBackdrop()) << "frame " << frame;
    game->EndBackdrop();
    game->DrawBackdrop();
  }
  EXPECT_EQ(game->backdrop(), nullptr);
  const std::string lines = log.Lines();
  const size_t first = lines.find("couldn't read the backdrop back");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(lines.find("couldn't read the backdrop back", first + 1), std::string::npos);
}

}  // namespace
