// The HTTP layer against an in-process server on 127.0.0.1 that records what arrives.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <thread>

#include "platform/http/http.h"
#include "scratch_dir.h"
#include "silent_listener.h"

namespace {

using platform::http::FormFields;

TEST(HttpFormTest, EncodesEveryByteButTheUnreservedOnes) {
  struct Case {
    std::string value, encoded;
  };
  // The unreserved ranges' neighbours on both sides, the form's own separators, a line break,
  // a space and bytes of the upper half.
  const Case cases[] = {
      {"AZaz09-._~", "AZaz09-._~"}, {"@[`{/:", "%40%5B%60%7B%2F%3A"}, {"&=+%", "%26%3D%2B%25"},
      {"a b\r\nc", "a%20b%0D%0Ac"}, {"\x7F\x80\xFF", "%7F%80%FF"},    {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::http::EncodeForm({{"f", c.value}}), "f=" + c.encoded) << c.value;
  EXPECT_EQ(platform::http::EncodeForm({{"a b", "1"}, {"c", "2"}, {"d", ""}}), "a%20b=1&c=2&d=");
  EXPECT_EQ(platform::http::EncodeForm({}), "");
}

TEST(HttpFormTest, Base64UrlRoundTripsEveryByteAndRefusesOtherText) {
  struct Case {
    std::string bytes, text;
  };
  // Each length modulo three (the last group's 0, 2 and 3 characters), and the two characters
  // that differ from standard base64 at the alphabet's end.
  const Case cases[] = {{"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"\xFB\xFF", "-_8"}};
  for (const Case& c : cases) {
    EXPECT_EQ(platform::http::EncodeBase64Url(c.bytes), c.text);
    EXPECT_EQ(platform::http::DecodeBase64Url(c.text), c.bytes) << c.text;
  }
  EXPECT_EQ(platform::http::DecodeBase64Url("Zg=="), "f");  // padding as standard base64 writes it
  std::string every_byte;
  for (int b = 0; b < 256; ++b)
    every_byte += static_cast<char>(b);
  const std::string text = platform::http::EncodeBase64Url(every_byte);
  EXPECT_EQ(platform::http::EncodeForm({{"r", text}}), "r=" + text);  // nothing to escape in a form
  EXPECT_EQ(platform::http::DecodeBase64Url(text), every_byte);
  for (const char* bad : {"Z", "Zm9vZ", "Zm+v", "Zm/v", "Zm9v!", "Zg=A", "Z m9v"})
    EXPECT_EQ(platform::http::DecodeBase64Url(bad), std::nullopt) << bad;
}

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
      content_type_ = req.get_header_value("Content-Type");
      body_ = req.body;
      res.status = 201;
      res.set_content("taken", "text/plain");
    });
    server_.Get("/page", [](const httplib::Request&, httplib::Response& res) { res.set_content("<p/>", "text/html"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::string content_type_, body_;
};

TEST_F(HttpTest, PostDeliversTheBodyAsItIsWithItsContentType) {
  // Longer than curl's threshold for waiting on "100 Continue", with a NUL byte inside.
  std::string body = "x=" + std::string(5000, 'a');
  body[100] = '\0';
  const platform::http::Reply reply = platform::http::Post(Url("/form"), "application/x-www-form-urlencoded", body);
  EXPECT_EQ(reply.error, "");
  EXPECT_EQ(reply.status, 201);
  EXPECT_EQ(reply.body, "taken");
  EXPECT_TRUE(reply.ok());
  EXPECT_EQ(content_type_, "application/x-www-form-urlencoded");
  EXPECT_EQ(body_, body);
}

TEST_F(HttpTest, GetReturnsThePageAndAMissingPageIsAnAnswerThatIsNotOk) {
  platform::http::Reply reply = platform::http::Get(Url("/page"));
  EXPECT_TRUE(reply.ok());
  EXPECT_EQ(reply.body, "<p/>");
  reply = platform::http::Get(Url("/nothing"));
  EXPECT_EQ(reply.error, "");
  EXPECT_EQ(reply.status, 404);
  EXPECT_FALSE(reply.ok());
}

TEST(HttpFailureTest, NoAnswerIsAnErrorWithoutStatus) {
  testing_support::SilentListener silent;
  // Short limits: the layer's own are seconds long.
  const platform::http::Timeouts quick{std::chrono::milliseconds(300), std::chrono::milliseconds(600)};
  const std::string closed_port = [] {
    testing_support::SilentListener gone;
    return gone.url();
  }();
  for (const std::string& url : {silent.url() + "/form", closed_port + "/form", std::string("file:///etc/hostname"),
                                 std::string("http://127.0.0.1:99999/x")}) {
    const platform::http::Reply reply = platform::http::Post(url, "text/plain", "x", quick);
    EXPECT_NE(reply.error, "") << url;
    EXPECT_EQ(reply.status, 0) << url;
    EXPECT_FALSE(reply.ok()) << url;
  }
  EXPECT_EQ(silent.Accepted(), 1);
}

// An https address is spoken to in TLS, and a certificate nobody vouched for is refused: a
// report never goes to a server that only claims the address.
TEST(HttpsTest, AServerWithAnUnknownCertificateIsRefused) {
  testing_support::ScratchDir scratch;
  const std::string key = (scratch / "key.pem").string(), certificate = (scratch / "cert.pem").string();
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                           " -out " + certificate + " 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a certificate";
  httplib::SSLServer server(certificate.c_str(), key.c_str());
  bool reached = false;
  server.Get("/page", [&](const httplib::Request&, httplib::Response& res) {
    reached = true;
    res.set_content("x", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  const platform::http::Reply reply = platform::http::Get("https://127.0.0.1:" + std::to_string(port) + "/page");
  server.stop();
  thread.join();
  // Refused for its certificate, not for its scheme.
  EXPECT_NE(reply.error.find("certificate"), std::string::npos) << reply.error;
  EXPECT_EQ(reply.status, 0);
  EXPECT_FALSE(reached);
}

}  // namespace
