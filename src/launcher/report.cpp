/*
 * Builds and sends the launcher's report forms. Subjects join a fixed prefix with the [preloader]
 * title from config.ini. ComposeProblemReport flushes the game log, then joins a text banner, the
 * caller's text and each readable log file (under its own banner) into one body. SendReport strips
 * markup characters from every field and hands them to PostForm, whose result it returns.
 */
#include "launcher/report.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "common/config.h"
#include "common/log.h"
#include "common/player_folders.h"
#include "common/post_form.h"

namespace {

constexpr const char* kConfig = "config.ini";
const std::string kRule(71, '-');

std::string TextBanner() {
  return kRule + "\n" + std::string(13, ' ') + "Text Message" + std::string(4, '\t') + std::string(22, ' ') +
         std::string(2, '\t') + std::string(4, ' ') + "\n" + kRule + "\n";
}

std::string LogBanner(const std::string& label) {
  return kRule + "\n" + "\t\t\t   " + label + std::string(11, '\t') + "\n" + kRule + "\n";
}

// A file read as text: every CR LF pair becomes LF, a lone CR stays.
bool ReadAsText(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string raw = bytes.str();
  out.clear();
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i)
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) out += raw[i];
  return true;
}

}  // namespace

std::string CleanField(const std::string& text, size_t limit) {
  constexpr std::string_view kDropped = "&[]^{|}~";
  std::string out;
  // Characters past |limit| are cut off before any are dropped: with limit 3, "a&bc" looks at
  // "a&b" and yields "ab".
  const size_t end = std::min(limit, text.size());
  for (size_t i = 0; i < end; ++i)
    if (kDropped.find(text[i]) == std::string_view::npos) out += text[i];
  return out;
}

std::string MakeReportSubject(const std::string& problem_type) {
  return "Cubrix-report :" + ReadIniString(kConfig, "preloader", "title") + "[ " + problem_type + " ]";
}

std::string MakeSatisfactionSubject() {
  return "Cubrix-satisfaction :" + ReadIniString(kConfig, "preloader", "title");
}

std::string ComposeProblemReport(const std::string& text) {
  // What the game has logged so far belongs in the report too.
  CLog::Instance().Flush();
  std::string report = TextBanner() + text;
  std::string content;
  // |content| is shared across the files; a file that cannot be opened adds neither a banner nor
  // text.
  for (const char* file : {"log.txt", "log1.txt", "log2.txt"})
    if (ReadAsText(PlayerFolders::Current().logs() / file, content))
      report += LogBanner(std::string(file) + " file") + content;
  return report;
}

bool SendReport(const std::string& url, const std::string& subject, const std::string& email, const std::string& name,
                const std::string& message) {
  constexpr size_t kFieldLimit = 1000;
  return PostForm({{"myname", CleanField(name, kFieldLimit)},
                   {"email", CleanField(email, kFieldLimit)},
                   {"subject", CleanField(subject, kFieldLimit)},
                   {"message", CleanField(message, message.size())}},
                  url);
}
