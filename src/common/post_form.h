#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/http.h"

// The one form post of the problem, crash and satisfaction reports and of tell: a form to a
// script on a web server, whose address is a setting.

// Where PostForm writes its lines: the game's log in the game, standard output in tell.
using PostFormLog = std::function<void(const std::string& line)>;

// The game's PostFormLog: one line in the game's log.
void LogPostLine(const std::string& line);

// A script address taken apart: "http://" or "https://" (found anywhere in the setting, the
// first one wins), the host with its port, and the path from the first '/' after the host on.
struct ScriptAddress {
  std::string scheme;  // "http://" or "https://"
  std::string host;    // "example.org" or "127.0.0.1:8642"
  std::string path;    // starts with '/'

  std::string Url() const { return scheme + host + path; }
};
// Nothing when there is no scheme, no '/' after the host, or a host longer than 255 characters.
std::optional<ScriptAddress> ParseScriptAddress(std::string_view url);

// Posts |fields| to |url|: the values are the game's Windows-1252 text and travel as UTF-8,
// every field percent-encoded. Logs "Domain: -HOST-" and "Script: -PATH-" once the address is
// understood, "connection failed" when no answer came. True only when the server answered
// with a 2xx status; an address it cannot understand fails before any connection is tried.
bool PostForm(const platform::http::FormFields& fields, const std::string& url, const PostFormLog& log = LogPostLine,
              const platform::http::Timeouts& timeouts = {});
