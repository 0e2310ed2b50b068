#pragma once

#include <string>
#include <string_view>

// The game's text is 8-bit Windows-1252 (font glyph codes, score names, INI texts); the world
// around it speaks UTF-8. These convert between the two.
namespace platform::text {

// Text in UTF-8 as Windows-1252 bytes; control characters and characters outside the code page
// (and broken UTF-8) are dropped.
std::string Utf8ToCp1252(std::string_view utf8);

// Windows-1252 bytes as UTF-8; the five bytes the code page leaves unused are dropped, control
// characters are kept.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Whether |bytes| is well-formed UTF-8: no stray or cut bytes, no overlong forms, no surrogates,
// nothing past U+10FFFF.
bool IsUtf8(std::string_view bytes);

}  // namespace platform::text
