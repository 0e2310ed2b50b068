/*
 * Runs the online score exchange without a window: it loads the local scores, exchanges them with
 * the server and prints either the numbered online table or the failure's code and reason.
 */
#include "app/online_update_command.h"

#include "game/high_scores.h"
#include "platform/text/cp1252.h"

namespace {

const char* Reason(HS_RESULT result) {
  switch (result) {
    case kOnlineBadAddress:
      return "config.ini [highscores] online_scores_script and online_scores_xml must be whole web addresses";
    case kOnlineNoAnswer:
      return "no answer from the score server in time";
    case kOnlineRefused:
      return "the score server refused the scores";
    case kOnlineNotATable:
      return "the score server's answer is not a score table";
    // Any result without a reason of its own is reported as a failure of the score library.
    default:
      return "the online score library failed";
  }
}

}  // namespace

int RunOnlineUpdateCommand(std::FILE* out, std::FILE* errors) {
  CHighScores& scores = *CHighScores::Instance();
  scores.Load();
  const HS_RESULT result = scores.ExchangeOnline();
  if (result != kOnlineDone) {
    // The code is printed as a number next to its reason.
    std::fprintf(errors, "Error #%d: %s (the log says more)\n", result, Reason(result));
    return 1;
  }
  // Rows are numbered from 1; names are stored in CP1252 and printed as UTF-8.
  for (int k = 0; k < scores.global_count; ++k) {
    const HighScoreRow& row = scores.global[static_cast<size_t>(k)];
    std::fprintf(out, "%d. %s %d\n", k + 1, platform::text::Cp1252ToUtf8(row.name).c_str(), row.score);
  }
  return 0;
}
