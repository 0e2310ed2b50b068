#include "launcher/online_scores_dialog.h"

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "common/config.h"
#include "common/log.h"
#include "game/high_scores.h"

using namespace platform::dialogs;

namespace {

namespace scores {
constexpr int kList = 1091, kUpdate = 2, kClose = 1027;
constexpr std::array kControls = {
    ControlSpec{ControlKind::kReportList, kList, {7, 7, 178, 138}},
    ControlSpec{ControlKind::kButton, kUpdate, {32, 151, 50, 14}, "Update"},
    ControlSpec{ControlKind::kDefaultButton, kClose, {118, 151, 50, 14}, "Close"},
};
constexpr DialogSpec kSpec{"online scores", 192, 172, kControls};

struct Column {
  const char* title;
  int width;  // pixels
};
constexpr std::array kColumns = {Column{"#Pos", 50}, Column{"Name", 130}, Column{"Score", 60}};
}  // namespace scores

namespace updating {
constexpr int kText = 1000;
constexpr std::array kControls = {
    ControlSpec{ControlKind::kStaticText, kText, {39, 16, 60, 8}, "Please wait..."},
};
constexpr DialogSpec kSpec{"updating scores", 128, 41, kControls};
// How often the box is repainted while the exchange runs.
constexpr auto kPumpInterval = std::chrono::milliseconds(10);
}  // namespace updating

void FillList(Dialog& dialog) {
  const CHighScores* table = CHighScores::Instance();
  dialog.ClearRows(scores::kList);
  for (int i = 0; i < table->global_count; ++i) {
    const HighScoreRow& row = table->global[i];
    dialog.AddRow(scores::kList, {std::to_string(i + 1), row.name, std::to_string(row.score)});
  }
}

// Runs the online exchange under the "Please wait..." box. The network part runs on a thread
// of its own so that the box (and the dialog under it) keep painting; the score tables are
// read before and written after it, here on the main thread. The exchange ends within the
// online client's own time-outs, and so does the box.
void RunUpdatingScoresDialog(Dialog* owner) {
  CHighScores* table = CHighScores::Instance();
  CHighScores::OnlineExchange exchange = table->PrepareExchange();
  HS_RESULT r = 0;
  {
    Dialog box(updating::kSpec, owner);
    box.SetCaption("Updating highscores");
    box.ShowModeless();
    std::atomic<bool> done = false;
    std::thread worker([&exchange, &done] {
      exchange.Run();
      done = true;
    });
    while (!done) {
      box.Pump();
      std::this_thread::sleep_for(updating::kPumpInterval);
    }
    worker.join();
    r = table->FinishExchange(exchange);
  }
  CHighScores::ReportOnlineResult(r);
}

}  // namespace

void RunOnlineScoresDialog(Dialog* owner) {
  Dialog dialog(scores::kSpec, owner);
  if (!dialog.valid()) {
    LogMessage("Launcher: no desktop to show the online scores on");
    return;
  }
  dialog.SetCaption("Global Internet Highscores");
  for (const scores::Column& column : scores::kColumns)
    dialog.AddColumn(scores::kList, column.title, column.width);
  FillList(dialog);
  bool updating = false;
  dialog.OnCommand(scores::kUpdate, [&] {
    // The box's pumping handles no input, but a second press queued before it must not start a
    // second exchange.
    if (updating) return;
    updating = true;
    dialog.Pump();
    RunUpdatingScoresDialog(&dialog);
    FillList(dialog);
    updating = false;
  });
  dialog.OnCommand(scores::kClose, [&] { dialog.End(scores::kClose); });
  dialog.RunModal();
}
