#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Access to the game's settings files (config.ini, playlist.ini, satisfaction.ini). Each call
// finds |file| where ResolveSettingsFile says; nothing is cached, every read goes to the
// file and every write replaces the file at once (atomically: a crash mid-write keeps the old
// file). A missing file or key reads as "" or 0. A file that is there but cannot be read (see
// ReadSettingsFile) reads as missing and is never written over. A write that fails returns
// false with a log line naming the key and the cause.

// No settings file of ours comes near this size (a playlist of 100,000 songs is a few
// megabytes); a larger one is read as a file that cannot be read.
inline constexpr size_t kMaxSettingsFileSize = size_t{16} << 20;

// Where the settings file |file| is: a name without a folder ("config.ini") is one of the
// player's, in the player's settings folder (PlayerFolders, the working folder unless the game
// is installed); any other name is taken from the working folder of that moment. Letter case
// is matched as ResolvePath matches it.
std::filesystem::path ResolveSettingsFile(const char* file);

// The text of a settings file. A missing file gives "". One that exists but is no regular
// file of at most kMaxSettingsFileSize bytes (a folder, a link to a device, a pipe), or that
// cannot be opened or read, is logged ("Error, couldn't read ...") and gives "" with |readable|
// false: writing over it would lose whatever it holds.
struct SettingsText {
  std::string text;
  bool readable = true;
};
SettingsText ReadSettingsFile(const std::filesystem::path& path);

// The value, cut at 254 characters; "" when missing.
std::string ReadIniString(const char* file, const char* section, const char* key);
// Decimal value as atoi reads it: "" and "abc" give 0.
int ReadIniInt(const char* file, const char* section, const char* key);
// Value as atof reads it: "" gives 0, and so do "nan" and "inf", which no setting can use.
float ReadIniFloat(const char* file, const char* section, const char* key);
// A float setting that must lie in [lo, hi]: a value outside (an infinity too) is taken to the
// nearer end; a missing key, a text that is no number and NaN give |fallback|.
float ReadIniFloatInRange(const char* file, const char* section, const char* key, float lo, float hi, float fallback);
// ReadIniInt's conversion of a text already read: atoi's, with values beyond int taken to the
// nearer end.
int IniTextToInt(const std::string& text);
// Integer as the system's profile-integer read takes it: decimal or "0x" hexadecimal, 0 when
// missing, taken in 32 bits so that a colour keeps its bit pattern (0xFFFFFFFF reads as -1).
int ReadIniIntDirect(const char* file, const char* section, const char* key);

// Sets |key| to |value|, or removes the key when |value| is null. Refuses (false, with a log
// line) a null section or key and whatever IniFile::WhyUnstorable names; a file that cannot
// be read, and one that cannot be replaced, fail with a log line too.
bool WriteIniString(const char* file, const char* section, const char* key, const char* value);
// Writes "%i".
bool WriteIniInt(const char* file, const char* section, const char* key, int value);
// Writes "%.5f" (0.65 is stored as 0.65000).
bool WriteIniFloat(const char* file, const char* section, const char* key, float value);

// "%i" of |value| in a shared buffer that the next call overwrites.
const char* IntToText(int value);
