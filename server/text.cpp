/*
 * Turns what clients send into text the server keeps and shows. ParseForm splits a urlencoded body
 * on '&' and the first '=' of each piece, decoding both halves with Unescape. StoredText makes any
 * bytes UTF-8 without NULs, PlayerName builds on it to drop control characters and cap the length,
 * and EscapeMarkup prepares text for the way back out.
 */
#include "server/text.h"

#include "platform/text/cp1252.h"

namespace server {

namespace {

// Either case is accepted; -1 lets Unescape refuse the escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// '+' becomes a space and '%XY' one byte; nullopt when a '%' lacks two hex digits after it, e.g.
// "a%4" or "%G1". The result may hold any byte, NUL included.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] != '%') {
      out += text[i];
    } else {
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return out;
}

}  // namespace

std::optional<Form> ParseForm(std::string_view body, std::string* error) {
  Form form;
  while (!body.empty()) {
    const size_t end = body.find('&');
    const std::string_view piece = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    if (piece.empty()) continue;
    // Only the first '=' splits, so "a=b=c" gives field a the value "b=c".
    const size_t equals = piece.find('=');
    if (equals == std::string_view::npos) {
      *error = "malformed form: a field without '='";
      return std::nullopt;
    }
    std::optional<std::string> name = Unescape(piece.substr(0, equals));
    std::optional<std::string> value = Unescape(piece.substr(equals + 1));
    if (!name || !value) {
      *error = "malformed form: a broken percent escape";
      return std::nullopt;
    }
    if (name->empty()) {
      *error = "malformed form: a field without a name";
      return std::nullopt;
    }
    // emplace keeps the first value and reports a repeat; names are compared after decoding, so
    // "a" and "%61" collide.
    if (!form.emplace(*name, std::move(*value)).second) {
      *error = "malformed form: field " + *name + " given twice";
      return std::nullopt;
    }
  }
  return form;
}

std::string StoredText(std::string_view text) {
  // NULs can come from a "%00" escape in a form value, so they are removed after conversion.
  std::string utf8 = platform::text::IsUtf8(text) ? std::string(text) : platform::text::Cp1252ToUtf8(text);
  std::erase(utf8, '\0');
  return utf8;
}

std::string PlayerName(std::string_view name) {
  const std::string utf8 = StoredText(name);
  std::string out;
  size_t characters = 0;
  for (size_t i = 0; i < utf8.size() && characters < kNameCharacters;) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the character's byte length: below 0x80 one, below 0xE0 two, below 0xF0
    // three, otherwise four.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Only leads 0x00-0x1F and 0x7F are dropped, and dropped characters don't count toward
    // kNameCharacters: "A\tB" becomes "AB".
    if (lead >= 0x20 && lead != 0x7F) {
      out.append(utf8, i, length);
      ++characters;
    }
    i += length;
  }
  return out;
}

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace server
