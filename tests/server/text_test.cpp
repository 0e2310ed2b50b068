#include <gtest/gtest.h>

#include "server/text.h"

namespace {

using server::EscapeMarkup;
using server::Form;
using server::ParseForm;
using server::PlayerName;
using server::StoredText;

TEST(ServerFormTest, ReadsFieldsAndRefusesMalformedBodies) {
  const struct {
    std::string body;
    std::optional<Form> form;
  } cases[] = {
      {"", Form{}},
      {"a=1&b=2", Form{{"a", "1"}, {"b", "2"}}},
      {"name=Ann+%26+Bob%21&x=", Form{{"name", "Ann & Bob!"}, {"x", ""}}},
      {"a=1&&b=%3d&", Form{{"a", "1"}, {"b", "="}}},  // empty pieces are skipped
      {"m=a%0D%0Ab", Form{{"m", "a\r\nb"}}},
      {"k=%e9", Form{{"k", "\xE9"}}},  // bytes as sent; text is judged later
      {"a=1&b", std::nullopt},         // no '='
      {"=1", std::nullopt},            // no name
      {"a=%4", std::nullopt},          // escape cut at the end
      {"a=%", std::nullopt},
      {"a=%zz", std::nullopt},
      {"a=1&a=2", std::nullopt},  // given twice
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<Form> form = ParseForm(c.body, &error);
    EXPECT_EQ(form, c.form) << c.body;
    EXPECT_EQ(error.empty(), form.has_value()) << c.body << ": " << error;
  }
}

TEST(ServerFormTest, EncodedFormsReadBackWhole) {
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"name1", "a&b=c+d%20 e"}, {"message", "line\r\n\x01\xFF\xE9"}, {"empty", ""}, {"ok", "-._~AZaz09"}};
  const std::string body = server::EncodeForm(fields);
  EXPECT_EQ(body.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%=&"),
            std::string::npos);
  std::string error;
  EXPECT_EQ(ParseForm(body, &error), Form(fields.begin(), fields.end())) << error;
}

TEST(ServerTextTest, NamesBecomeUtf8OnceAndAreCutAtTheGamesLength) {
  const std::string a199(199, 'a');
  const std::string e199 = [] {
    std::string s;
    for (int i = 0; i < 199; ++i)
      s += "\xC3\xA9";
    return s;
  }();
  const struct {
    std::string sent;
    std::string stored;
  } cases[] = {
      {"Ann", "Ann"},
      {"Ren\xE9\x80", "Ren\xC3\xA9\xE2\x82\xAC"},  // Windows-1252 é and euro become UTF-8
      {"Ren\xC3\xA9", "Ren\xC3\xA9"},              // already UTF-8: not converted again
      {"a\tb\nc\x7F\x01", "abc"},                  // control characters go
      {std::string("a\0b", 3), "ab"},
      {a199, a199},               // exactly the game's length
      {a199 + "b", a199},         // one past it
      {e199 + "\xC3\xA9", e199},  // counted in characters, not bytes
      {std::string(198, 'a') + "\xE2\x82\xAC" + "z", std::string(198, 'a') + "\xE2\x82\xAC"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlayerName(c.sent), c.stored) << c.sent;
  // Free text keeps its line breaks; only NUL goes.
  EXPECT_EQ(StoredText(std::string("line 1\r\nline\t2\0", 15)), "line 1\r\nline\t2");
  EXPECT_EQ(StoredText("caf\xE9"), "caf\xC3\xA9");
}

TEST(ServerTextTest, MarkupIsEscaped) {
  EXPECT_EQ(EscapeMarkup("<b>\"Tom\" & 'Jerry'</b>"), "&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt;");
  EXPECT_EQ(EscapeMarkup("&amp;"), "&amp;amp;");
  EXPECT_EQ(EscapeMarkup("plain \xC3\xA9"), "plain \xC3\xA9");
}

}  // namespace
