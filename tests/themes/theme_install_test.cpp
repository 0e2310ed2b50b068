/*
 * Checks that a theme archive installs into a themes folder only when it is signed by a trusted
 * key, unpacks within the limits and has well-formed member names, and that each refusal leaves
 * the game folder byte for byte as it was. The fixture builds a game folder holding a default
 * theme, plus a separate archives folder. It packs member lists into numbered archives signed with
 * one process-wide key pair, and installs them with settings that trust that key and use the
 * default password. A parameterised table pairs archive builders with the message each refusal
 * must contain. Further tests cover key files, manifest text, shipped settings, bundled archives
 * and the command-line installer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/ini_file.h"
#include "platform/archive/archive.h"
#include "scratch_dir.h"
#include "themes/theme_archive.h"
#include "themes/theme_install.h"

namespace {

namespace stdfs = std::filesystem;
namespace crypto = platform::crypto;
using testing::HasSubstr;
using testing_support::ReadFile;
using testing_support::WriteFile;
using Kind = PackMember::Kind;

// Each construction draws a fresh pair, so a local KeyPair (as in UnknownKey) is a key the
// fixture's settings do not trust.
struct KeyPair {
  crypto::PublicKey public_key;
  crypto::SecretKey secret_key;
  KeyPair() { crypto::NewKeyPair(public_key, secret_key); }
};

// A function-local static is built once on first use and shared by every test in the process, so
// packed archives and the fixture's trusted_keys always agree.
const KeyPair& TrustedKey() {
  static const KeyPair key;
  return key;
}

// Bytes that do not compress, so that sizes stay honest.
std::string Noise(size_t size, unsigned seed) {
  // A seeded minstd_rand yields the same bytes for the same seed on every run, so archives and any
  // limits derived from their sizes are repeatable.
  std::minstd_rand random(seed);
  std::string data(size, '\0');
  for (char& c : data)
    c = static_cast<char>(random());
  return data;
}

// A small theme as the packer would collect it.
std::vector<PackMember> Aurora(std::string_view plugin = "plug-in v2") {
  // Folders carry no data and come before their files. The data sizes are 22 for info.ini, 10 for
  // the default plug-in and 3000 for wind.ogg, 3032 in all. Only theme.so varies, which the
  // replace and after-signing cases rely on.
  return {{"aurora", Kind::kFolder, {}},
          {"aurora/info.ini", Kind::kFile, "[general]\nname=Aurora\n"},
          {"aurora/theme.so", Kind::kFile, std::string(plugin)},
          {"aurora/sounds", Kind::kFolder, {}},
          {"aurora/sounds/wind.ogg", Kind::kFile, Noise(3000, 1)}};
}

// Every entry below |root| with a file's contents, so that "untouched" means byte for byte and
// no stray temporary folder either.
std::map<std::string, std::string> Snapshot(const stdfs::path& root) {
  std::map<std::string, std::string> entries;
  // Directories are recorded too, as "<folder>", so an empty folder left behind still makes two
  // snapshots differ.
  for (const auto& entry : stdfs::recursive_directory_iterator(root)) {
    // Keys are relative with forward slashes, so snapshots of one root taken at different times
    // compare directly.
    const std::string name = entry.path().lexically_relative(root).generic_string();
    entries[name] = entry.is_directory() ? "<folder>" : ReadFile(entry.path());
  }
  return entries;
}

class ThemeInstallTest : public testing::Test {
 public:
  ThemeInstallTest() {
    // A theme is already installed, so refusals are checked against a non-empty themes folder that
    // must survive unchanged.
    stdfs::create_directories(themes() / "default");
    WriteFile(themes() / "default" / "info.ini", "[general]\nname=Default\n");
    WriteFile(themes() / "default" / "theme.so", "default plug-in");
    // Archives live outside game_, so neither snapshots of game_ nor the listing beside the themes
    // folder ever see them.
    stdfs::create_directories(archives_.path());
    settings_.password = kDefaultArchivePassword;
    settings_.trusted_keys = {TrustedKey().public_key};
  }

  stdfs::path themes() const { return game_ / "themes"; }

  stdfs::path Pack(const std::vector<PackMember>& members, const crypto::SecretKey& key = TrustedKey().secret_key,
                   const std::string& password = kDefaultArchivePassword) {
    // count_ gives each call its own name (a0.cbn, a1.cbn, ...), so two packs in one test do not
    // overwrite each other.
    const stdfs::path archive = archives_ / ("a" + std::to_string(count_++) + ".cbn");
    std::string error;
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function returning a
    // value; on failure the path is still returned and the install then fails.
    EXPECT_TRUE(PackThemeArchive(members, key, password, archive, error)) << error;
    return archive;
  }

  stdfs::path PackWith(const crypto::SecretKey& key, const std::string& password) {
    return Pack(Aurora(), key, password);
  }
  // Only names a file in the archives folder, for builders that write the archive themselves.
  stdfs::path Path(const char* name) const { return archives_ / name; }

  // settings_ is read at call time, so limits changed after packing still apply.
  ThemeInstallReport Install(const stdfs::path& archive) { return InstallThemeArchive(archive, themes(), settings_); }

 protected:
  // game_ is the root every snapshot covers; themes() is its "themes" subfolder.
  testing_support::ScratchDir game_;
  testing_support::ScratchDir archives_;
  ThemeInstallSettings settings_;
  int count_ = 0;
};

TEST_F(ThemeInstallTest, InstallsEveryFolderAndFile) {
  const ThemeInstallReport report = Install(Pack(Aurora()));

  ASSERT_TRUE(report.installed) << report.message;
  ASSERT_EQ(report.themes.size(), 1u);
  EXPECT_EQ(report.themes[0].name, "Aurora");
  EXPECT_EQ(report.themes[0].folder, "aurora");
  EXPECT_FALSE(report.themes[0].replaced);
  // Every packed member is checked, files byte for byte and folders by existence.
  for (const PackMember& member : Aurora()) {
    if (member.kind == Kind::kFile)
      EXPECT_EQ(ReadFile(themes() / member.name), member.data) << member.name;
    else
      EXPECT_TRUE(stdfs::is_directory(themes() / member.name)) << member.name;
  }
  // Nothing else: no manifest, no work folder left beside the themes folder.
  EXPECT_FALSE(stdfs::exists(themes() / "manifest.txt"));
  std::vector<stdfs::path> beside;
  // Only the top level of game_ is listed, so a work folder left beside themes shows up as a
  // second name.
  for (const auto& entry : stdfs::directory_iterator(game_.path()))
    beside.push_back(entry.path().filename());
  EXPECT_EQ(beside, std::vector<stdfs::path>{"themes"});
}

// An installed theme of the same folder is swapped for the new one whole: files only the old one
// had are gone, and the old plug-in file is never written over, so a game that has it loaded
// keeps running the code it loaded.
TEST_F(ThemeInstallTest, ReplacesAnInstalledThemeWithoutWritingOverItsPlugin) {
  ASSERT_TRUE(Install(Pack(Aurora("plug-in v1"))).installed);
  WriteFile(themes() / "aurora" / "old_only.txt", "left from v1");
  // The descriptor stays open on the v1 file across the second install. If that file is replaced
  // rather than written into, reads through it still give the v1 bytes.
  const int loaded = open((themes() / "aurora" / "theme.so").c_str(), O_RDONLY);
  ASSERT_GE(loaded, 0);

  const ThemeInstallReport report = Install(Pack(Aurora("plug-in v2")));

  ASSERT_TRUE(report.installed) << report.message;
  EXPECT_TRUE(report.themes.at(0).replaced);
  EXPECT_EQ(ReadFile(themes() / "aurora" / "theme.so"), "plug-in v2");
  EXPECT_FALSE(stdfs::exists(themes() / "aurora" / "old_only.txt"));
  char old_bytes[32] = {};
  // Up to 32 bytes are read from offset 0. Exactly 10 came back, the length of the v1 text, so the
  // old file neither grew nor changed, and the zeroed buffer lets STREQ treat it as a string.
  EXPECT_EQ(pread(loaded, old_bytes, sizeof old_bytes, 0), 10);
  EXPECT_STREQ(old_bytes, "plug-in v1");
  close(loaded);
}

// The limits hold at their exact values: an archive of exactly so many members and bytes
// installs.
TEST_F(ThemeInstallTest, LimitsReachedExactlyStillInstall) {
  const std::vector<PackMember> members = Aurora();
  uint64_t bytes = 0;
  for (const PackMember& member : members)
    bytes += member.data.size();
  const std::string manifest = ManifestOf(members);
  // 5 packed members plus the two manifest files gives 7.
  settings_.limits.max_members = members.size() + 2;  // with manifest.txt and manifest.sig
  // 3032 bytes of member data plus the manifest text and its signature, so the total sits exactly
  // at the limit.
  settings_.limits.max_total_size = bytes + manifest.size() + SignManifest(manifest, TrustedKey().secret_key).size();
  // wind.ogg is the largest member, at exactly 3000 bytes.
  settings_.limits.max_member_size = 3000;  // wind.ogg

  const ThemeInstallReport report = Install(Pack(members));

  EXPECT_TRUE(report.installed) << report.message;
}

// label names the test, archive builds the archive into the fixture's folder, why must appear in
// the report's message, and limits, when set, tightens the settings after the archive is built.
struct Refusal {
  const char* label;
  std::function<stdfs::path(ThemeInstallTest&)> archive;
  const char* why;
  std::function<void(ThemeInstallSettings&)> limits = nullptr;
};

// An archive made of |members| with the manifest of |signed_members|.
stdfs::path SignedOther(const stdfs::path& path, const std::vector<PackMember>& members,
                        const std::vector<PackMember>& signed_members) {
  // The signature is genuine but covers signed_members, while the archive holds members, so only
  // the per-member checks can tell them apart.
  const std::string manifest = ManifestOf(signed_members);
  std::string error;
  EXPECT_TRUE(WriteThemeArchive(members, manifest, SignManifest(manifest, TrustedKey().secret_key),
                                kDefaultArchivePassword, path, error))
      << error;
  return path;
}

// The extra member goes last, after a complete, valid theme.
std::vector<PackMember> With(PackMember extra) {
  std::vector<PackMember> members = Aurora();
  members.push_back(std::move(extra));
  return members;
}

// The test's name says which archive it is.
void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.label;
}

class ThemeInstallRefusalTest : public ThemeInstallTest, public testing::WithParamInterface<Refusal> {};

// AlteredAfterSigning keeps theme.so at 10 bytes, so only its digest differs, while
// GrownAfterSigning makes it 11 bytes against a signed 10. The limit cases pack the ordinary five
// members and lower one limit: 7 members with the manifest files exceed 6, wind.ogg's 3000 bytes
// exceed 2999, and the whole exceeds 3000.
const Refusal kRefusals[] = {
    {"Unsigned",
     [](ThemeInstallTest& t) {
       std::string error;
       EXPECT_TRUE(WriteThemeArchive(Aurora(), "", "", kDefaultArchivePassword, t.Path("u.cbn"), error));
       return t.Path("u.cbn");
     },
     "the archive is not signed: it has no manifest.txt"},
    {"UnknownKey",
     [](ThemeInstallTest& t) {
       // A freshly made pair that the settings never list.
       const KeyPair stranger;
       return t.PackWith(stranger.secret_key, kDefaultArchivePassword);
     },
     "it is not signed by a trusted key"},
    {"AlteredAfterSigning",
     [](ThemeInstallTest& t) { return SignedOther(t.Path("x.cbn"), Aurora("plug-in v3"), Aurora("plug-in v2")); },
     "member \"aurora/theme.so\" was altered after signing"},
    {"GrownAfterSigning",
     [](ThemeInstallTest& t) { return SignedOther(t.Path("x.cbn"), Aurora("plug-in v2!"), Aurora("plug-in v2")); },
     "has 11 bytes where the signed manifest says 10"},
    {"NotInManifest",
     [](ThemeInstallTest& t) {
       // Signed correctly over Aurora(), yet the archive carries one more member than the manifest
       // names.
       return SignedOther(t.Path("x.cbn"), With({"aurora/extra.so", Kind::kFile, "x"}), Aurora());
     },
     "member \"aurora/extra.so\" is not in the signed manifest"},
    {"ClimbsOut",
     [](ThemeInstallTest& t) {
       return t.Pack(With({"../x", Kind::kFile, "x"}));
     },
     "member \"../x\" has a name that climbs out of its folder"},
    {"ClimbsOutInside",
     [](ThemeInstallTest& t) {
       // Starts inside a theme folder but climbs two levels, one above the folder it began in.
       return t.Pack(With({"aurora/../../x", Kind::kFile, "x"}));
     },
     "has a name that climbs out of its folder"},
    {"AbsoluteName",
     [](ThemeInstallTest& t) {
       return t.Pack(With({"/tmp/x", Kind::kFile, "x"}));
     },
     "member \"/tmp/x\" has an absolute name"},
    {"Backslash",
     [](ThemeInstallTest& t) {
       return t.Pack(With({"aurora\\..\\x", Kind::kFile, "x"}));
     },
     "has a backslash in its name"},
    {"SymlinkMember",
     [](ThemeInstallTest& t) {
       // Refused as a link whatever its target.
       return t.Pack(With({"aurora/passwd", Kind::kLink, "/etc/passwd"}));
     },
     "member \"aurora/passwd\" is a link"},
    {"FileOutsideThemeFolders",
     [](ThemeInstallTest& t) {
       // A file at the top level belongs to no theme folder.
       return t.Pack(With({"evil.so", Kind::kFile, "x"}));
     },
     "member \"evil.so\" has no theme folder"},
    {"HiddenThemeFolder",
     [](ThemeInstallTest& t) {
       // The top-level folder name begins with a dot.
       return t.Pack(With({".themes-install-x/a", Kind::kFile, "x"}));
     },
     "has a hidden theme folder"},
    {"NameTwice",
     [](ThemeInstallTest& t) {
       // The name already exists as a folder, so adding it as a file is a duplicate.
       return t.Pack(With({"aurora/sounds", Kind::kFile, "x"}));
     },
     "member \"aurora/sounds\" appears twice"},
    {"ZipBomb",
     [](ThemeInstallTest& t) {
       // size_t{2} << 20 is 2,097,152 zero bytes, which pack far smaller than a hundredth of their
       // size.
       return t.Pack(With({"aurora/zeros.bin", Kind::kFile, std::string(size_t{2} << 20, '\0')}));
     },
     "member \"aurora/zeros.bin\" is packed more than 100 to 1 (a zip bomb)"},
    {"TooManyMembers", [](ThemeInstallTest& t) { return t.Pack(Aurora()); }, "the archive holds more than 6 members",
     [](ThemeInstallSettings& s) { s.limits.max_members = 6; }},
    {"MemberTooLarge", [](ThemeInstallTest& t) { return t.Pack(Aurora()); },
     "member \"aurora/sounds/wind.ogg\" unpacks to 3000 bytes, more than the 2999 allowed",
     [](ThemeInstallSettings& s) { s.limits.max_member_size = 2999; }},
    {"TooLargeInAll", [](ThemeInstallTest& t) { return t.Pack(Aurora()); },
     "the archive unpacks to more than the 3000 bytes allowed",
     [](ThemeInstallSettings& s) { s.limits.max_total_size = 3000; }},
    {"Truncated",
     [](ThemeInstallTest& t) {
       const stdfs::path archive = t.Pack(Aurora());
       // Cutting the last 30 bytes leaves an archive that cannot be opened at all.
       stdfs::resize_file(archive, stdfs::file_size(archive) - 30);
       return archive;
     },
     "the archive cannot be read"},
    {"WrongPassword", [](ThemeInstallTest& t) { return t.PackWith(TrustedKey().secret_key, "not-the-password"); },
     "couldn't read manifest.txt"},
    {"NoThemeName",
     [](ThemeInstallTest& t) {
       std::vector<PackMember> members = Aurora();
       // The key is present but its value is empty.
       members[1].data = "[general]\nname=\n";
       return t.Pack(members);
     },
     "theme folder \"aurora\" has no name in its info.ini"},
};

// Each refusal says why and leaves the themes folder, and the folder it sits in, exactly as
// they were.
TEST_P(ThemeInstallRefusalTest, RefusesAndLeavesThemesAsTheyWere) {
  // The archive is built and the limits applied before the snapshot, so only the install itself
  // can make the two snapshots differ.
  const Refusal& refusal = GetParam();
  const stdfs::path archive = refusal.archive(*this);
  if (refusal.limits) refusal.limits(settings_);
  const auto before = Snapshot(game_.path());

  const ThemeInstallReport report = Install(archive);

  EXPECT_FALSE(report.installed);
  EXPECT_THAT(report.message, HasSubstr(refusal.why));
  EXPECT_TRUE(report.themes.empty());
  EXPECT_EQ(Snapshot(game_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Archives, ThemeInstallRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.label); });

// With no trusted key at all, the report gives this exact message rather than a signature
// complaint.
TEST_F(ThemeInstallTest, NoTrustedKeySaysSo) {
  settings_.trusted_keys.clear();
  const ThemeInstallReport report = Install(Pack(Aurora()));
  EXPECT_FALSE(report.installed);
  EXPECT_EQ(report.message, "no trusted key is installed to check its signature");
}

// A disk that fills half-way through unpacking (a file size limit stands in for it): the
// failure is reported, and nothing of the archive is left anywhere.
TEST_F(ThemeInstallTest, FullDiskHalfWayLeavesNoTrace) {
  std::vector<PackMember> members = Aurora();
  // 200000 noisy bytes hardly compress, so the member stays within the packing ratio yet exceeds
  // the 100000-byte write limit. It is appended last, so the earlier members are written before it
  // fails.
  members.push_back({"aurora/zlarge.bin", Kind::kFile, Noise(200000, 2)});
  const stdfs::path archive = Pack(members);
  const auto before = Snapshot(game_.path());
  rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // A process that exceeds RLIMIT_FSIZE gets SIGXFSZ, which by default ends it. Ignored, the write
  // fails with EFBIG instead, whose text is "File too large".
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // Only the soft limit is lowered, so it can be raised back afterwards.
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  const ThemeInstallReport report = Install(archive);

  // Restored at once, so later writes in this process, including other tests', are not capped.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(report.installed);
  EXPECT_THAT(report.message, HasSubstr("member \"aurora/zlarge.bin\" cannot be written: File too large"));
  EXPECT_EQ(Snapshot(game_.path()), before);
}

// The key files the packer writes are the ones the game reads; a damaged one is no key.
TEST(ThemeKeys, KeyFilesRoundTripAndDamagedOnesAreSkipped) {
  testing_support::ScratchDir dir;
  std::string error;
  ASSERT_TRUE(WriteNewKeyPair(dir / "secret.key", dir / "mine.pub", error)) << error;
  // 63 hex characters, one short.
  WriteFile(dir / "short.pub", std::string(63, 'a') + "\n");
  // Full length, but the last character is not hex.
  WriteFile(dir / "not-hex.pub", std::string(63, 'a') + "g\n");
  // Well-formed content under a suffix other than .pub.
  WriteFile(dir / "wrong-suffix.key", std::string(64, 'a') + "\n");

  // The missing folder is tolerated; of the files, only mine.pub must be read as a key.
  const auto keys = ReadTrustedKeys({dir.path(), dir / "missing"});
  const auto secret = ReadSecretKeyFile(dir / "secret.key");

  ASSERT_EQ(keys.size(), 1u);
  ASSERT_TRUE(secret);
  // A signature made with the secret key read back verifies with the public key read back, so the
  // two files hold one pair.
  EXPECT_TRUE(crypto::Verify("text", crypto::Sign("text", *secret), keys[0]));
  // The secret key file must be readable and writable by its owner only, 0600 exactly.
  EXPECT_EQ(stdfs::status(dir / "secret.key").permissions() & stdfs::perms::all,
            stdfs::perms::owner_read | stdfs::perms::owner_write);
}

TEST(ThemeManifest, ReadsBackWhatItWritesAndRefusesDamage) {
  // The first entry has a space in its name; the second has size 0 and an empty digest.
  const std::vector<ManifestEntry> entries = {{"a/b c.txt", 12, {1, 2, 3}}, {"a/d", 0, {}}};
  const std::string text = FormatManifest(entries);
  const auto parsed = ParseManifest(text);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 2u);
  EXPECT_EQ((*parsed)[0].name, "a/b c.txt");
  EXPECT_EQ((*parsed)[0].size, 12u);
  EXPECT_EQ((*parsed)[0].digest, entries[0].digest);
  EXPECT_EQ((*parsed)[1].name, "a/d");

  const std::string line = crypto::ToHex(entries[0].digest);
  // In turn: a wrong header, a second "a/d" line, a non-numeric size, a missing name, and a digest
  // two hex characters short.
  for (const std::string& damaged : {"other header\n" + line + " 1 a\n", text + line + " 1 a/d\n",
                                     text + line + " x a\n", text + line + " 1\n", text + line.substr(2) + " 1 a\n"})
    EXPECT_FALSE(ParseManifest(damaged)) << damaged;
}

// The shipped settings carry the password the game falls back on.
TEST(ThemeInstallSettingsTest, ShippedPasswordIsTheDefault) {
  // CUBRIX_SOURCE_DIR points the test at the source tree's data folder.
  const IniFile config(ReadFile(stdfs::path(CUBRIX_SOURCE_DIR) / "data" / "config.ini"));
  EXPECT_EQ(config.Get("preloader_themes", "archive_password"), kDefaultArchivePassword);
}

// The bundled themes, packed and signed by the build, install with the game's own settings
// (the build's key in the game folder's keys/) and unpack to the very files of the game folder.
TEST(BundledThemeArchives, EachInstallsWithTheGamesKeys) {
  testing_support::ScratchDir dir;
  ThemeInstallSettings settings;
  settings.password = kDefaultArchivePassword;
  // The keys the game folder ships with, as the game itself would read them.
  settings.trusted_keys = ReadTrustedKeys({stdfs::path(CUBRIX_GAME_DIR) / "keys"});
  for (const char* folder : {"default", "deepspace", "ocean"}) {
    SCOPED_TRACE(folder);
    const ThemeInstallReport report =
        InstallThemeArchive(stdfs::path(THEME_ARCHIVE_DIR) / (std::string(folder) + ".cbn"), dir / "themes", settings);
    ASSERT_TRUE(report.installed) << report.message;
    ASSERT_EQ(report.themes.size(), 1u);
    EXPECT_EQ(report.themes[0].folder, folder);
    const stdfs::path original = stdfs::path(CUBRIX_GAME_DIR) / "themes" / folder;
    size_t files = 0;
    // Every regular file of the game folder's copy must match its installed twin; files only the
    // installed copy has are not looked at.
    for (const auto& entry : stdfs::recursive_directory_iterator(original)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      EXPECT_EQ(ReadFile(dir / "themes" / folder / entry.path().lexically_relative(original)), ReadFile(entry.path()))
          << entry.path();
    }
    // Guards against an empty or near-empty source folder passing trivially.
    EXPECT_GE(files, 3u);  // info.ini, theme.so, pictures
  }
}

// The command the desktop runs for a theme archive: it says what it did, and its exit status
// tells a refusal.
TEST(InstallThemeCommand, PrintsWhatItDidAndFailsOnRefusal) {
  testing_support::ScratchDir game;
  // The command runs in the scratch folder, so its relative keys/ must reach the build's keys.
  stdfs::create_directory_symlink(stdfs::path(CUBRIX_GAME_DIR) / "keys", game / "keys");
  const auto run = [&game](const std::string& archive, int& status) {
    // cd makes themes/ and keys/ resolve inside the scratch folder; timeout 30 bounds a hung run,
    // and 2>&1 captures error output too.
    const std::string command = "cd '" + game.path().string() + "' && timeout 30 '" CUBRIX_GAME_DIR "/cubrix' " +
                                "--install-theme '" + archive + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
      output += buffer;
    // pclose returns the wait status, decoded below with WIFEXITED and WEXITSTATUS.
    status = pipe ? pclose(pipe) : -1;
    return output;
  };
  const std::string ocean = THEME_ARCHIVE_DIR "/ocean.cbn";
  int status = -1;

  EXPECT_EQ(run(ocean, status), "cubrix: installed theme \"Ocean\" in themes/ocean\n");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(stdfs::exists(game / "themes" / "ocean" / "theme.so"));
  // The second run of the same archive replaces the theme from the first.
  EXPECT_EQ(run(ocean, status), "cubrix: installed theme \"Ocean\" in themes/ocean, replacing the one there\n");

  // A file with the archive suffix but no archive inside.
  WriteFile(game / "plain.cbn", "not an archive");
  EXPECT_THAT(run((game / "plain.cbn").string(), status),
              HasSubstr("plain.cbn not installed: the archive cannot be read"));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(stdfs::exists(game / "log.txt"));  // the command leaves the game's log alone
}

}  // namespace
