// Installing a 5 MB theme archive: open, check every member and the signature, unpack into the
// work folder, check again and rename into place. Goal: under 0.5 s.
// Run: build/dev/tools/bench/bench_theme_install (build/release for the figures that count)

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "themes/theme_archive.h"
#include "themes/theme_install.h"

namespace {

namespace stdfs = std::filesystem;

// A theme of 5 MB as a real one is made: a plug-in, pictures and sounds that barely compress,
// and a little text, packed and signed in a scratch folder.
class ThemeArchiveFixture {
 public:
  ThemeArchiveFixture() {
    std::string pattern = (stdfs::temp_directory_path() / "cubrix-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    std::minstd_rand random(7);
    std::vector<PackMember> members = {{"big", PackMember::Kind::kFolder, {}},
                                       {"big/info.ini", PackMember::Kind::kFile, "[general]\nname=Big\n"}};
    for (int i = 0; i < 20; ++i) {
      std::string data(256 * 1024, '\0');
      for (char& c : data)
        c = static_cast<char>(random());
      members.push_back({"big/file" + std::to_string(i) + ".png", PackMember::Kind::kFile, std::move(data)});
    }
    platform::crypto::NewKeyPair(public_key_, secret_key_);
    std::string error;
    if (!PackThemeArchive(members, secret_key_, kDefaultArchivePassword, archive(), error)) std::abort();
    settings_.password = kDefaultArchivePassword;
    settings_.trusted_keys = {public_key_};
  }
  ~ThemeArchiveFixture() {
    std::error_code ec;
    stdfs::remove_all(folder_, ec);
  }
  ThemeArchiveFixture(const ThemeArchiveFixture&) = delete;
  ThemeArchiveFixture& operator=(const ThemeArchiveFixture&) = delete;

  stdfs::path archive() const { return folder_ / "big.cbn"; }
  stdfs::path themes() const { return folder_ / "themes"; }
  const ThemeInstallSettings& settings() const { return settings_; }

 private:
  stdfs::path folder_;
  platform::crypto::PublicKey public_key_;
  platform::crypto::SecretKey secret_key_;
  ThemeInstallSettings settings_;
};

// Each round replaces the theme the round before installed, as a player updating it would.
void BM_InstallThemeArchive(benchmark::State& state) {
  static const ThemeArchiveFixture fixture;
  for (auto _ : state) {
    const ThemeInstallReport report = InstallThemeArchive(fixture.archive(), fixture.themes(), fixture.settings());
    if (!report.installed) state.SkipWithError(report.message.c_str());
  }
  state.counters["archive_MB"] = static_cast<double>(stdfs::file_size(fixture.archive())) / 1e6;
}
BENCHMARK(BM_InstallThemeArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
