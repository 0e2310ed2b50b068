#include "common/config.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "common/ini_file.h"
#include "common/log.h"
#include "common/player_folders.h"
#include "platform/fs/fs.h"

namespace {

// The Windows reads fill a 255-character buffer, terminator included.
constexpr size_t kMaxValueLength = 254;

// The number at the start of |text| as atof reads it, whatever the locale; nothing when there
// is none. Parsed as a double, so that a float setting far beyond float's range is still seen
// as large rather than as no number.
std::optional<double> ParseNumber(const std::string& text) {
  const char* first = text.c_str();
  while (*first == ' ' || *first == '\t')
    ++first;
  if (*first == '+') ++first;
  double value = 0.0;
  if (std::from_chars(first, text.c_str() + text.size(), value).ec != std::errc()) return std::nullopt;
  return value;
}

int ClampToInt(long long value) {
  return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

// A name or value for a log line: line breaks shown as \r and \n, so the line stays one line.
std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::filesystem::path ResolveSettingsFile(const char* file) {
  const std::string_view name = file;
  const bool bare = name.find_first_of("\\/") == std::string_view::npos;
  return bare ? PlayerFolders::Current().SettingsFile(name) : platform::fs::ResolvePath(name);
}

SettingsText ReadSettingsFile(const std::filesystem::path& path) {
  SettingsText result;
  const char* why = nullptr;
  switch (platform::fs::ReadRegularFile(path, kMaxSettingsFileSize, result.text)) {
    case platform::fs::ReadStatus::kRead:
    case platform::fs::ReadStatus::kMissing:
      return result;
    case platform::fs::ReadStatus::kNotRegular:
      why = "it is not a regular file";
      break;
    case platform::fs::ReadStatus::kTooLarge:
      why = "it is larger than a settings file can be";
      break;
    case platform::fs::ReadStatus::kFailed:
      why = "it could not be opened or read";
      break;
  }
  LogMessage("Error, couldn't read %s: %s", path.string().c_str(), why);
  result.readable = false;
  return result;
}

std::string ReadIniString(const char* file, const char* section, const char* key) {
  const SettingsText file_text = ReadSettingsFile(ResolveSettingsFile(file));
  std::string value = IniFile(file_text.text).Get(section, key).value_or("");
  if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);
  return value;
}

int IniTextToInt(const std::string& text) {
  return ClampToInt(std::strtoll(text.c_str(), nullptr, 10));
}

int ReadIniInt(const char* file, const char* section, const char* key) {
  return IniTextToInt(ReadIniString(file, section, key));
}

float ReadIniFloat(const char* file, const char* section, const char* key) {
  // A NaN or an infinity would poison every sum it enters (volumes, sensitivities, opacity).
  const auto value = ParseNumber(ReadIniString(file, section, key));
  return value && std::isfinite(*value) && std::fabs(*value) <= FLT_MAX ? static_cast<float>(*value) : 0.0f;
}

float ReadIniFloatInRange(const char* file, const char* section, const char* key, float lo, float hi, float fallback) {
  const auto value = ParseNumber(ReadIniString(file, section, key));
  if (!value || std::isnan(*value)) return fallback;
  return static_cast<float>(std::clamp(*value, static_cast<double>(lo), static_cast<double>(hi)));
}

int ReadIniIntDirect(const char* file, const char* section, const char* key) {
  const std::string text = ReadIniString(file, section, key);
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t')
    ++p;
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  uint32_t base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  // Summed in 32 unsigned bits as the Windows reader does, so colours written as 0xAARRGGBB
  // keep their alpha byte.
  uint32_t total = 0;
  for (;; ++p) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    const uint32_t digit = c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
                           : c >= 'a' && c <= 'z' ? static_cast<uint32_t>(c - 'a' + 10)
                                                  : base;
    if (digit >= base) break;
    total = total * base + digit;
  }
  return static_cast<int>(negative ? 0u - total : total);
}

bool WriteIniString(const char* file, const char* section, const char* key, const char* value) {
  if (!section || !key) {
    LogMessage("Error, couldn't write %s: no section or key given", file);
    return false;
  }
  auto refuse = [&](const char* why) {
    LogMessage("Error, couldn't write [%s] %s in %s: %s", Printable(section).c_str(), Printable(key).c_str(), file,
               why);
    return false;
  };
  const std::filesystem::path path = ResolveSettingsFile(file);
  const SettingsText current = ReadSettingsFile(path);
  if (!current.readable) return refuse("the file cannot be read");
  IniFile ini(current.text);
  if (!value) {
    // Nothing to remove leaves the file as it was; a missing file stays missing.
    if (!ini.Remove(section, key)) return true;
  } else if (!ini.Set(section, key, value)) {
    return refuse(IniFile::WhyUnstorable(section, key, value));
  }
  if (!platform::fs::ReplaceFileAtomically(path, ini.Text())) return refuse("the file could not be replaced");
  return true;
}

bool WriteIniInt(const char* file, const char* section, const char* key, int value) {
  return WriteIniString(file, section, key, IntToText(value));
}

bool WriteIniFloat(const char* file, const char* section, const char* key, float value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::fixed, 5);
  *result.ptr = '\0';
  return WriteIniString(file, section, key, text);
}

const char* IntToText(int value) {
  static char buffer[260];
  std::snprintf(buffer, sizeof(buffer), "%i", value);
  return buffer;
}
