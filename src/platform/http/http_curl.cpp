#include <curl/curl.h>

#include <memory>

#include "platform/http/http.h"

namespace platform::http {

namespace {

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Runs the exchange set up on |curl| with the options every exchange shares; its reply.
Reply Perform(CURL* curl, const std::string& url, const Timeouts& timeouts) {
  Reply reply;
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Nothing but plain web addresses: a setting must not make the game read local files.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total.count()));
  // Signals would reach whatever thread the game runs on; curl's own resolver threads do
  // without them.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  const CURLcode result = curl_easy_perform(curl);
  if (result != CURLE_OK) {
    reply.error = error[0] ? error : curl_easy_strerror(result);
    reply.body.clear();
    return reply;
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

}  // namespace

Reply Post(const std::string& url, const std::string& content_type, std::string_view body, const Timeouts& timeouts) {
  const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return {"the network library could not start", 0, {}};
  const std::string header = "Content-Type: " + content_type;
  curl_slist* list = curl_slist_append(nullptr, header.c_str());
  // A long body (a report with its log files) would otherwise wait for a "100 Continue" that
  // not every server sends.
  if (curl_slist* more = curl_slist_append(list, "Expect:")) list = more;
  const std::unique_ptr<curl_slist, ListDeleter> headers(list);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  return Perform(curl.get(), url, timeouts);
}

Reply Get(const std::string& url, const Timeouts& timeouts) {
  const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return {"the network library could not start", 0, {}};
  return Perform(curl.get(), url, timeouts);
}

}  // namespace platform::http
