#include <gtest/gtest.h>

#include "platform/text/cp1252.h"

namespace {

using platform::text::Cp1252ToUtf8;
using platform::text::IsUtf8;
using platform::text::Utf8ToCp1252;

TEST(TextCp1252Test, Utf8BecomesWindows1252) {
  const struct {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"Ann 1", "Ann 1"},
      {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},        // é
      {"\xE2\x82\xAC\xE2\x80\x9C", "\x80\x93"},  // euro sign, left double quote
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},          // the top of Latin-1
      {"\xE6\x97\xA5x", "x"},                    // outside the code page
      {"\xF0\x9F\x98\x80", ""},                  // four-byte character
      {"a\tb\n\x7F", "ab"},                      // control characters
      {"\xC3", ""},                              // cut short
      {"\x80\xFFz", "z"},                        // stray bytes
      {"\xC3(", "("},                            // broken sequence
      {"\xC1\xA9", ""},                          // an overlong 'i'
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

TEST(TextCp1252Test, Windows1252BecomesUtf8AndBack) {
  const struct {
    std::string cp1252;
    std::string utf8;
  } cases[] = {
      {"Ann 1", "Ann 1"},
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
      {"\x80\x9F", "\xE2\x82\xAC\xC5\xB8"},  // both ends of the high block: euro, Y diaeresis
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
      {"a\x81\x8D\x8F\x90\x9Dz", "az"},  // the five unused bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.cp1252;
    EXPECT_EQ(Utf8ToCp1252(c.utf8), Utf8ToCp1252(Cp1252ToUtf8(c.cp1252))) << c.cp1252;
  }
  // Every used byte of the code page survives the round trip.
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(byte)), byte) << b;
  }
}

TEST(TextCp1252Test, WellFormedUtf8IsTold) {
  const struct {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last code point
      {"\xF4\x90\x80\x80", false},  // one past it
      {"\xE9t\xE9", false},         // Windows-1252 é
      {"\xC3", false},              // cut at the end
      {"\xC0\xAF", false},          // overlong '/'
      {"\xE0\x9F\xBF", false},      // overlong three-byte form of U+07FF
      {"\xED\xA0\x80", false},      // a surrogate
      {"\x80", false},              // a stray continuation byte
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.bytes;
}

}  // namespace
