#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http/http.h"

// What the server makes of the text clients send: form bodies, names and free text, and how
// text goes back out inside markup.
namespace server {

// A form's fields by name.
using Form = std::map<std::string, std::string, std::less<>>;

// Reads an application/x-www-form-urlencoded body. Refuses (with the reason in |error|) a field
// without '=', an empty field name, a broken percent escape and a field given twice; empty
// pieces between '&'s are skipped.
std::optional<Form> ParseForm(std::string_view body, std::string* error);

// Form bodies as the game's clients send them (for tests and load tools).
using platform::http::EncodeForm;

// Text as stored: UTF-8 as it came, anything else read as the game's Windows-1252 and converted,
// so that no text is converted twice; NUL bytes are dropped.
std::string StoredText(std::string_view text);

// A player's name as stored: StoredText without control characters, cut to the 199 characters
// the game's name records hold (one byte each in the game's code page).
std::string PlayerName(std::string_view name);

constexpr size_t kNameCharacters = 199;

// |text| safe inside XML and HTML, in element content and in quoted attributes alike.
std::string EscapeMarkup(std::string_view text);

}  // namespace server
