/*
 * Turns form fields into a percent-encoded body of name=value pairs joined by '&', and converts
 * bytes to and from unpadded base64url. Both base64url directions stream bits through a 32-bit
 * accumulator, taking out 6 bits (encoding) or 8 bits (decoding) whenever that many are held.
 */
#include "platform/http/http.h"

#include <cstdint>

namespace platform::http {

namespace {

bool Unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

void AppendEncoded(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    if (Unreserved(c)) {
      out += c;
      continue;
    }
    const auto b = static_cast<unsigned char>(c);
    out += '%';
    // High nibble first, then low nibble: a space, byte 0x20, becomes %20.
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
}

}  // namespace

std::string EncodeForm(const FormFields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    AppendEncoded(body, name);
    body += '=';
    AppendEncoded(body, value);
  }
  return body;
}

namespace {

constexpr std::string_view kBase64Url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The value of one base64url character, or -1.
int Base64UrlValue(char c) {
  const size_t at = kBase64Url.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string EncodeBase64Url(std::string_view bytes) {
  std::string text;
  // Four characters per three bytes, rounded up. For example, 4 bytes reserve (16 + 2) / 3 = 6
  // characters: 32 bits make 5 full characters and leave 2 bits.
  text.reserve((bytes.size() * 4 + 2) / 3);
  uint32_t bits = 0;
  int held = 0;
  for (const char byte : bytes) {
    bits = (bits << 8) | static_cast<uint8_t>(byte);
    held += 8;
    while (held >= 6) {
      held -= 6;
      text += kBase64Url[(bits >> held) & 63];
    }
  }
  // The 2 or 4 bits left over move to the top of one last character, with its low bits zero.
  if (held > 0) text += kBase64Url[(bits << (6 - held)) & 63];
  return text;
}

std::optional<std::string> DecodeBase64Url(std::string_view text) {
  while (!text.empty() && text.back() == '=')
    text.remove_suffix(1);
  // One character left over carries only 6 bits, less than a byte: never written.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    const int value = Base64UrlValue(c);
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    held += 6;
    // Each 8 bits collected make one byte; the 2 or 4 bits left at the end are dropped.
    if (held >= 8) {
      held -= 8;
      bytes += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  return bytes;
}

}  // namespace platform::http
