#include "themes/themes_manager.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "audio/music_box.h"
#include "audio/sound_engine.h"
#include "common/config.h"
#include "common/log.h"
#include "common/script_host.h"
#include "platform/fs/fs.h"
#include "platform/gfx/sprite.h"
#include "render/render_device.h"
#include "render/texture_manager.h"
#include "themes/theme_folders.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultFolder = "default";

// The working, texture and sound folders as they were when it was made, put back when it goes:
// a theme loads its files by bare names from its own folder, and everything after it loads from
// the game's folders again, on every path out of a load.
class SavedFolders {
 public:
  SavedFolders() : working_(fs::current_path(ec_)) {
    if (const CTextureManager* textures = CTextureManager::Existing()) texture_ = textures->path();
    if (const CSoundEngine* sound = CSoundEngine::Existing()) {
      sound_ = sound->audio_path();
      if (!sound_.empty() && sound_.back() == '\\') sound_.pop_back();
    }
  }
  ~SavedFolders() {
    if (CTextureManager* textures = CTextureManager::Existing(); textures && !texture_.empty())
      textures->SetPath(texture_.c_str());
    if (CSoundEngine* sound = CSoundEngine::Existing(); sound && !sound_.empty()) sound->SetAudioPath(sound_.c_str());
    if (!ec_) fs::current_path(working_, ec_);
  }
  SavedFolders(const SavedFolders&) = delete;
  SavedFolders& operator=(const SavedFolders&) = delete;

  const fs::path& working() const { return working_; }

 private:
  std::error_code ec_;
  fs::path working_;
  std::string texture_, sound_;
};

}  // namespace

CThemesManager::CThemesManager() {
  LogMessage("Initializing themes manager");
  SetThemePlaylistSource([this]() -> std::optional<fs::path> {
    if (theme_folder_.empty()) return std::nullopt;
    const fs::path playlist = platform::fs::ResolvePath((theme_folder_ / "playlist.ini").string());
    std::error_code ec;
    if (!fs::is_regular_file(playlist, ec)) return std::nullopt;
    return theme_folder_;
  });
  Scan();
  LogMessage("Complete");
}

CThemesManager::~CThemesManager() {
  LogMessage("Destroying themes manager");
  Release();
  SetThemePlaylistSource(nullptr);
  ReleaseLogos();
  LogMessage("Destroying complete");
}

void CThemesManager::ReleaseLogos() {
  if (CTextureManager* textures = CTextureManager::Existing())
    for (const auto& [name, logo] : logos_)
      textures->Release(logo);
  logos_.clear();
}

void CThemesManager::Scan() {
  themes_.clear();
  ReleaseLogos();
  CTextureManager* textures = CTextureManager::Instance();
  {
    const SavedFolders saved;
    LogMessage("current directory is: (%s)", saved.working().string().c_str());
    LogMessage("Scan for themes:");
    const std::vector<ThemeFolder> folders = FindThemeFolders(ThemeRoots());
    if (folders.empty()) {
      // A game without themes plays without a theme; the loader says so when asked.
      LogMessage("no themes found");
      return;
    }
    LogMessage("set current directory to: (%s)", "themes");
    textures->SetPath(".");
    for (const ThemeFolder& folder : folders) {
      // Each theme's files are named from its themes folder, which may be the player's.
      std::error_code ec;
      fs::current_path(folder.root, ec);
      if (ec) continue;
      LogMessage("theme folder: (%s)", folder.name.c_str());
      const std::string name = ReadIniString((folder.name + "\\info.ini").c_str(), "general", "name");
      LogMessage("name r: (%s)", name.c_str());
      if (name.empty() || themes_.count(name)) continue;
      LogMessage("-= %s =-", name.c_str());
      themes_.emplace(name, folder.name);
      TextureOptions options;
      options.filter = options.mip_filter = kTextureFilterTriangle;
      CTexture* logo = nullptr;
      if (textures->Load((folder.name + "\\logo.png").c_str(), logo, options)) logos_.emplace(name, logo);
    }
  }
  if (random_pick_ && !themes_.empty()) PickRandomTheme();
}

void CThemesManager::PickRandomTheme() {
  random_.seed(static_cast<std::minstd_rand::result_type>(std::chrono::steady_clock::now().time_since_epoch() /
                                                          std::chrono::milliseconds(1)));
  // "default" is the fallback every installation has; a random start shows one of the others.
  // Only when every folder is some spelling of it does the pick fall on one of those.
  std::vector<const std::string*> names;
  for (const auto& [name, folder] : themes_)
    if (!platform::fs::EqualsNoCase(folder, kDefaultFolder)) names.push_back(&name);
  if (names.empty())
    for (const auto& [name, folder] : themes_)
      names.push_back(&name);
  CurrentThemeName() = *names[random_() % names.size()];
}

CTexture* CThemesManager::Logo(const std::string& name) const {
  const auto logo = logos_.find(name);
  return logo == logos_.end() ? nullptr : logo->second;
}

bool CThemesManager::LoadFirstTheme() {
  if (themes_.empty()) {
    LogMessage("Theme: no themes installed");
    return false;
  }
  CurrentThemeName() = themes_.begin()->first;
  return Load(themes_.begin()->second, true);
}

bool CThemesManager::Load(const std::string& name, bool by_folder) {
  Release();
  CurrentScheme() = DefaultScheme();
  std::string folder = name;
  if (!by_folder) {
    if (name.empty()) {
      // No theme chosen yet (the first start): the first one is the choice, nothing is missing.
      LogMessage("no theme chosen yet, loading the first one");
      return LoadFirstTheme();
    }
    const auto theme = themes_.find(name);
    if (theme == themes_.end()) {
      LogMessage("couldn't find theme: (%s)", name.c_str());
      return LoadFirstTheme();
    }
    folder = theme->second;
  }
  LogMessage("loading from theme folder: (%s)", folder.c_str());
  {
    const SavedFolders saved;
    const fs::path found = FindThemeFolder(ThemeRoots(), folder);
    std::error_code ec;
    const fs::path theme_folder = found.empty() ? fs::path("themes") / folder : fs::absolute(found, ec);
    if (found.empty()) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (!ec) fs::current_path(theme_folder, ec);
    if (ec) {
      LogMessage("Theme: couldn't enter the theme folder %s: %s", theme_folder.string().c_str(), ec.message().c_str());
      return false;
    }
    const std::string theme_path = theme_folder.string();
    if (CTextureManager* textures = CTextureManager::Existing()) textures->SetPath(theme_path.c_str());
    if (CSoundEngine* sound = CSoundEngine::Existing()) sound->SetAudioPath(theme_path.c_str());
    if (!plugin_.Load(theme_path + "\\theme.dll")) return false;
    LogMessage("creation CGame object");
    game_ = std::make_unique<CGameServices>();
    LogMessage("init_theme");
    if (!plugin_.Init(game_.get())) {
      LogMessage("Theme: couldn't init theme");
      // What the theme made before it gave up goes before its code does.
      game_.reset();
      plugin_.Close();
      return false;
    }
    theme_folder_ = theme_folder;
  }
  StartThemeMusic();
  LogMessage("loading theme complete");
  return true;
}

void CThemesManager::StartThemeMusic() {
  CSoundEngine* sound = CSoundEngine::Existing();
  if (!sound || ReadIniInt("playlist.ini", "playlist", "num") != 0) return;
  // The previous theme's music ends with it, also when the new theme brings none.
  sound->SetMusicBox(nullptr);
  StartMusicBox(false);
}

void CThemesManager::Release() {
  if (!plugin_.bound()) return;
  plugin_.Release();
  game_.reset();
  plugin_.Close();
  theme_folder_.clear();
}

void CThemesManager::Update() {
  plugin_.Update();
}

void CThemesManager::Draw() {
  // Black behind everything: a theme that leaves pixels unpainted must not show the last frame
  // there, and a clear costs little next to any theme.
  if (platform::gfx::Device* device = GetRenderDevice()) device->Clear(platform::gfx::kClearTarget, 0, 1.0f, 0);
  if (!plugin_.bound()) return;
  // One batch for the whole theme: its sprites that share a texture go in one draw call.
  platform::gfx::Sprite* sprite = GetRenderSprite();
  if (sprite) sprite->Begin();
  plugin_.Draw();
  if (sprite) sprite->End();
}
