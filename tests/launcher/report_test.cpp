// The reports' texts and the satisfaction marks, without dialogs.
#include "launcher/report.h"

#include <gtest/gtest.h>

#include <string>

#include "common/config.h"
#include "launcher/launcher.h"
#include "launcher/satisfaction.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"
#include "test_log.h"

namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

// Each test works in a scratch folder made the working folder, so bare names such as "config.ini"
// and "log.txt" resolve inside it; log_ catches whatever the calls log.
class ReportTest : public testing::Test {
 protected:
  testing_support::LogWatch log_;
  testing_support::ScratchDir dir_;
  // Declared after dir_, so it is built once the folder exists and is undone before the folder
  // goes.
  platform::fs::WorkingFolderGuard guard_{dir_.path()};
};

TEST_F(ReportTest, CleanFieldDropsMarkupAndLooksNoFurtherThanItsLimit) {
  struct Case {
    std::string text;
    // Counts characters read from the input, not characters kept.
    size_t limit;
    std::string cleaned;
  } cases[] = {
      {"A&B [x]", 1000, "AB x"},
      {"&[]^{|}~", 1000, ""},
      {"a=1+2%\r\nb\tc", 1000, "a=1+2%\r\nb\tc"},
      {"abcdef", 6, "abcdef"},
      {"abcdef", 5, "abcde"},
      // The limit counts the characters looked at, dropped ones included.
      {"&&abc", 3, "a"},
      {"", 1000, ""},
  };
  // Dropped characters still use up the limit: "&&abc" with 3 reads '&', '&' and 'a', and keeps
  // only "a".
  for (const Case& c : cases)
    EXPECT_EQ(CleanField(c.text, c.limit), c.cleaned) << c.text << " / " << c.limit;
}

TEST_F(ReportTest, SubjectsCarryTheTitleAndTheTypeArrivesBetweenSpaces) {
  // The title comes from the [preloader] section of config.ini in the working folder.
  WriteIniString("config.ini", "preloader", "title", "cubrix");
  EXPECT_EQ(MakeReportSubject("No sound"), "Cubrix-report :cubrix[ No sound ]");
  // CleanField drops the brackets around the type, leaving its spaces: "[ No sound ]" becomes " No
  // sound ".
  EXPECT_EQ(CleanField(MakeReportSubject("No sound"), 1000), "Cubrix-report :cubrix No sound ");
  // An empty type still yields "[  ]", which cleans to two trailing spaces.
  EXPECT_EQ(CleanField(MakeReportSubject(""), 1000), "Cubrix-report :cubrix  ");
  EXPECT_EQ(MakeSatisfactionSubject(), "Cubrix-satisfaction :cubrix");
}

TEST_F(ReportTest, ProblemReportHoldsTheLogsThatCanBeReadInOrder) {
  const std::string rule(71, '-');
  const std::string text_banner =
      rule + "\n             Text Message\t\t\t\t                      \t\t    \n" + rule + "\n";
  const auto banner = [&](const char* file) {
    return rule + "\n\t\t\t   " + file + " file\t\t\t\t\t\t\t\t\t\t\t\n" + rule + "\n";
  };
  // With no log files present the report is only the text banner and the player's text.
  EXPECT_EQ(ComposeProblemReport("It froze."), text_banner + "It froze.");
  WriteFile(dir_ / "log.txt", "first\r\nsecond\rthird\r\n");
  // Each "\r\n" becomes "\n", while a lone "\r" is kept as it is.
  EXPECT_EQ(ComposeProblemReport("x"), text_banner + "x" + banner("log.txt") + "first\nsecond\rthird\n");
  // A missing log1.txt is skipped; log2.txt still comes, last.
  WriteFile(dir_ / "log2.txt", "oldest\r\n\r\n");
  // Logs are read in the order log.txt, log1.txt, log2.txt, and a missing one is skipped without
  // leaving its banner.
  EXPECT_EQ(ComposeProblemReport(""),
            text_banner + banner("log.txt") + "first\nsecond\rthird\n" + banner("log2.txt") + "oldest\n\n");
  WriteFile(dir_ / "log1.txt", "older");
  EXPECT_EQ(ComposeProblemReport(""), text_banner + banner("log.txt") + "first\nsecond\rthird\n" + banner("log1.txt") +
                                          "older" + banner("log2.txt") + "oldest\n\n");
}

// A mark of 0 means unrated; each rated mark maps to (mark - min) / (max - min), and the average
// is taken over those alone. Example: 10 and 5 on 1..10 give 1 and 4/9, so (1 + 4/9) / 2 = 13/18.
// With nothing rated, or a range of one mark, the result is 0.5.
TEST_F(ReportTest, AverageOverRatedAspectsOnly) {
  struct Case {
    const char* items;
    float average;
  } cases[] = {
      {"min_mark=1\nmax_mark=10\nnum_items=3\nvalue1=10\nvalue2=0\nvalue3=5\n", 13.0f / 18.0f},
      {"min_mark=1\nmax_mark=10\nnum_items=3\nvalue1=0\nvalue2=0\nvalue3=0\n", 0.5f},
      {"min_mark=1\nmax_mark=10\nnum_items=2\nvalue1=1\nvalue2=0\nvalue3=10\n", 0.0f},  // value3 is past the list
      {"min_mark=1\nmax_mark=10\nnum_items=1\nvalue1=10\n", 1.0f},
      // A hand-edited mark past the range counts as its end; a range of one mark says nothing.
      {"min_mark=1\nmax_mark=10\nnum_items=2\nvalue1=25\nvalue2=-3\n", 0.5f},
      {"min_mark=5\nmax_mark=5\nnum_items=1\nvalue1=5\n", 0.5f},
      {"num_items=0\n", 0.5f},
  };
  // Each case rewrites satisfaction.ini, so no marks carry over from the case before.
  for (const Case& c : cases) {
    WriteFile(dir_ / "satisfaction.ini", std::string("[items]\n") + c.items);
    EXPECT_NEAR(AverageSatisfaction(), c.average, 1e-6f) << c.items;
  }
  // value2 is absent and reads as unrated, so this is 13/18 again, about 0.722, which truncates to
  // 72.
  WriteFile(dir_ / "satisfaction.ini", "[items]\nmin_mark=1\nmax_mark=10\nnum_items=3\nvalue1=10\nvalue3=5\n");
  EXPECT_EQ(static_cast<int>(AverageSatisfaction() * 100), 72);  // the launcher's bar
}

// Only value1..valueN for N = num_items are set to 0; value3 lies past the list and keeps its 9.
TEST_F(ReportTest, ResetClearsTheListedMarksOnly) {
  WriteFile(dir_ / "satisfaction.ini", "[items]\nnum_items=2\nvalue1=4\nvalue2=7\nvalue3=9\n");
  ResetSatisfactionMarks();
  EXPECT_EQ(ReadIniString("satisfaction.ini", "items", "value1"), "0");
  EXPECT_EQ(ReadIniString("satisfaction.ini", "items", "value2"), "0");
  EXPECT_EQ(ReadIniString("satisfaction.ini", "items", "value3"), "9");
}

TEST_F(ReportTest, LayoutReadsEveryAspectAndMarkTextShowsTheUnrated) {
  WriteFile(dir_ / "satisfaction.ini",
            "[items]\nmin_mark=1\nmax_mark=10\nna_mark=(n/a)\nnum_items=2\nitem1=Music\nvalue1=7\nitem2=Looks\n"
            "[colors]\nname_color=0xFF0000\n[other]\nscript_url=http://127.0.0.1:1/report\n");
  const SatisfactionLayout layout = LoadSatisfactionLayout();
  EXPECT_EQ(layout.items, (std::vector<std::string>{"Music", "Looks"}));
  // item2 has no value key, so its mark reads as 0.
  EXPECT_EQ(layout.marks, (std::vector<int>{7, 0}));
  EXPECT_EQ(layout.name_color, 0xFF0000u);
  EXPECT_EQ(layout.script_url, "http://127.0.0.1:1/report");
  // A rated mark is shown over max_mark; a 0 is shown as na_mark.
  EXPECT_EQ(MarkText(layout, 7), "(7/10)");
  EXPECT_EQ(MarkText(layout, 0), "(n/a)");
}

// Without the launcher the first-run settings are still settled, and the game starts.
TEST_F(ReportTest, HiddenLauncherStillSettlesTheFirstRun) {
  // show_preloader=0 hides the launcher, and first_run=1 marks this as the first start.
  WriteFile(dir_ / "config.ini",
            "[general]\nshow_preloader=0\nfirst_run=1\npreloader_first_run=1\nwas_error=1\n"
            "[sound]\nuse_default_midi_port=0\nmidi_port=fluid:2\n");
  WriteFile(dir_ / "satisfaction.ini", "[items]\nnum_items=1\nvalue1=6\n");
  // The first-run path clears preloader_first_run, returns MIDI to the default port with an empty
  // port id, and zeroes the marks.
  EXPECT_TRUE(RunLauncher());
  EXPECT_EQ(ReadIniString("config.ini", "general", "preloader_first_run"), "0");
  EXPECT_EQ(ReadIniString("config.ini", "sound", "use_default_midi_port"), "1");
  EXPECT_EQ(ReadIniString("config.ini", "sound", "midi_port"), "");
  EXPECT_EQ(ReadIniString("satisfaction.ini", "items", "value1"), "0");
  // The earlier run's mark is the dialog's to read; with no dialog it stays.
  EXPECT_EQ(ReadIniString("config.ini", "general", "was_error"), "1");
  // A later start touches neither the marks nor the MIDI choice.
  WriteIniInt("config.ini", "general", "first_run", 0);
  WriteIniInt("satisfaction.ini", "items", "value1", 6);
  WriteIniString("config.ini", "sound", "midi_port", "fluid:2");
  // With first_run at 0 the marks and the chosen MIDI port written above must survive.
  EXPECT_TRUE(RunLauncher());
  EXPECT_EQ(ReadIniString("satisfaction.ini", "items", "value1"), "6");
  EXPECT_EQ(ReadIniString("config.ini", "sound", "midi_port"), "fluid:2");
}

}  // namespace
