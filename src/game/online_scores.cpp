/*
 * Implements the default online score exchange. It POSTs the local rows as a form with a stored
 * client id, adding a row's replay when the player's replay shelf has that game. It then GETs the
 * table page and parses its XML into the caller's records. Both requests share one deadline taken
 * from the total time-out. Each failure writes a log line and returns one OnlineResult number.
 */
#include "game/online_scores.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include <pugixml.hpp>

#include "common/config.h"
#include "common/log.h"
#include "common/post_form.h"
#include "game/high_scores.h"
#include "game/replay_shelf.h"
#include "platform/text/cp1252.h"

namespace {

constexpr const char* kConfig = "config.ini";
constexpr size_t kClientIdLength = 32;

// Accepts 1 to 64 characters, each a letter, digit, '-' or '_'; any other stored value is replaced
// by a new id.
bool IsClientId(const std::string& id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
}

// This player's id on the server, so that sending the same table again changes nothing there.
std::string ClientId() {
  std::string id = ReadIniString(kConfig, "online", "client_id");
  if (IsClientId(id)) return id;
  // A new id is 32 lowercase hex digits from std::random_device, written back to config.ini so
  // later runs send the same one.
  constexpr char kDigits[] = "0123456789abcdef";
  std::random_device random;
  id.clear();
  for (size_t i = 0; i < kClientIdLength; ++i)
    id += kDigits[random() % 16];
  WriteIniString(kConfig, "online", "client_id", id.c_str());
  return id;
}

// The first |size| bytes of |name| up to its terminator.
std::string ItemName(const char* name, size_t size) {
  // strnlen stops at |size|, so a name that fills its array without a terminator still gives a
  // bounded string.
  return {name, strnlen(name, size)};
}

HS_RESULT FailedExchange(const char* what, const platform::http::Reply& reply) {
  // A non-empty error means the request got no answer; otherwise an answer came with a status that
  // ok() rejected.
  if (!reply.error.empty()) {
    LogMessage("Online scores: no answer to the %s: %s", what, reply.error.c_str());
    return kOnlineNoAnswer;
  }
  LogMessage("Online scores: the server refused the %s (status %ld)", what, reply.status);
  return kOnlineRefused;
}

// Reads the rows of a table page into |result|; false when |page| is not one.
bool ReadTable(const std::string& page, unsigned long result_count, ITEM* result, unsigned long& rows) {
  pugi::xml_document document;
  if (!document.load_buffer(page.data(), page.size())) return false;
  const pugi::xml_node table = document.child("highscores");
  if (!table) return false;
  rows = 0;
  for (const pugi::xml_node item : table.children("item")) {
    // Items beyond |result_count| are ignored rather than treated as an error.
    if (rows == result_count) break;
    const pugi::xml_attribute name = item.attribute("name"), score = item.attribute("score");
    // One item without both attributes rejects the whole page.
    if (!name || !score) return false;
    const std::string digits = score.value();
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The score must be whole decimal text that fits int32_t: "12a" stops early and "99999999999"
    // overflows, and either rejects the page.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return false;
    ITEM& row = result[rows++];
    row = ITEM{};
    const std::string text = platform::text::Utf8ToCp1252(name.value());
    // Names are converted to Windows-1252 and cut to 199 bytes, so the zeroed record keeps its
    // last byte as the terminator.
    std::memcpy(row.name, text.data(), std::min(text.size(), sizeof(row.name) - 1));
    row.score = value;
  }
  return true;
}

}  // namespace

HS_RESULT UpdateHighscores(const char* script, const char* xml, const ITEM* items, unsigned long item_count,
                           unsigned long result_count, ITEM* result) {
  return UpdateHighscoresWithin({}, script, xml, items, item_count, result_count, result);
}

HS_RESULT UpdateHighscoresWithin(const platform::http::Timeouts& timeouts, const char* script, const char* xml,
                                 const ITEM* items, unsigned long item_count, unsigned long result_count,
                                 ITEM* result) {
  const std::optional<ScriptAddress> submit = ParseScriptAddress(script ? script : "");
  const std::optional<ScriptAddress> table = ParseScriptAddress(xml ? xml : "");
  if (!submit || !table) {
    LogMessage("Online scores: the addresses in config.ini are not whole web addresses");
    return kOnlineBadAddress;
  }

  // The two requests share the exchange's time: the table is asked for within what the scores
  // sent left of it, so that the whole exchange (and the box the player waits at) ends in time.
  const auto deadline = std::chrono::steady_clock::now() + timeouts.total;
  platform::http::FormFields fields = {{"client", ClientId()}, {"count", std::to_string(item_count)}};
  // A row goes with the replay of its game when the player's shelf keeps it, so that the server
  // can prove the score by playing it.
  const CReplayShelf shelf = CReplayShelf::Players();
  unsigned long replays = 0;
  for (unsigned long i = 0; i < item_count; ++i) {
    // Form fields are numbered from 1, so the first item sends name1, score1 and possibly replay1.
    const std::string n = std::to_string(i + 1);
    const std::string name = ItemName(items[i].name, sizeof(items[i].name));
    fields.emplace_back("name" + n, platform::text::Cp1252ToUtf8(name));
    fields.emplace_back("score" + n, std::to_string(items[i].score));
    // The shelf looks rows up by HighScoreRow, so each item is rebuilt as one with the same name
    // and score.
    HighScoreRow row{};
    SetRowName(row, name.c_str());
    row.score = items[i].score;
    if (const std::optional<CReplay> replay = shelf.ForRow(row)) {
      fields.emplace_back("replay" + n, platform::http::EncodeBase64Url(replay->Encode()));
      ++replays;
    }
  }
  const platform::http::Reply sent = platform::http::Post(submit->Url(), platform::http::kFormContentType,
                                                          platform::http::EncodeForm(fields), timeouts);
  if (!sent.ok()) return FailedExchange("scores sent", sent);

  std::string url = table->Url();
  // The row count goes in as a query parameter: "/t.xml" becomes "/t.xml?count=100", while an
  // address that already has "?a=1" gets "&count=100".
  url += (url.find('?') == std::string::npos ? "?count=" : "&count=") + std::to_string(result_count);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left <= std::chrono::milliseconds(0)) {
    LogMessage("Online scores: no time left to ask for the table");
    return kOnlineNoAnswer;
  }
  // The table request may spend only what is left before the deadline, and connecting may take no
  // longer than that either.
  const platform::http::Reply page = platform::http::Get(url, {std::min(timeouts.connect, left), left});
  if (!page.ok()) return FailedExchange("table asked for", page);
  unsigned long rows = 0;
  if (!ReadTable(page.body, result_count, result, rows)) {
    LogMessage("Online scores: the answer from %s is not a score table", table->host.c_str());
    return kOnlineNotATable;
  }
  // Rows the server did not supply become "Empty" with score 0, the same default the local tables
  // use.
  for (unsigned long k = rows; k < result_count; ++k) {
    result[k] = ITEM{};
    std::strcpy(result[k].name, "Empty");
  }
  LogMessage("Online scores: sent %lu rows (%lu with their replay) to %s, received %lu of %lu", item_count, replays,
             submit->host.c_str(), rows, result_count);
  return kOnlineDone;
}
