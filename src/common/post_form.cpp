/*
 * Splits a script address into scheme, host and path, then posts form fields there as UTF-8,
 * reporting each step through the given log callback. The address is checked before any connection
 * is made.
 */
#include "common/post_form.h"

#include <algorithm>

#include "common/log.h"
#include "platform/text/cp1252.h"

namespace {

// Longer host names than this do not exist (a DNS name has at most 253 characters); a setting
// with one is mistyped.
constexpr size_t kMaxHost = 255;

}  // namespace

void LogPostLine(const std::string& line) {
  LogMessage("%s", line.c_str());
}

std::optional<ScriptAddress> ParseScriptAddress(std::string_view url) {
  ScriptAddress address;
  size_t start = std::string_view::npos;
  for (const char* scheme : {"http://", "https://"}) {
    const size_t at = url.find(scheme);
    if (at < start) {
      start = at;
      address.scheme = scheme;
    }
  }
  if (start == std::string_view::npos) return std::nullopt;
  const size_t host_start = start + address.scheme.size();
  const size_t slash = url.find('/', host_start);
  if (slash == std::string_view::npos || slash - host_start > kMaxHost) return std::nullopt;
  address.host = url.substr(host_start, slash - host_start);
  address.path = url.substr(slash);
  return address;
}

bool PostForm(const platform::http::FormFields& fields, const std::string& url, const PostFormLog& log,
              const platform::http::Timeouts& timeouts) {
  const std::optional<ScriptAddress> address = ParseScriptAddress(url);
  if (!address) return false;
  log("Domain: -" + address->host + "-");
  log("Script: -" + address->path + "-");
  platform::http::FormFields utf8;
  utf8.reserve(fields.size());
  for (const auto& [name, value] : fields)
    utf8.emplace_back(platform::text::Cp1252ToUtf8(name), platform::text::Cp1252ToUtf8(value));
  const platform::http::Reply reply = platform::http::Post(address->Url(), platform::http::kFormContentType,
                                                           platform::http::EncodeForm(utf8), timeouts);
  if (!reply.error.empty()) {
    log("connection failed");
    log("(" + reply.error + ")");
    return false;
  }
  if (!reply.ok()) {
    log("The server refused the post: " + std::to_string(reply.status) + " " + reply.body.substr(0, 200));
    return false;
  }
  return true;
}
