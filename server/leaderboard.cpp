/*
 * Builds the leaderboard as one HTML string: a fixed head carrying the inline style, the title in
 * coloured blocks, the all-time table, and, when a daily board is given, a two-column grid with
 * today's table beside it, then a footer. RenderTable makes each table, using Grouped for scores,
 * Utc for times and EscapeMarkup for names; nothing is read or kept between calls.
 */
#include "server/leaderboard.h"

#include <ctime>

#include "server/text.h"

namespace server {

namespace {

// The game's look: the menu's aqua light on a deep sea, titles set in blocks of the well's
// block colours, bold DejaVu Sans as in the game's own font.
constexpr const char* kStyle = R"css(
:root { --aqua: #a1ffff; --hot: #e0fff7; --sea: #40d9a6; }
* { box-sizing: border-box; }
html { background: #04101c; }
body {
  margin: 0; min-height: 100vh; color: var(--aqua);
  font: bold 16px "DejaVu Sans", Verdana, sans-serif;
  background:
    linear-gradient(90deg, rgba(64, 217, 166, 0.07) 1px, transparent 1px) 0 0 / 48px 48px,
    linear-gradient(rgba(64, 217, 166, 0.07) 1px, transparent 1px) 0 0 / 48px 48px,
    radial-gradient(ellipse at 50% -10%, #12506a 0%, #0a2536 45%, #04101c 100%);
}
main { max-width: 760px; margin: 0 auto; padding: 40px 20px 56px; }
main.with-daily { max-width: 1180px; }
.boards { display: grid; grid-template-columns: 3fr 2fr; gap: 28px; align-items: start; }
@media (max-width: 900px) { .boards { grid-template-columns: 1fr; } }
h2 { font-size: 13px; color: var(--hot); letter-spacing: 0.25em; text-transform: uppercase; margin: 0 0 10px 4px; }
h2 small { display: block; margin-top: 4px; color: var(--sea); letter-spacing: 0.1em; font-size: 11px; }
h1 { display: flex; gap: 6px; justify-content: center; margin: 0 0 10px; font-size: 34px; }
h1 span {
  width: 52px; height: 52px; display: grid; place-items: center; border-radius: 6px;
  color: #fff; text-shadow: 0 2px 2px rgba(0, 0, 0, 0.5);
  box-shadow: inset 0 4px 0 rgba(255, 255, 255, 0.45), inset 0 -5px 0 rgba(0, 0, 0, 0.35),
              0 6px 14px rgba(0, 0, 0, 0.5);
}
.b0 { background: #e02020; } .b1 { background: #20b040; } .b2 { background: #d8c000; }
.b3 { background: #2050e0; } .b4 { background: #10b8c8; } .b5 { background: #c020c0; }
.subtitle { text-align: center; color: var(--hot); letter-spacing: 0.3em; text-transform: uppercase;
            font-size: 13px; margin: 0 0 28px; text-shadow: 0 0 12px rgba(161, 255, 255, 0.6); }
.panel { background: rgba(3, 14, 24, 0.82); border-radius: 10px; padding: 8px 0;
         border-left: 3px solid var(--aqua);
         box-shadow: -4px 0 18px rgba(161, 255, 255, 0.35), 0 12px 40px rgba(0, 0, 0, 0.6); }
table { width: 100%; border-collapse: collapse; }
th { text-align: left; font-size: 12px; color: var(--sea); text-transform: uppercase;
     letter-spacing: 0.15em; padding: 10px 18px; }
td { padding: 9px 18px; border-top: 1px solid rgba(161, 255, 255, 0.08); }
tr:hover td { background: rgba(161, 255, 255, 0.06); }
td.rank { width: 64px; }
td.rank span { display: inline-grid; place-items: center; min-width: 34px; height: 26px; padding: 0 6px;
               border-radius: 4px; background: rgba(161, 255, 255, 0.12); color: var(--hot); }
tr.top1 td.rank span { background: #d8c000; color: #1a1400; }
tr.top2 td.rank span { background: #b8c8d0; color: #101820; }
tr.top3 td.rank span { background: #c87830; color: #1a0c00; }
td.name { color: #fff; overflow-wrap: anywhere; }
.verified { display: inline-grid; place-items: center; width: 20px; height: 20px; margin-left: 8px;
            border-radius: 50%; background: #20b040; color: #fff; font-size: 12px; vertical-align: 2px;
            cursor: help; box-shadow: 0 0 8px rgba(32, 176, 64, 0.7); }
td.score, th.score { text-align: right; font-variant-numeric: tabular-nums; color: var(--hot); }
td.when, th.when { text-align: right; color: var(--sea); font-size: 13px; white-space: nowrap; }
.empty { text-align: center; padding: 36px 18px; color: var(--sea); }
footer { text-align: center; font-size: 12px; color: rgba(161, 255, 255, 0.55); margin-top: 18px; }
)css";

// After the name of a row whose replay the server played to its score.
constexpr const char* kVerifiedMark =
    "<span class=\"verified\" title=\"Verified: the server replayed this game to its score\">\xE2\x9C\x94</span>";

// Formats a UTC time with strftime's |format|; the formats used here stay well under the 64
// characters of the buffer.
std::string Utc(int64_t seconds, const char* format) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[64];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

// 1234567 as "1,234,567".
std::string Grouped(int32_t score) {
  // A comma goes before each digit that has a multiple of three digits after it: for 1234567,
  // before index 1 (six left) and index 4 (three left).
  const std::string digits = std::to_string(score);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// One table of |rows|, ranked, with the time each arrived when |with_when|; |empty| when none.
std::string RenderTable(const std::vector<RankedScore>& rows, const char* id, bool with_when, const char* empty) {
  // An empty list gives only the |empty| message, with no table or header row.
  if (rows.empty()) return std::string("<p class=\"empty\">") + empty + "</p>\n";
  std::string table = std::string("<table id=\"") + id +
                      "\">\n<thead><tr><th>#</th><th>Name</th><th class=\"score\">Score</th>" +
                      (with_when ? "<th class=\"when\">When (UTC)</th>" : "") + "</tr></thead>\n<tbody>\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string rank = std::to_string(i + 1);
    // Ranks 1 to 3 get the classes top1 to top3, which give their rank badge a colour of its own
    // in the style.
    table += i < 3 ? "<tr class=\"top" + rank + "\">" : std::string("<tr>");
    // The name is escaped before it enters the markup. The verified mark shows only in a table
    // with times, so the daily table, whose heading says verified games only, carries none.
    table += "<td class=\"rank\"><span>" + rank + "</span></td><td class=\"name\">" + EscapeMarkup(rows[i].name) +
             (rows[i].verified && with_when ? kVerifiedMark : "") + "</td><td class=\"score\">" +
             Grouped(rows[i].score) + "</td>";
    // The datetime attribute holds the full ISO 8601 UTC time with a Z suffix, while the cell
    // shows the time to the minute only.
    if (with_when)
      table += "<td class=\"when\"><time datetime=\"" + Utc(rows[i].when, "%Y-%m-%dT%H:%M:%SZ") + "\">" +
               Utc(rows[i].when, "%Y-%m-%d %H:%M") + "</time></td>";
    table += "</tr>\n";
  }
  return table + "</tbody>\n</table>\n";
}

}  // namespace

// The page reloads itself every 60 seconds through its refresh meta tag; a null |daily| gives a
// single centred table.
std::string RenderLeaderboard(const std::vector<RankedScore>& rows, const DailyBoard* daily, int64_t now) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"refresh\" content=\"60\">\n<title>cubrix \xE2\x80\x94 high scores</title>\n<style>";
  page += kStyle;
  // The with-daily class widens main from 760 to 1180 pixels to hold two columns.
  page += daily ? "</style>\n</head>\n<body>\n<main class=\"with-daily\">\n<h1 aria-label=\"cubrix\">"
                : "</style>\n</head>\n<body>\n<main>\n<h1 aria-label=\"cubrix\">";
  constexpr std::string_view kTitle = "CUBRIX";
  // Letter i takes colour class b(i mod 6), so the six letters of CUBRIX get the six block colours
  // in turn.
  for (size_t i = 0; i < kTitle.size(); ++i)
    page += "<span class=\"b" + std::to_string(i % 6) + "\">" + kTitle[i] + "</span>";
  page += "</h1>\n<p class=\"subtitle\">Global high scores</p>\n";
  // With a daily board, the all-time panel becomes the first section of the boards grid: 3fr
  // beside 2fr, or one column below 900 pixels wide.
  if (daily) page += "<div class=\"boards\">\n<section>\n<h2>All time</h2>\n";
  page +=
      "<div class=\"panel\">\n" +
      RenderTable(rows, "scores", true, "No scores yet. Finish a game and send your table from the online scores.") +
      "</div>\n";
  if (daily) {
    // Indexed by game_type, which DailyChallengeOf keeps in 0 to 2.
    constexpr const char* kTypes[] = {"simple", "colour", "pentix"};
    const DailyChallenge& challenge = daily->challenge;
    // The day, the game type and the note that only verified games count sit under the heading as
    // one small line.
    page += "</section>\n<section>\n<h2>Today\xE2\x80\x99s challenge<small>" + challenge.day + " \xC2\xB7 " +
            kTypes[challenge.game_type] + " game \xC2\xB7 verified games only</small></h2>\n<div class=\"panel\">\n" +
            RenderTable(daily->rows, "daily", false, "Nobody has played today\xE2\x80\x99s game yet.") +
            "</div>\n</section>\n</div>\n";
  }
  // The footer's count is the number of all-time rows passed in, not a fixed limit; |now| is
  // printed to the minute, as in the tables.
  page += "<footer>The best " + std::to_string(rows.size()) + " \xC2\xB7 made " + Utc(now, "%Y-%m-%d %H:%M") +
          " UTC</footer>\n</main>\n</body>\n</html>\n";
  return page;
}

}  // namespace server
