// Form bodies and the text in them, as the score server takes them from anybody: any bytes
// either read as fields that encode and read back the same, or are refused with a reason; a
// name comes out as well-formed UTF-8 of at most 199 characters without control characters,
// and escaped it holds nothing that could open or close markup.
#include "fuzz_support.h"
#include "platform/text/cp1252.h"
#include "server/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<server::Form> form = server::ParseForm(input, &error);
  FUZZ_CHECK(form.has_value() == error.empty());
  if (form) {
    const std::vector<std::pair<std::string, std::string>> fields(form->begin(), form->end());
    std::string again;
    FUZZ_CHECK(server::ParseForm(server::EncodeForm(fields), &again) == form);
  }

  const std::string name = server::PlayerName(input);
  FUZZ_CHECK(platform::text::IsUtf8(name));
  size_t characters = 0;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(byte >= 0x20 && byte != 0x7F);
    if ((byte & 0xC0) != 0x80) ++characters;
  }
  FUZZ_CHECK(characters <= server::kNameCharacters);
  FUZZ_CHECK(server::EscapeMarkup(name).find_first_of("<>\"'") == std::string::npos);

  const std::string text = server::StoredText(input);
  FUZZ_CHECK(platform::text::IsUtf8(text) && text.find('\0') == std::string::npos);
  return 0;
}
