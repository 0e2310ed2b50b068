// pack-theme: makes a signed theme archive (.cbn) from theme folders, and the key pairs to sign
// them with.
//
//   pack-theme --new-key SECRET_FILE PUBLIC_FILE
//   pack-theme --key SECRET_FILE [--password TEXT] --out ARCHIVE THEME_FOLDER...
//
// The public half of a key goes into a game's keys/ folder (or a player's own key folder) for
// the game to trust archives signed with it. The secret half stays with whoever packs themes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "themes/theme_archive.h"
#include "themes/theme_install.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pack-theme --new-key SECRET_FILE PUBLIC_FILE\n"
               "       pack-theme --key SECRET_FILE [--password TEXT] --out ARCHIVE THEME_FOLDER...\n");
  return 2;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "pack-theme: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "--new-key") {
    std::string error;
    if (!WriteNewKeyPair(args[1], args[2], error)) return Fail(error);
    std::printf("pack-theme: new key pair, public half in %s\n", args[2].c_str());
    return 0;
  }
  std::string key_file, out, password = kDefaultArchivePassword;
  std::vector<std::filesystem::path> folders;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool has_value = i + 1 < args.size();
    if (args[i] == "--key" && has_value)
      key_file = args[++i];
    else if (args[i] == "--password" && has_value)
      password = args[++i];
    else if (args[i] == "--out" && has_value)
      out = args[++i];
    else if (args[i].starts_with("--"))
      return Usage();
    else
      folders.emplace_back(args[i]);
  }
  if (key_file.empty() || out.empty() || folders.empty()) return Usage();
  const auto secret_key = ReadSecretKeyFile(key_file);
  if (!secret_key) return Fail(key_file + " holds no secret key");
  std::vector<PackMember> members;
  std::string error;
  if (!CollectThemeFolders(folders, members, error) || !PackThemeArchive(members, *secret_key, password, out, error))
    return Fail(error);
  std::printf("pack-theme: wrote %s (%zu members)\n", out.c_str(), members.size() + 2);
  return 0;
}
