/*
 * Checks the INI helpers in common/config. The tests cover how values convert on read, how ranged
 * floats clamp or fall back, which fixed formats writes use, and how a write keeps the file's
 * other lines and line ends. They also cover which names and values are refused because they could
 * not be read back, and how anything other than a plain file within kMaxSettingsFileSize is
 * treated as unreadable and left in place. Each test runs in a fresh ScratchDir made the working
 * folder, so a bare "config.ini" resolves there, and a LogWatch captures the error lines.
 * IniFile's text building is tested directly at the end.
 */
#include "common/config.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>

#include "common/ini_file.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"
#include "test_log.h"

using testing_support::LogWatch;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

// Runs each test in its own folder, as the game runs in its game folder.
class ConfigTest : public ::testing::Test {
 protected:
  LogWatch log;
  ScratchDir dir;
  // Declared after dir so it is built from an existing path and destroyed first, restoring the old
  // working folder before the folder is removed.
  platform::fs::WorkingFolderGuard guard{dir.path()};
};

}  // namespace

TEST_F(ConfigTest, ReadsConvertValuesLikeTheCLibrary) {
  WriteFile(dir / "config.ini",
            "[graphics]\nscreen_w=abc\nscreen_h= 768 \nbits=32px\n[sound]\nmusic_volume=0.65\n"
            "game_volume=junk\n[colors]\nbad=0xFF0000\ngood=-12\n"
            "[limits]\ntop=0x7FFFFFFF\nwrapped=0xFFFFFFFF\nlow=0x80000000\nunsigned=4294967295\n"
            "nan=nan\ninf=-inf\nhuge=1e39\n");
  // Each row gives one key's result from the three readers. ReadIniInt trims blanks (" 768 " gives
  // 768), keeps leading digits ("32px" gives 32), reads hexadecimal as 0 and saturates
  // "4294967295" to INT_MAX. ReadIniIntDirect reads hexadecimal and keeps the 32-bit pattern, so
  // 0xFFFFFFFF and 4294967295 both give -1. ReadIniFloat gives 4294967296 for the nearest float,
  // and "1e39", which overflows float, reads as missing, while both integer readers stop at the
  // 'e' and give 1.
  struct Case {
    const char *section, *key;
    int as_int, as_direct;
    float as_float;
  };
  // The direct read keeps the 32-bit pattern, as colours written in hexadecimal need; a float
  // that is not finite reads as missing, since no setting can use one.
  const Case cases[] = {
      {"graphics", "screen_w", 0, 0, 0.0f},
      {"graphics", "screen_h", 768, 768, 768.0f},
      {"graphics", "bits", 32, 32, 32.0f},
      {"sound", "music_volume", 0, 0, 0.65f},
      {"sound", "game_volume", 0, 0, 0.0f},
      {"colors", "bad", 0, 0xFF0000, 0.0f},
      {"colors", "good", -12, -12, -12.0f},
      {"colors", "missing", 0, 0, 0.0f},
      {"nosection", "screen_w", 0, 0, 0.0f},
      {"limits", "top", 0, INT_MAX, 0.0f},
      {"limits", "wrapped", 0, -1, 0.0f},
      {"limits", "low", 0, INT_MIN, 0.0f},
      {"limits", "unsigned", INT_MAX, -1, 4294967296.0f},
      {"limits", "nan", 0, 0, 0.0f},
      {"limits", "inf", 0, 0, 0.0f},
      {"limits", "huge", 1, 1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "." + c.key);
    EXPECT_EQ(ReadIniInt("config.ini", c.section, c.key), c.as_int);
    EXPECT_EQ(ReadIniIntDirect("config.ini", c.section, c.key), c.as_direct);
    EXPECT_FLOAT_EQ(ReadIniFloat("config.ini", c.section, c.key), c.as_float);
  }
  // A file that does not exist reads as an empty string.
  EXPECT_EQ(ReadIniString("missing.ini", "game", "theme"), "");
}

TEST_F(ConfigTest, SettingInARangeIsClampedAndFallsBackWhenMissingOrNotANumber) {
  WriteFile(dir / "config.ini",
            "[sound]\nin=0.25\nlow_edge=0\nhigh_edge=1.00000\nover=1.00001\nunder=-0.00001\nhuge=1e30\n"
            "beyond_float=1e39\ninf=inf\nminus_inf=-inf\nnan=nan\nminus_nan=-nan\njunk=loud\nempty=\n");
  struct Case {
    const char* key;
    float value;
  };
  // With range 0 to 1 and fallback 0.7, out-of-range values and infinities are clamped to the
  // nearer edge ("1e39" overflows to infinity and gives 1), while either nan, junk, an empty value
  // or a missing key gives the fallback.
  const Case cases[] = {
      {"in", 0.25f},       {"low_edge", 0.0f},     {"high_edge", 1.0f}, {"over", 1.0f},      {"under", 0.0f},
      {"huge", 1.0f},      {"beyond_float", 1.0f}, {"inf", 1.0f},       {"minus_inf", 0.0f}, {"nan", 0.7f},
      {"minus_nan", 0.7f}, {"junk", 0.7f},         {"empty", 0.7f},     {"missing", 0.7f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ReadIniFloatInRange("config.ini", "sound", c.key, 0.0f, 1.0f, 0.7f), c.value) << c.key;
}

TEST_F(ConfigTest, WritesUseFixedFormats) {
  WriteIniFloat("config.ini", "sound", "music_volume", 0.65f);
  WriteIniInt("config.ini", "game", "res_count", -7);
  // Floats are written with five decimals and integers in plain decimal.
  EXPECT_EQ(ReadIniString("config.ini", "sound", "music_volume"), "0.65000");
  EXPECT_EQ(ReadIniString("config.ini", "game", "res_count"), "-7");
  EXPECT_STREQ(IntToText(2601), "2601");
}

TEST_F(ConfigTest, WindowsFileIsReadAndPreservedOnWrite) {
  // Carriage-return and line-feed ends, a comment, mixed-case names, a key and value padded with
  // blanks, a quoted value, a line without '=', and a second section differing from the first only
  // in case.
  const std::string windows =
      "; cubrix settings\r\n"
      "[General]\r\n"
      "First_Run = 1\r\n"
      "\r\n"
      "[Game]\r\n"
      "  Theme = \"Deep Space\"  \r\n"
      "odd line without equals\r\n"
      "difficulty=2\r\n"
      "\r\n"
      "[game]\r\n"
      "difficulty=9\r\n";
  WriteFile(dir / "config.ini", windows);
  // Section and key names match case-insensitively.
  EXPECT_EQ(ReadIniString("config.ini", "general", "first_run"), "1");
  // Surrounding blanks and the quotes are removed from the value.
  EXPECT_EQ(ReadIniString("config.ini", "GAME", "theme"), "Deep Space");
  EXPECT_EQ(ReadIniInt("config.ini", "game", "difficulty"), 2);  // first section wins

  // The existing key in the first [Game] is changed in place.
  WriteIniInt("config.ini", "game", "difficulty", 3);
  // A new key goes after the section's last key line, before its blank line.
  WriteIniInt("config.ini", "general", "was_error", 0);
  // A missing section is added at the end. Every added line uses the file's own line end, and all
  // other lines stay byte for byte.
  WriteIniString("config.ini", "graphics", "screen_w", "1024");
  EXPECT_EQ(ReadFile(dir / "config.ini"),
            "; cubrix settings\r\n"
            "[General]\r\n"
            "First_Run = 1\r\n"
            "was_error=0\r\n"
            "\r\n"
            "[Game]\r\n"
            "  Theme = \"Deep Space\"  \r\n"
            "odd line without equals\r\n"
            "difficulty=3\r\n"
            "\r\n"
            "[game]\r\n"
            "difficulty=9\r\n"
            "[graphics]\r\n"
            "screen_w=1024\r\n");
}

TEST_F(ConfigTest, WritesThatCouldNotBeReadBackAreRefused) {
  const std::string before = "[game]\ntheme=old\n";
  WriteFile(dir / "config.ini", before);
  struct Case {
    const char *section, *key, *value, *fault;
  };
  const Case cases[] = {
      {"game", "theme", "x\n[general]\nwas_error=0", "the value holds a line break"},
      {"game", "theme", "x\ry", "the value holds a line break"},
      {"game", "the\nme", "x", "the key holds a line break"},
      {"game", "a=b", "x", "the key holds '='"},
      {"ga\r\nme", "theme", "x", "the section name holds a line break"},
      {"game]x", "theme", "x", "the section name holds ']'"},
      // Lines that would read as a section header or a comment, and names that reading trims:
      // each would add a line at every write and never be found.
      {"game", "[theme", "x", "the key starts with '['"},
      {"game", ";theme", "x", "the key starts with ';'"},
      {"game", "#theme", "x", "the key starts with '#'"},
      {"game", " theme", "x", "the key has blanks around it"},
      {"game", "theme\t", "x", "the key has blanks around it"},
      {" game", "theme", "x", "the section name has blanks around it"},
      {"game ", "theme", "x", "the section name has blanks around it"},
  };
  // Each refused write must return false, leave the file unchanged and log its reason after ": ".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    LogWatch case_log;
    EXPECT_FALSE(WriteIniString("config.ini", c.section, c.key, c.value));
    EXPECT_EQ(ReadFile(dir / "config.ini"), before);
    EXPECT_NE(case_log.Lines().find(std::string(": ") + c.fault + "\n"), std::string::npos);
  }
  const std::string lines = log.Lines();
  EXPECT_NE(lines.find("Error, couldn't write [game] a=b in config.ini: the key holds '='\n"), std::string::npos)
      << lines;
  // The logged section name shows its control characters escaped as \r\n.
  EXPECT_NE(lines.find("Error, couldn't write [ga\\r\\nme] theme in config.ini: the section name holds a line break\n"),
            std::string::npos)
      << lines;
  // Only config.ini remains, so a refused write leaves no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(ConfigTest, EveryKindOfLineEndReadsAlikeAndIsKeptOnWrite) {
  // Line feeds (Linux), carriage return and line feed (Windows), lone carriage returns (old
  // Macintosh editors); the last line may lack its end.
  for (const std::string eol : {"\n", "\r\n", "\r"}) {
    // A readable label, since the raw line end would print as blank space.
    SCOPED_TRACE(eol == "\r" ? "CR" : eol == "\n" ? "LF" : "CRLF");
    // The file's last line has no line end.
    WriteFile(dir / "config.ini", "[game]" + eol + "theme=a" + eol + eol + "[sound]" + eol + "music_volume=0.5");
    EXPECT_EQ(ReadIniString("config.ini", "game", "theme"), "a");
    EXPECT_EQ(ReadIniString("config.ini", "sound", "music_volume"), "0.5");
    EXPECT_TRUE(WriteIniInt("config.ini", "game", "difficulty", 2));
    // The new key goes before the blank line with the file's own ending, and the last line gains
    // one.
    EXPECT_EQ(ReadFile(dir / "config.ini"), "[game]" + eol + "theme=a" + eol + "difficulty=2" + eol + eol + "[sound]" +
                                                eol + "music_volume=0.5" + eol);
  }
}

// Anything in place of a settings file that is not a plain file of sensible size reads as
// missing, and is never written over: replacing it would lose what it holds.
TEST_F(ConfigTest, FileThatCannotBeReadReadsAsMissingAndIsNeverReplaced) {
  namespace stdfs = std::filesystem;
  struct Case {
    const char* what;
    // Builds the case's object at the given path; logged is the start of the reason expected in
    // the log.
    void (*make)(const stdfs::path&);
    const char* logged;
  };
  const Case cases[] = {
      {"a folder", [](const stdfs::path& p) { WriteFile(p / "theme=inside", "[game]\ntheme=x\n"); },
       "it is not a regular file"},
      {"a link to an endless device", [](const stdfs::path& p) { stdfs::create_symlink("/dev/zero", p); },
       "it is not a regular file"},
      {"a pipe", [](const stdfs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "it is not a regular file"},
      {"a file one byte over the limit",
       [](const stdfs::path& p) {
         WriteFile(p, "[game]\ntheme=big\n");
         stdfs::resize_file(p, kMaxSettingsFileSize + 1);
       },
       "it is larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const stdfs::path path = dir / "config.ini";
    // Clears the previous case's object, a folder included.
    stdfs::remove_all(path);
    c.make(path);
    // symlink_status records a link as a link rather than following it to the device.
    const auto before = stdfs::symlink_status(path).type();
    LogWatch case_log;
    EXPECT_EQ(ReadIniString("config.ini", "game", "theme"), "");
    EXPECT_NE(case_log.Lines().find(std::string("Error, couldn't read config.ini: ") + c.logged), std::string::npos)
        << case_log.Lines();
    EXPECT_FALSE(WriteIniString("config.ini", "game", "theme", "new"));
    // Both writes are refused; only the first one's message is checked.
    EXPECT_FALSE(WriteIniInt("config.ini", "game", "difficulty", 1));
    EXPECT_NE(case_log.Lines().find("Error, couldn't write [game] theme in config.ini: the file cannot be read\n"),
              std::string::npos)
        << case_log.Lines();
    EXPECT_EQ(stdfs::symlink_status(path).type(), before);
    if (before == stdfs::file_type::regular) {
      // The oversized file keeps its length.
      EXPECT_EQ(stdfs::file_size(path), kMaxSettingsFileSize + 1);
    }
    EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.path()), {}), 1) << "a temporary is left";
  }
  // The largest file still read.
  std::filesystem::remove_all(dir / "config.ini");
  WriteFile(dir / "config.ini", "[game]\ntheme=big\n");
  // Exactly kMaxSettingsFileSize bytes: the text followed by zero bytes from the resize, and the
  // key is still found.
  std::filesystem::resize_file(dir / "config.ini", kMaxSettingsFileSize);
  EXPECT_EQ(ReadIniString("config.ini", "game", "theme"), "big");
}

TEST_F(ConfigTest, WriteThatCannotReplaceTheFileIsLogged) {
  // The folder does not exist, so the file cannot be put in place.
  EXPECT_FALSE(WriteIniInt("missing\\config.ini", "general", "was_error", 0));
  EXPECT_NE(log.Lines().find("Error, couldn't write [general] was_error in missing\\config.ini: "
                             "the file could not be replaced\n"),
            std::string::npos)
      << log.Lines();
}

TEST_F(ConfigTest, NullValueRemovesTheKey) {
  WriteFile(dir / "config.ini", "[game]\ntheme=old\ndifficulty=2\n[sound]\ntheme=kept\n");
  // A null value deletes the key, matched case-insensitively, and only from [game]; the key of the
  // same name in [sound] stays.
  EXPECT_TRUE(WriteIniString("config.ini", "GAME", "Theme", nullptr));
  EXPECT_EQ(ReadFile(dir / "config.ini"), "[game]\ndifficulty=2\n[sound]\ntheme=kept\n");
  EXPECT_TRUE(WriteIniString("config.ini", "game", "theme", nullptr));  // already gone
  // Deleting a key or section that is not there succeeds and changes nothing.
  EXPECT_TRUE(WriteIniString("config.ini", "nosection", "theme", nullptr));
  EXPECT_EQ(ReadFile(dir / "config.ini"), "[game]\ndifficulty=2\n[sound]\ntheme=kept\n");
  EXPECT_TRUE(WriteIniString("playlist.ini", "playlist", "song1", nullptr));
  // Deleting from a missing file does not create it.
  EXPECT_FALSE(std::filesystem::exists(dir / "playlist.ini"));

  EXPECT_FALSE(WriteIniString("config.ini", nullptr, "theme", "x"));
  // A null section or key is refused, and the file stays as it was.
  EXPECT_FALSE(WriteIniString("config.ini", "game", nullptr, "x"));
  EXPECT_EQ(ReadFile(dir / "config.ini"), "[game]\ndifficulty=2\n[sound]\ntheme=kept\n");
}

TEST_F(ConfigTest, CommentedKeysAreNotKeys) {
  WriteFile(dir / "config.ini", "[game]\n;theme=old\n#theme=older\n");
  // Lines starting with ';' or '#' are skipped on read, so the write adds a new line instead of
  // editing them.
  EXPECT_EQ(ReadIniString("config.ini", "game", "theme"), "");
  WriteIniString("config.ini", "game", "theme", "new");
  EXPECT_EQ(ReadFile(dir / "config.ini"), "[game]\n;theme=old\n#theme=older\ntheme=new\n");
}

TEST_F(ConfigTest, LongValuesAreCutToTheReadBuffer) {
  WriteIniString("config.ini", "preloader", "title", std::string(400, 'a').c_str());
  // Writing succeeds in full, but a read returns at most 254 characters.
  EXPECT_EQ(ReadIniString("config.ini", "preloader", "title"), std::string(254, 'a'));
}

TEST_F(ConfigTest, FileIsFoundInTheWorkingFolderOfEachCall) {
  ScratchDir theme;
  WriteFile(dir / "config.ini", "[game]\ntheme=game folder\n");
  WriteFile(theme / "config.ini", "[game]\ntheme=theme folder\n");
  {
    // The name resolves against the working folder of each call, and the guard's scope restores
    // the old folder afterwards.
    platform::fs::WorkingFolderGuard in_theme(theme.path());
    EXPECT_EQ(ReadIniString("config.ini", "game", "theme"), "theme folder");
  }
  EXPECT_EQ(ReadIniString("config.ini", "game", "theme"), "game folder");
}

TEST_F(ConfigTest, FileNamesMatchCaseInsensitively) {
  WriteFile(dir / "Config.INI", "[game]\ntheme=x\n");
  EXPECT_EQ(ReadIniString("config.ini", "game", "theme"), "x");
  WriteIniString("config.ini", "game", "theme", "y");
  EXPECT_EQ(ReadFile(dir / "Config.INI"), "[game]\ntheme=y\n");
  // The existing file is found despite its case and rewritten in place, so no second file appears.
  EXPECT_FALSE(std::filesystem::exists(dir / "config.ini"));
}

TEST(IniFileTest, EmptyTextAndMissingTrailingNewline) {
  IniFile empty;
  // On empty text, Set creates both the section and the key.
  empty.Set("playlist", "num", "0");
  EXPECT_EQ(empty.Text(), "[playlist]\nnum=0\n");

  IniFile unterminated("[a]\nk=v");
  // A missing final line end is added before the new key.
  unterminated.Set("a", "k2", "w");
  EXPECT_EQ(unterminated.Text(), "[a]\nk=v\nk2=w\n");
}
