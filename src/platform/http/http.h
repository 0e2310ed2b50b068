#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One HTTP exchange at a time with a web server: a form post, or fetching a page. Blocking;
// any thread may call it.
namespace platform::http {

// How long an exchange may take before it is given up: to have a connection, and in all.
struct Timeouts {
  std::chrono::milliseconds connect{5000};
  std::chrono::milliseconds total{15000};
};

struct Reply {
  // Empty when the server answered (whatever its status); otherwise why no answer came (a bad
  // address, no connection, a time-out). |status| is 0 then.
  std::string error;
  long status = 0;
  std::string body;

  // The server answered and took the request (status 2xx).
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

// POSTs |body| as |content_type| to |url| ("http://" or "https://", a host, an optional
// ":port", a path). Proxies come from the usual environment variables.
Reply Post(const std::string& url, const std::string& content_type, std::string_view body,
           const Timeouts& timeouts = {});

// GETs |url|.
Reply Get(const std::string& url, const Timeouts& timeouts = {});

using FormFields = std::vector<std::pair<std::string, std::string>>;

// |fields| as an application/x-www-form-urlencoded body: every byte but ASCII letters, digits
// and "-._~" percent-encoded, so that '&', '=', '+', '%' and line breaks in a value reach the
// server as they were. Bytes are encoded as given; the caller chooses the character set.
std::string EncodeForm(const FormFields& fields);

// |bytes| in base64url (RFC 4648's URL and file name alphabet, without padding): letters,
// digits, '-' and '_' only, which a form carries without a single escape. How binary fields
// such as a score's replay travel in a form.
std::string EncodeBase64Url(std::string_view bytes);
// The bytes of base64url |text| (padding allowed, nothing else); nullopt for anything else.
std::optional<std::string> DecodeBase64Url(std::string_view text);

inline constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

}  // namespace platform::http
