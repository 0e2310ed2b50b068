/*
 * Installs a signed theme archive into a themes folder, all or nothing. ThemeArchiveInstall runs
 * its steps in a fixed order, each stopping the chain on failure: open the zip, vet member names,
 * kinds and sizes from its directory, verify the manifest's signature and match it to the files,
 * hash every file, unpack into a hidden work folder beside the destination, require a name in each
 * theme's info.ini, and rename the theme folders into place. CheckSignature fills digests_, which
 * the later reading steps rely on. The destructor removes the work folder along with any replaced
 * themes swapped into it, and the free functions below supply the game's password, keys and player
 * folder and print the outcome.
 */
#include "themes/theme_install.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <system_error>

#include "common/config.h"
#include "common/ini_file.h"
#include "common/player_folders.h"
#include "platform/archive/archive.h"
#include "platform/fs/fs.h"
#include "themes/theme_archive.h"

namespace stdfs = std::filesystem;
using platform::archive::Member;
using platform::archive::MemberKind;

namespace {

constexpr uint64_t kMaxManifestSize = uint64_t{1} << 20;
constexpr uint64_t kMaxSignatureSize = 1024;
constexpr size_t kMaxNameLength = 1024;
constexpr size_t kMaxNamePartLength = 255;

// A member name as a message shows it: quoted, with control characters as '?'.
std::string Quoted(std::string_view name) {
  std::string text = "\"";
  for (char c : name)
    text += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  return text + "\"";
}

// The name without a folder's trailing '/'.
std::string_view PlainName(const Member& member) {
  std::string_view name = member.name;
  // Only one trailing '/' is stripped; "a//" keeps a '/' and then fails NameFault with an empty
  // part.
  if (member.kind == MemberKind::kFolder && !name.empty() && name.back() == '/') name.remove_suffix(1);
  return name;
}

bool IsSignatureMember(const Member& member) {
  return member.kind == MemberKind::kFile && (member.name == kManifestName || member.name == kSignatureName);
}

// What is wrong with a member's name for unpacking it inside one theme folder ("has ..."), or
// nothing.
std::optional<std::string_view> NameFault(const Member& member) {
  const std::string_view name = PlainName(member);
  if (name.empty()) return "an empty name";
  if (name.size() > kMaxNameLength) return "a name too long";
  // A second character of ':' marks a drive name such as "C:x", which would leave the theme folder
  // on Windows.
  if (name.front() == '/' || (name.size() > 1 && name[1] == ':')) return "an absolute name";
  for (char c : name) {
    // A backslash is a folder separator on Windows: the same archive must land alike there.
    if (c == '\\') return "a backslash in its name";
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "a control character in its name";
  }
  size_t start = 0;
  // Splits the name at each '/' and checks every part, e.g. "ocean//sky.png" has an empty part and
  // "ocean/../x" climbs out.
  for (;;) {
    const size_t end = name.find('/', start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty()) return "an empty folder name in its name";
    if (part == "..") return "a name that climbs out of its folder";
    if (part == ".") return "a \".\" folder in its name";
    if (part.size() > kMaxNamePartLength) return "a name too long";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // A file at the top level could not belong to any theme folder, so only the two signature files
  // may lie there.
  const bool top_level = name.find('/') == std::string_view::npos;
  if (top_level && member.kind != MemberKind::kFolder && !IsSignatureMember(member))
    return "no theme folder (only manifest.txt and manifest.sig may lie outside one)";
  // The name's first character is also its theme folder's first, so this catches a hidden theme
  // folder at any depth.
  if (name.front() == '.') return "a hidden theme folder (the theme list skips those)";
  return std::nullopt;
}

// The theme folder a member belongs to.
std::string TopFolder(const Member& member) {
  const std::string_view name = PlainName(member);
  // With no '/', find gives npos and the whole name is the folder, e.g. "ocean" for a folder
  // member or "ocean" for "ocean/sky.png".
  return std::string(name.substr(0, name.find('/')));
}

// A fresh folder "<parent>/.themes-install-XXXXXX", empty path when none could be made.
stdfs::path MakeWorkFolder(const stdfs::path& parent) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".themes-install-";
    for (int i = 0; i < 6; ++i)
      name += kLetters[random() % (sizeof kLetters - 1)];
    std::error_code ec;
    // create_directory returns false without an error when the name exists, so only that case
    // tries another name; any other error gives up at once.
    if (stdfs::create_directory(parent / name, ec)) return parent / name;
    if (ec && ec != std::errc::file_exists) return {};
  }
  return {};
}

// One installation, step by step; each step returns false after setting the report's message.
class ThemeArchiveInstall {
 public:
  ThemeArchiveInstall(const stdfs::path& archive, const stdfs::path& destination, const ThemeInstallSettings& settings)
      : archive_(archive), destination_(stdfs::absolute(destination)), settings_(settings) {}

  ~ThemeArchiveInstall() {
    std::error_code ec;
    // Runs whether or not the install succeeded: it drops half-unpacked files and the old theme
    // folders that MoveIntoPlace swapped out.
    if (!work_.empty()) stdfs::remove_all(work_, ec);
  }

  ThemeInstallReport Run() {
    // && stops at the first failing step, whose Fail has already set the message; later steps may
    // assume the earlier ones passed.
    report_.installed = Open() && CheckMembers() && CheckSignature() && CheckContents() && Unpack() &&
                        CheckUnpacked() && MoveIntoPlace();
    // A failed install reports no themes, even those CheckUnpacked had found.
    if (!report_.installed) report_.themes.clear();
    return std::move(report_);
  }

 private:
  bool Fail(std::string message) {
    report_.message = std::move(message);
    return false;
  }
  bool MemberFail(const Member& member, std::string_view what) {
    return Fail("member " + Quoted(member.name) + " " + std::string(what));
  }

  const std::vector<Member>& members() const { return reader_.members(); }

  bool Open() {
    std::error_code ec;
    if (!stdfs::is_regular_file(archive_, ec)) return Fail("the archive is no file");
    if (!reader_.Open(archive_, settings_.password)) return Fail("the archive cannot be read: " + reader_.error());
    return true;
  }

  // Names, kinds, counts and sizes, from the archive's directory alone.
  bool CheckMembers() {
    const ThemeInstallLimits& limits = settings_.limits;
    if (members().size() > limits.max_members)
      return Fail("the archive holds more than " + std::to_string(limits.max_members) + " members");
    // The set holds views into the reader's member names, which live as long as reader_.
    std::set<std::string_view> names;
    std::set<std::string> folders;
    uint64_t total = 0;
    for (const Member& member : members()) {
      if (member.kind == MemberKind::kLink) return MemberFail(member, "is a link");
      if (member.kind == MemberKind::kOther) return MemberFail(member, "is neither a file nor a folder");
      if (const auto fault = NameFault(member)) return MemberFail(member, "has " + std::string(*fault));
      // Duplicates compare plain names, so a folder "ocean/" and a file "ocean" clash as well.
      if (!names.insert(PlainName(member)).second) return MemberFail(member, "appears twice");
      if (member.kind != MemberKind::kFile) continue;
      if (member.size > limits.max_member_size)
        return MemberFail(member, "unpacks to " + std::to_string(member.size) + " bytes, more than the " +
                                      std::to_string(limits.max_member_size) + " allowed");
      // packed_size <= (size - 1) / max_ratio holds exactly when packed_size * max_ratio < size,
      // checked without the product overflowing; e.g. with max_ratio 100 a 1000-byte file packed
      // to 9 bytes fails, one packed to 10 passes.
      if (member.size > limits.ratio_floor && member.packed_size <= (member.size - 1) / limits.max_ratio)
        return MemberFail(member, "is packed more than " + std::to_string(limits.max_ratio) + " to 1 (a zip bomb)");
      // Only files add to the total, the two signature files included; folders unpack to no bytes.
      total += member.size;
      if (total > limits.max_total_size)
        return Fail("the archive unpacks to more than the " + std::to_string(limits.max_total_size) + " bytes allowed");
      if (!IsSignatureMember(member)) folders.insert(TopFolder(member));
    }
    // A second pass adds theme folders that hold no files, so each becomes a theme checked by
    // CheckUnpacked.
    for (const Member& member : members())
      if (member.kind == MemberKind::kFolder) folders.insert(TopFolder(member));
    if (folders.empty()) return Fail("the archive holds no theme folder");
    // The set leaves folders_ sorted by name, the order in which themes are checked, reported and
    // moved.
    folders_.assign(folders.begin(), folders.end());
    return true;
  }

  bool ReadWhole(size_t index, uint64_t limit, std::string& out) {
    const Member& member = members()[index];
    // Refuses by the directory's size first, and then lets the reader enforce the same limit while
    // reading.
    if (member.size > limit) return MemberFail(member, "is too large");
    const bool ok = reader_.Read(index, limit, [&out](std::string_view chunk) {
      out += chunk;
      return true;
    });
    // Fail returns false, so this yields true only when the read succeeded.
    return ok || Fail("couldn't read " + member.name + ": " + reader_.error());
  }

  std::optional<size_t> Find(std::string_view name) const {
    for (size_t i = 0; i < members().size(); ++i)
      if (members()[i].kind == MemberKind::kFile && members()[i].name == name) return i;
    return std::nullopt;
  }

  // The manifest is signed by a trusted key and lists exactly the archive's files.
  bool CheckSignature() {
    const auto manifest_at = Find(kManifestName);
    const auto signature_at = Find(kSignatureName);
    if (!manifest_at || !signature_at)
      return Fail("the archive is not signed: it has no " + std::string(manifest_at ? kSignatureName : kManifestName));
    std::string manifest_text, signature_text;
    if (!ReadWhole(*manifest_at, kMaxManifestSize, manifest_text) ||
        !ReadWhole(*signature_at, kMaxSignatureSize, signature_text))
      return false;
    std::string_view hex = signature_text;
    // The packer ends the hex with a newline; CR is stripped too, so a line ending converted on
    // the way does not break the check.
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r'))
      hex.remove_suffix(1);
    const auto signature = platform::crypto::FromHex<64>(hex);
    if (!signature) return Fail("its manifest.sig holds no signature");
    bool trusted = false;
    // Any one trusted key is enough; once trusted is true, the || skips the remaining Verify
    // calls.
    for (const platform::crypto::PublicKey& key : settings_.trusted_keys)
      trusted = trusted || platform::crypto::Verify(manifest_text, *signature, key);
    if (!trusted)
      return Fail(settings_.trusted_keys.empty() ? "no trusted key is installed to check its signature"
                                                 : "it is not signed by a trusted key");
    // The manifest is parsed only after its signature checks out, so only text a trusted key
    // signed is interpreted.
    const auto manifest = ParseManifest(manifest_text);
    if (!manifest) return Fail("its signed manifest.txt is damaged");
    // Views into *manifest, which lives until this function returns.
    std::map<std::string_view, const ManifestEntry*> listed;
    for (const ManifestEntry& entry : *manifest)
      listed[entry.name] = &entry;
    // Left empty for folders and the signature files, which CheckContents and Unpack therefore do
    // not hash.
    digests_.assign(members().size(), std::nullopt);
    for (size_t i = 0; i < members().size(); ++i) {
      const Member& member = members()[i];
      if (member.kind != MemberKind::kFile || IsSignatureMember(member)) continue;
      const auto entry = listed.find(member.name);
      if (entry == listed.end()) return MemberFail(member, "is not in the signed manifest");
      if (entry->second->size != member.size)
        return MemberFail(member, "has " + std::to_string(member.size) + " bytes where the signed manifest says " +
                                      std::to_string(entry->second->size));
      digests_[i] = entry->second->digest;
      // Each matched entry is erased, so whatever remains is listed in the manifest but missing
      // from the archive.
      listed.erase(entry);
    }
    if (!listed.empty())
      return Fail("the signed manifest lists " + Quoted(listed.begin()->first) + ", which the archive lacks");
    return true;
  }

  // Unpacks member |index| into |sink| and compares its digest with the manifest's.
  bool Digested(size_t index, const platform::archive::ChunkSink& sink, std::string_view mismatch) {
    const Member& member = members()[index];
    platform::crypto::Sha256 sha;
    // Reading is capped at the size the directory and the signed manifest agree on.
    const bool read = reader_.Read(index, member.size, [&](std::string_view chunk) {
      sha.Update(chunk);
      return sink(chunk);
    });
    if (!read) return MemberFail(member, "cannot be unpacked: " + reader_.error());
    // Reached only for members whose digest CheckSignature stored, so the dereference has a value.
    return sha.Final() == *digests_[index] || MemberFail(member, mismatch);
  }

  // Every file is what its maker signed, before anything is written.
  bool CheckContents() {
    // Every signed file is unpacked to nowhere and hashed once, so a tampered file is refused
    // before any byte reaches the disk.
    for (size_t i = 0; i < members().size(); ++i)
      if (digests_[i] && !Digested(
                             i, [](std::string_view) { return true; }, "was altered after signing"))
        return false;
    return true;
  }

  bool Unpack() {
    // The work folder is made beside the destination, as MoveIntoPlace moves theme folders out of
    // it by rename.
    work_ = MakeWorkFolder(destination_.parent_path());
    if (work_.empty()) return Fail("couldn't make a work folder in " + destination_.parent_path().string());
    for (size_t i = 0; i < members().size(); ++i) {
      const Member& member = members()[i];
      if (IsSignatureMember(member)) continue;
      // PlainName has passed NameFault, so every target stays inside the work folder.
      const stdfs::path target = work_ / stdfs::path(std::string(PlainName(member)));
      std::error_code ec;
      stdfs::create_directories(member.kind == MemberKind::kFolder ? target : target.parent_path(), ec);
      if (ec) return Fail("couldn't make the folder for " + Quoted(member.name) + ": " + ec.message());
      if (member.kind == MemberKind::kFile && !UnpackFile(i, target)) return false;
    }
    return true;
  }

  bool UnpackFile(size_t index, const stdfs::path& target) {
    // "x": a name met twice would not overwrite what the first one wrote.
    std::FILE* file = platform::fs::OpenFile(target, "wbx");
    if (!file)
      return MemberFail(members()[index],
                        "cannot be written: " + std::error_code(errno, std::generic_category()).message());
    int write_error = 0;
    const bool unpacked = Digested(
        index,
        [&](std::string_view chunk) {
          // The first failed write records errno and returns false, which makes the reader stop.
          if (std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size()) return true;
          write_error = errno;
          return false;
        },
        "changed while it was unpacked");
    // An error on close is reported too, unless a write error came first.
    if (std::fclose(file) != 0 && !write_error) write_error = errno;
    // Replaces the "cannot be unpacked" message that Digested set when the sink stopped the read,
    // so the report names the write error.
    if (write_error)
      return MemberFail(members()[index],
                        "cannot be written: " + std::error_code(write_error, std::generic_category()).message());
    // Unpacking is hashed a second time, which catches an archive that changed after CheckContents
    // read it.
    return unpacked;
  }

  // Each folder is a theme the game will list: its info.ini names it.
  bool CheckUnpacked() {
    for (const std::string& folder : folders_) {
      const SettingsText info = ReadSettingsFile(work_ / folder / "info.ini");
      // A missing or unreadable info.ini gives no name and fails the same way as an empty one.
      const std::string name = IniFile(info.text).Get("general", "name").value_or("");
      if (name.empty()) return Fail("theme folder " + Quoted(folder) + " has no name in its info.ini");
      // replaced starts false and is set by MoveIntoPlace.
      report_.themes.push_back({name, folder, false});
    }
    return true;
  }

  // Renames every folder into place; undoes the ones done when one fails.
  bool MoveIntoPlace() {
    std::error_code ec;
    // true only if this call made the destination, which a failed install then removes again.
    const bool made_destination = stdfs::create_directories(destination_, ec);
    if (ec) return Fail("couldn't make " + destination_.string() + ": " + ec.message());
    size_t done = 0;
    for (; done < report_.themes.size(); ++done) {
      InstalledTheme& theme = report_.themes[done];
      const stdfs::path unpacked = work_ / theme.folder;
      const stdfs::path target = destination_ / theme.folder;
      // symlink_status does not follow a link, so a link at the target counts as present and is
      // exchanged, not written through.
      theme.replaced = stdfs::exists(stdfs::symlink_status(target, ec));
      if (theme.replaced)
        platform::fs::ExchangePaths(unpacked, target, ec);
      else
        stdfs::rename(unpacked, target, ec);
      if (ec) break;
    }
    if (done == report_.themes.size()) return true;
    // The message is built before the undo, while ec still holds the failure.
    const std::string message = "couldn't move theme folder " + Quoted(report_.themes[done].folder) + " into " +
                                destination_.string() + ": " + ec.message();
    // Undoes the moves in reverse, e.g. when the third of three fails, the second and then the
    // first go back; undo errors are not reported.
    while (done-- > 0) {
      const InstalledTheme& theme = report_.themes[done];
      std::error_code undo;
      if (theme.replaced)
        platform::fs::ExchangePaths(work_ / theme.folder, destination_ / theme.folder, undo);
      else
        stdfs::rename(destination_ / theme.folder, work_ / theme.folder, undo);
    }
    // remove deletes only an empty folder, and nothing else was put in it.
    if (made_destination) stdfs::remove(destination_, ec);
    return Fail(message);
  }

  stdfs::path archive_;
  stdfs::path destination_;
  const ThemeInstallSettings& settings_;
  platform::archive::ZipReader reader_;
  std::vector<std::string> folders_;
  // Set by CheckSignature for each file listed in the manifest; the other entries stay empty.
  std::vector<std::optional<platform::crypto::Digest>> digests_;  // by member, the manifest's
  stdfs::path work_;
  ThemeInstallReport report_;
};

}  // namespace

ThemeInstallReport InstallThemeArchive(const stdfs::path& archive, const stdfs::path& destination,
                                       const ThemeInstallSettings& settings) {
  return ThemeArchiveInstall(archive, destination, settings).Run();
}

stdfs::path PlayerKeyFolder() {
  const stdfs::path config = PlayerFolders::Xdg(PlayerFolders::Sources::OfThisProcess()).settings();
  // The player's keys live in a "keys" folder inside the settings folder; an empty path when there
  // is no settings folder.
  return config.empty() ? stdfs::path() : config / "keys";
}

ThemeInstallSettings GameThemeInstallSettings() {
  ThemeInstallSettings settings;
  settings.password = ReadIniString("config.ini", "preloader_themes", "archive_password");
  // A password missing or empty in config.ini falls back to the built-in one.
  if (settings.password.empty()) settings.password = kDefaultArchivePassword;
  // "keys" is taken relative to the working folder; a key folder that is missing or empty just
  // adds no keys.
  settings.trusted_keys = ReadTrustedKeys({"keys", PlayerKeyFolder()});
  return settings;
}

ThemeInstallReport InstallPlayerTheme(const std::string& archive_path) {
  const stdfs::path themes = PlayerFolders::Current().themes();
  std::error_code ec;
  // The result is ignored; a themes folder that still does not exist makes MoveIntoPlace fail.
  // Made here, it is not removed by a failed install.
  stdfs::create_directories(themes, ec);
  return InstallThemeArchive(archive_path, themes, GameThemeInstallSettings());
}

int RunInstallThemeCommand(const char* archive_path) {
  const ThemeInstallReport report = InstallPlayerTheme(archive_path);
  const stdfs::path themes = PlayerFolders::Current().themes();
  // Exit status 1 with the reason on stderr; on success 0 with one line per installed theme on
  // stdout.
  if (!report.installed) {
    std::fprintf(stderr, "cubrix: %s not installed: %s\n", archive_path, report.message.c_str());
    return 1;
  }
  for (const InstalledTheme& theme : report.themes)
    std::printf("cubrix: installed theme \"%s\" in %s%s\n", theme.name.c_str(),
                (themes / theme.folder).string().c_str(), theme.replaced ? ", replacing the one there" : "");
  return 0;
}
