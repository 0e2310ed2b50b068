/*
 * Converts text between UTF-8 and Windows-1252, and checks UTF-8 for well-formedness. DecodeAt
 * reads one character and rejects malformed forms, and both Utf8ToCp1252 and IsUtf8 step through
 * text with it. CodePointToCp1252 and kCp1252High map code points to bytes, and AppendUtf8 writes
 * code points back as UTF-8.
 */
#include "platform/text/cp1252.h"

#include <optional>

namespace platform::text {

namespace {

// Windows-1252 bytes 0x80..0x9F and the code points they stand for (0 = unused byte).
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int CodePointToCp1252(char32_t c) {
  // Printable ASCII and U+00A0..U+00FF keep their numbers in the code page; every other code point
  // must be found in the table, or the result is -1.
  if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] != 0 && kCp1252High[i] == c) return 0x80 + i;
  return -1;
}

struct Decoded {
  char32_t code_point;
  size_t length;
};

// The character that starts at |at|, or none when the bytes there are not well-formed UTF-8.
std::optional<Decoded> DecodeAt(std::string_view utf8, size_t at) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  // The lead byte sets the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4.
  // A continuation byte, or 0xF8 and above, gives 0 and is rejected.
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > utf8.size()) return std::nullopt;
  // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. So
  // "é" as C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(utf8[at + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Overlong forms decode below the smallest value for their length; for example, C0 80 gives 0,
  // which is under 0x80.
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return Decoded{c, length};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const std::optional<Decoded> decoded = DecodeAt(utf8, i);
    if (!decoded) {
      ++i;  // a stray, cut or broken byte
      continue;
    }
    i += decoded->length;
    if (const int byte = CodePointToCp1252(decoded->code_point); byte >= 0) out += static_cast<char>(byte);
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (const char byte : cp1252) {
    const auto b = static_cast<unsigned char>(byte);
    const char32_t c = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
    // Unused bytes map to 0 and are dropped, while byte 0 itself is kept as U+0000.
    if (c != 0 || b == 0) AppendUtf8(out, c);
  }
  return out;
}

bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const std::optional<Decoded> decoded = DecodeAt(bytes, i);
    if (!decoded) return false;
    i += decoded->length;
  }
  return true;
}

}  // namespace platform::text
