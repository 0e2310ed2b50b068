// A theme archive (.cbn) as anybody may hand it to the game. Whatever its bytes, installing it
// either lands whole theme folders, each naming itself in its info.ini, or leaves the themes
// folder as it was (empty here); and never leaves a work folder, or anything else, beside it.
#include <filesystem>
#include <system_error>

#include "fuzz_support.h"
#include "themes/theme_install.h"

namespace stdfs = std::filesystem;

namespace {

ThemeInstallSettings Settings() {
  ThemeInstallSettings settings;
  settings.password = kDefaultArchivePassword;
  platform::crypto::PublicKey public_key;
  platform::crypto::SecretKey secret_key;
  platform::crypto::KeyPairFromSeed(fuzz_support::kThemeKeySeed, public_key, secret_key);
  settings.trusted_keys = {public_key};
  // Small bounds keep every run quick; the checks are the same at any size.
  settings.limits.max_members = 64;
  settings.limits.max_member_size = 1 << 20;
  settings.limits.max_total_size = 4 << 20;
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::EnterScratchFolder();
  static const ThemeInstallSettings settings = Settings();
  fuzz_support::WriteInput("in.cbn", data, size);
  std::error_code ec;
  stdfs::remove_all("game", ec);
  stdfs::create_directories("game/themes", ec);

  const ThemeInstallReport report = InstallThemeArchive("in.cbn", "game/themes", settings);

  size_t beside = 0;
  for (stdfs::directory_iterator it("game", ec), end; !ec && it != end; it.increment(ec))
    ++beside;
  FUZZ_CHECK(beside == 1);
  if (!report.installed) {
    FUZZ_CHECK(!report.message.empty());
    FUZZ_CHECK(stdfs::is_empty("game/themes", ec));
  } else {
    FUZZ_CHECK(!report.themes.empty());
    for (const InstalledTheme& theme : report.themes)
      FUZZ_CHECK(stdfs::is_regular_file(stdfs::path("game/themes") / theme.folder / "info.ini", ec));
  }
  return 0;
}
