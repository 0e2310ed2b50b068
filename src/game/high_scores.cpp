/*
 * Keeps the ten-row local table and a global table sized from config.ini, each in memory and in
 * its own data file. A file holds the rows' raw bytes followed by one XOR check byte. Load reads
 * each file into a scratch buffer, gives a table its "Empty" rows when the read fails or finds no
 * file, and then saves both tables back. An online exchange is split into PrepareExchange, Run and
 * FinishExchange, and the exchange object carries its own copies, so only Prepare and Finish touch
 * the tables.
 */
#include "game/high_scores.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/config.h"
#include "common/log.h"
#include "common/message_box.h"
#include "common/player_folders.h"
#include "platform/fs/fs.h"

namespace {

constexpr const char* kConfig = "config.ini";
// A global_items value beyond this is a broken setting, not a table anyone can fetch.
constexpr int kMaxGlobalRows = 100000;

// XOR of every byte of |count| rows; the two bytes 0x0F and 0x03 alone would give 0x0C. Any single
// flipped bit changes the result.
uint8_t CheckByte(const HighScoreRow* rows, int count) {
  uint8_t check = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(rows);
  for (size_t i = 0; i < static_cast<size_t>(count) * sizeof(HighScoreRow); ++i)
    check ^= bytes[i];
  return check;
}

// Rows are stored as they lie in memory on a little-endian machine; this is one.
static_assert(std::endian::native == std::endian::little, "score files are little-endian");

enum class ReadResult { kRead, kMissing, kBroken };

// A file counts as whole only when it holds |count| rows plus a matching check byte. The rows are
// read into a scratch vector, so |rows| is left untouched on kBroken.
ReadResult ReadTable(const std::string& file, HighScoreRow* rows, int count) {
  const std::filesystem::path path = PlayerFolders::Current().DataFile(file);
  std::error_code ec;
  // If the existence check itself fails (ec is set), the read is still tried, so an unreadable
  // path ends as kBroken rather than kMissing.
  if (!std::filesystem::exists(path, ec) && !ec) return ReadResult::kMissing;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadResult::kBroken;
  const std::streamsize size = static_cast<std::streamsize>(count) * static_cast<std::streamsize>(sizeof(HighScoreRow));
  std::vector<HighScoreRow> read(static_cast<size_t>(count));
  char check = 0;
  if (!in.read(reinterpret_cast<char*>(read.data()), size) || !in.get(check)) return ReadResult::kBroken;
  if (static_cast<uint8_t>(check) != CheckByte(read.data(), count)) return ReadResult::kBroken;
  for (HighScoreRow& row : read)
    row.name[sizeof(row.name) - 1] = '\0';  // the game relies on terminated names
  std::copy(read.begin(), read.end(), rows);
  return ReadResult::kRead;
}

bool WriteTable(const std::string& file, const HighScoreRow* rows, int count) {
  // The file image is the rows' raw bytes followed by their check byte, the layout ReadTable
  // expects.
  std::string bytes(reinterpret_cast<const char*>(rows), static_cast<size_t>(count) * sizeof(HighScoreRow));
  bytes += static_cast<char>(CheckByte(rows, count));
  const std::filesystem::path path = PlayerFolders::Current().DataFile(file);
  // A score folder named in the settings but not yet made must not cost the player the table.
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  return platform::fs::ReplaceFileAtomically(path, bytes);
}

// |reset| is the member that refills this table with default rows; it is called on |scores|
// whenever the read gives no usable table.
void LoadTable(const std::string& file, HighScoreRow* rows, int count, void (CHighScores::*reset)(),
               CHighScores* scores) {
  LogMessage("Loading highscores file: %s", file.c_str());
  const ReadResult result = ReadTable(file, rows, count);
  if (result != ReadResult::kRead) {
    // A table without a file yet (the first start) is no fault; a file the game can't use is.
    if (result == ReadResult::kBroken) LogMessage("something wrong while read highscore file: %s", file.c_str());
    LogMessage("highscores is empty now");
    (scores->*reset)();
  }
  LogMessage("Loading highscores file complete");
}

void SaveTable(const std::string& file, const HighScoreRow* rows, int count) {
  LogMessage("Writing highscores file: %s", file.c_str());
  if (!WriteTable(file, rows, count)) {
    LogMessage("something wrong while write highscore file: %s", file.c_str());
    LogMessage("highscores will be erased !");
  }
  LogMessage("Writing highscores file complete");
}

HighScoreRow DefaultRow() {
  HighScoreRow row{};
  SetRowName(row, "Empty");
  return row;
}

}  // namespace

void SetRowName(HighScoreRow& row, const char* name) {
  std::memset(row.name, 0, sizeof(row.name));
  std::strncpy(row.name, name, sizeof(row.name) - 1);
}

CHighScores::CHighScores() {
  global_count = ReadIniInt(kConfig, "highscores", "global_items");
  // A negative or oversized setting falls back to 0 rows, which leaves the global table empty and
  // its file holding only the check byte.
  if (global_count < 0 || global_count > kMaxGlobalRows) {
    LogMessage("Main: highscores global_items = %i is out of range, using 0", global_count);
    global_count = 0;
  }
  global.resize(static_cast<size_t>(global_count));
  ResetLocal();
  ResetGlobal();
}

void CHighScores::ResetLocal() {
  std::fill(std::begin(local), std::end(local), DefaultRow());
}

void CHighScores::ResetGlobal() {
  std::fill(global.begin(), global.end(), DefaultRow());
}

void CHighScores::Load() {
  LoadTable(ReadIniString(kConfig, "highscores", "local_scores_file"), local, kLocalRows, &CHighScores::ResetLocal,
            this);
  LoadTable(ReadIniString(kConfig, "highscores", "global_scores_file"), global.data(), global_count,
            &CHighScores::ResetGlobal, this);
  // Writing back at once replaces a missing or broken file with the default rows now held in
  // memory.
  Save();
}

void CHighScores::Save() {
  SaveTable(ReadIniString(kConfig, "highscores", "local_scores_file"), local, kLocalRows);
  SaveTable(ReadIniString(kConfig, "highscores", "global_scores_file"), global.data(), global_count);
}

int CHighScores::TryAdd(int score) {
  LogMessage("Main: CHighScores::TryAdd()");
  // The new score goes at the first row scoring no more than it, so a tie lands above the older
  // equal score. With 500, 400, 300 at the top, adding 400 returns 1 and pushes the old 400 down
  // to row 2.
  const auto at =
      std::find_if(std::begin(local), std::end(local), [score](const HighScoreRow& row) { return row.score <= score; });
  if (at == std::end(local)) return -1;
  // Rows from |at| onward shift down one place, and the tenth row drops off the table.
  std::copy_backward(at, std::end(local) - 1, std::end(local));
  *at = HighScoreRow{};
  at->score = score;
  return static_cast<int>(at - std::begin(local));
}

CHighScores::OnlineExchange CHighScores::PrepareExchange() const {
  OnlineExchange exchange;
  exchange.update_ = update_highscores_;
  for (int i = 0; i < kLocalRows; ++i) {
    // Names longer than an item holds are cut at 199 characters.
    std::strncpy(exchange.items_[i].name, local[i].name, sizeof(exchange.items_[i].name) - 1);
    exchange.items_[i].score = local[i].score;
  }
  // Sized to global_count so that FinishExchange can copy it row for row.
  exchange.received_.resize(static_cast<size_t>(global_count));
  exchange.script_ = ReadIniString(kConfig, "highscores", "online_scores_script");
  exchange.xml_ = ReadIniString(kConfig, "highscores", "online_scores_xml");
  return exchange;
}

void CHighScores::OnlineExchange::Run() {
  if (!update_) {
    LogMessage("Main: no online score library");
    // Without a library the run reports error 1, which ReportOnlineResult shows like any other
    // failure.
    result_ = 1;
    return;
  }
  result_ = update_(script_.c_str(), xml_.c_str(), items_, kLocalRows, static_cast<unsigned long>(received_.size()),
                    received_.data());
}

HS_RESULT CHighScores::FinishExchange(OnlineExchange& exchange) {
  // A failed exchange returns before any row changes, so the global table and both files stay as
  // they were.
  if (exchange.result_ != 0) return exchange.result_;
  // The table may not have changed size since Prepare; global_count is fixed for the process.
  assert(exchange.received_.size() == static_cast<size_t>(global_count) && "exchange from another table");
  for (int k = 0; k < global_count; ++k) {
    ITEM& item = exchange.received_[k];
    // Each received name is terminated at its last byte before copying, because SetRowName reads
    // up to a terminator.
    item.name[sizeof(item.name) - 1] = '\0';
    SetRowName(global[k], item.name);
    global[k].score = item.score;
  }
  Save();
  return 0;
}

void CHighScores::ReportOnlineResult(HS_RESULT r) {
  if (r == 0) return;
  char caption[64];
  std::snprintf(caption, sizeof(caption), "Error #%d", r);
  ShowMessageBox(caption, "Couldn't update highscores.\nPlease try again later", MessageIcon::kStop);
}

HS_RESULT CHighScores::ExchangeOnline() {
  OnlineExchange exchange = PrepareExchange();
  exchange.Run();
  return FinishExchange(exchange);
}

void CHighScores::UpdateOnline() {
  ReportOnlineResult(ExchangeOnline());
}
