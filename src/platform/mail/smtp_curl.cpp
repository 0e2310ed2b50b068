/*
 * Sends one plain-text mail through libcurl's SMTP support. Wire builds the whole message text,
 * headers and CR LF line ends included. Send gives curl the envelope sender and the one recipient,
 * then streams that text through Read, which copies from a Reader cursor until the text runs out.
 */
#include <curl/curl.h>

#include <algorithm>
#include <ctime>

#include "platform/mail/mail.h"

namespace platform::mail {

namespace {

// The mail as it goes over the wire: headers, a blank line, the body with CR LF line ends
// (curl doubles a leading dot itself).
std::string Wire(const Message& message) {
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  // The time is broken down in UTC, so the offset written is always +0000.
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &parts);
  std::string wire = std::string("Date: ") + date + "\r\nFrom: " + message.from_name + " <" + message.from +
                     ">\r\nTo: <" + message.to + ">\r\nSubject: " + message.subject +
                     "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
                     "Content-Transfer-Encoding: 8bit\r\n\r\n";
  for (size_t i = 0; i < message.body.size(); ++i) {
    // A bare LF becomes CR LF while an existing CR LF is kept: "a\nb\r\nc" becomes "a\r\nb\r\nc".
    if (message.body[i] == '\n' && (i == 0 || message.body[i - 1] != '\r')) wire += '\r';
    wire += message.body[i];
  }
  // The last line is closed as well, so a body "hi" ends as "hi\r\n"; an empty body adds nothing.
  if (!message.body.empty() && message.body.back() != '\n') wire += "\r\n";
  return wire;
}

struct Reader {
  const std::string& text;
  size_t at = 0;
};

size_t Read(char* buffer, size_t size, size_t count, void* user) {
  auto* reader = static_cast<Reader*>(user);
  // curl asks for up to size * count bytes; once at reaches the end this returns 0, which tells
  // curl the upload is complete.
  const size_t length = std::min(size * count, reader->text.size() - reader->at);
  reader->text.copy(buffer, length, reader->at);
  reader->at += length;
  return length;
}

}  // namespace

std::string Send(const std::string& server, const Message& message) {
  CURL* curl = curl_easy_init();
  if (!curl) return "curl could not start";
  const std::string wire = Wire(message);
  // reader refers to wire, so wire must stay alive until curl_easy_perform returns.
  Reader reader{wire};
  const std::string from = "<" + message.from + ">", to = "<" + message.to + ">";
  curl_slist* recipients = curl_slist_append(nullptr, to.c_str());
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, server.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, Read);
  curl_easy_setopt(curl, CURLOPT_READDATA, &reader);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode result = curl_easy_perform(curl);
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);
  if (result == CURLE_OK) return "";
  // curl's own message when it wrote one, otherwise the generic text for the result code.
  return error[0] ? error : curl_easy_strerror(result);
}

}  // namespace platform::mail
