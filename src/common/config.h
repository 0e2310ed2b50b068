#pragma once

#include <string>

// Access to the game's settings files (config.ini, playlist.ini, satisfaction.ini). Each call
// finds |file| in the working folder of that moment; nothing is cached, every read goes to the
// file and every write replaces the file at once (atomically: a crash mid-write keeps the old
// file). A missing file or key reads as "" or 0. A write that cannot reach the disk returns
// false silently; one that could not be read back is refused with a log line.

// The value, cut at 254 characters; "" when missing.
std::string ReadIniString(const char* file, const char* section, const char* key);
// Decimal value as atoi reads it: "" and "abc" give 0.
int ReadIniInt(const char* file, const char* section, const char* key);
// Value as atof reads it: "" gives 0, and so do "nan" and "inf", which no setting can use.
float ReadIniFloat(const char* file, const char* section, const char* key);
// Integer as the system's profile-integer read takes it: decimal or "0x" hexadecimal, 0 when
// missing, taken in 32 bits so that a colour keeps its bit pattern (0xFFFFFFFF reads as -1).
int ReadIniIntDirect(const char* file, const char* section, const char* key);

// Sets |key| to |value|, or removes the key when |value| is null. Refuses (false, with a log
// line) a null section or key, a line break in any of the three, '=' in the key and ']' in the
// section. False without a log line when the file cannot be replaced.
bool WriteIniString(const char* file, const char* section, const char* key, const char* value);
// Writes "%i".
bool WriteIniInt(const char* file, const char* section, const char* key, int value);
// Writes "%.5f" (0.65 is stored as 0.65000).
bool WriteIniFloat(const char* file, const char* section, const char* key, float value);

// "%i" of |value| in a shared buffer that the next call overwrites.
const char* IntToText(int value);
