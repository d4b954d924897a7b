// The configuration reader: file choice, line rules, value rules, debug echo, failures.
#include "ergexp/configuration.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ergexp/ergexp.h"
#include "ergexp/ergexp_run.h"
#include "platform/fake/fake_platform.h"
#include "tests/expected_texts.h"

namespace {

// Runs the steps up to and including the reading of the configuration.
void ReadConfig(ErgexpRun& run) {
  // StartUp must come first: the reader works with the command line and the driver data of the
  // same run. Nothing is printed up to the end of the reading unless debug is on or the reading
  // fails.
  StartUp(run);
  ReadConfiguration(run.platform.fs, run.console, run.command_line, run.driver, run.settings);
}

// What the accepted values share is their first character: 1, t, w, y or j, small or capital.
// Blanks are not skipped, so " 1" is no, and a yes character further back, as in "x1", does not
// help.
TEST(ConfigurationValueTest, YesValues) {
  struct Row {
    const char* value;
    bool yes;
  } rows[] = {
      {"1", true},  {"t", true},      {"T", true},   {"w", true},   {"W", true},
      {"y", true},  {"Y", true},      {"j", true},   {"J", true},   {"true", true},
      {"ja", true}, {"wahr", true},   {"2", false},  {"0", false},  {"", false},
      {"n", false}, {"false", false}, {" 1", false}, {"on", false}, {"x1", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(YesValue(row.value), row.yes);
  }
}

// The value is cut to three characters, read as a decimal number and then limited to low..high.
// "1234" becomes 123 and is limited to 6; "0004" becomes 000, thus 0, and is raised to 1; "0123"
// becomes 012, which gives 12. Leading blanks and tabs are skipped but use up places among the
// three.
TEST(ConfigurationValueTest, IntegersFromTheFirstThreeCharacters) {
  struct Row {
    const char* value;
    // Both limits are allowed values: with 0..31, "31" stays 31 and "40" is brought down to 31.
    int16_t low, high;
    // Text that is no number does not keep its leading digits: "3ab" gives 1 and not 3. A sign
    // must stand directly before a digit, so "- 3" and "+-3" give 0.
    int expected;
  } rows[] = {
      {"3", 1, 6, 3},
      {"9", 1, 6, 6},
      {"0", 1, 6, 1},
      {"x", 1, 6, 1},
      {"", 1, 6, 1},
      {"1234", 1, 6, 6},
      {"0004", 1, 6, 1},
      {" 5", 1, 6, 5},
      {"+4", 1, 6, 4},
      {"3ab", 1, 6, 1},
      {"-5", 0, 31, 0},
      {"40", 0, 31, 31},
      {"012", 0, 31, 12},
      {"0123", 0, 31, 12},
      {"31", 0, 31, 31},
      {"- 3", 0, 31, 0},
      {"  7", 0, 31, 7},
      {"8", 0, 31, 8},
      // Where one decimal reading for all could differ: a second sign, a tab, hexadecimal.
      {"+-3", 0, 31, 0},
      {"-+3", 0, 31, 0},
      {"\t4", 0, 31, 4},
      {"$1F", 0, 31, 0},
      {"-12", -20, 31, -12},
      {"999", 0, 1000, 999},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(IntegerValue(row.value, row.low, row.high), row.expected);
  }
}

// Rows of a configuration file and a check of the settings it gives.
struct FileCase {
  // Shown by SCOPED_TRACE when an expectation fails, so it should tell the rule and not just the
  // key.
  const char* name;
  std::string content;
  // Gets the settings after the whole file has been read, so a row sees the final values and not
  // the order in which they were set.
  std::function<void(const ErgexpSettings&)> check;
};

TEST(ConfigurationReaderTest, FileCases) {
  std::string many_labels;
  // One line more than the list holds; the numbered labels show which entry was dropped.
  for (int i = 1; i <= 501; ++i) many_labels += "selectlabel=L" + std::to_string(i) + "\r\n";
  // 8 characters of key and equals sign plus 300 of value, well above the limit of 255 for a line.
  std::string long_line = "destdir=" + std::string(300, 'a') + "\r\n";

  // Each content is a complete configuration file; keys it does not name keep their defaults. The
  // bytes C3 BC in the UTF-8 row must arrive as the single byte FC, the Windows-1252 umlaut.
  std::vector<FileCase> cases = {
      {"empty file gives the defaults", "",
       [](const ErgexpSettings& s) {
         // These defaults apply whenever a key is absent, so a changed default alters the output
         // of every installation that does not set the key.
         EXPECT_FALSE(s.debug);
         EXPECT_TRUE(s.konvertANSItoCP437);
         EXPECT_EQ(s.gdtversion, "01.00");
         EXPECT_EQ(s.outfilename, "VUDIZUVO");
         EXPECT_EQ(s.field8315gdtidreceiver, "ZAVA_VOD");
         EXPECT_EQ(s.field8316gdtidsender, "Kondiskp");
         EXPECT_EQ(s.field8402devicemethod, "ALLG00");
         EXPECT_EQ(s.ldtversion, "LDT1001.00");
         // Not a slip in the test: the default of this field is the text of its own key.
         EXPECT_EQ(s.field0201receiverarztnummer, "field0201receiverarztnummer");
         EXPECT_EQ(s.writeout8410algorithm, 1);
         // Empty means that no folder has been set; the reader neither fills in one nor reports
         // it.
         EXPECT_TRUE(s.sourcedir.empty());
         EXPECT_TRUE(s.destdir.empty());
         EXPECT_TRUE(s.selectlabel.empty());
       }},
      {"blanks before and a tab after a line", "   writeout8421unit=0\t\r\nsynthesizeldt=1 \r\n",
       [](const ErgexpSettings& s) {
         // Blanks before the key are dropped, and the tab and the blank at the line ends do not
         // disturb the values 0 and 1.
         EXPECT_FALSE(s.writeout8421unit);
         EXPECT_TRUE(s.synthesizeldt);
       }},
      {"comment line with an equals sign", "  ;synthesizeldt=1\r\n",
       [](const ErgexpSettings& s) { EXPECT_FALSE(s.synthesizeldt); }},
      {"value holding an equals sign", "outfilename=A=B\r\n",
       [](const ErgexpSettings& s) { EXPECT_EQ(s.outfilename, "A=B"); }},
      {"blank before the equals sign makes another key", "synthesizeldt =1\r\ndestdir= out/\r\n",
       [](const ErgexpSettings& s) {
         // Only blanks at the start of the line are removed. The blank before the equals sign
         // stays in the key, which is then unknown, and the blank after it stays in the value.
         EXPECT_FALSE(s.synthesizeldt);
         EXPECT_EQ(s.destdir, " out/");
       }},
      {"keys compare with letter case", "Synthesizeldt=1\r\nSYNTHESIZELDT=1\r\n",
       [](const ErgexpSettings& s) { EXPECT_FALSE(s.synthesizeldt); }},
      {"value 2 is no", "writeout8410testident=2\r\n",
       [](const ErgexpSettings& s) { EXPECT_FALSE(s.writeout8410testident); }},
      {"empty value is no", "konvertANSItoCP437=\r\n",
       [](const ErgexpSettings& s) { EXPECT_FALSE(s.konvertANSItoCP437); }},
      {"last of repeated keys wins", "outfilename=EINS\r\noutfilename=ZWEI\r\n",
       [](const ErgexpSettings& s) { EXPECT_EQ(s.outfilename, "ZWEI"); }},
      {"empty text value", "field8300labor=\r\n",
       [](const ErgexpSettings& s) { EXPECT_TRUE(s.field8300labor.empty()); }},
      {"algorithm 9 gives 6", "writeout8410algorithm=9\r\n",
       [](const ErgexpSettings& s) { EXPECT_EQ(s.writeout8410algorithm, 6); }},
      {"algorithm with letters gives 1", "writeout8410algorithm=drei\r\n",
       [](const ErgexpSettings& s) { EXPECT_EQ(s.writeout8410algorithm, 1); }},
      {"algorithm read by its first three characters", "writeout8410algorithm=0005\r\n",
       [](const ErgexpSettings& s) { EXPECT_EQ(s.writeout8410algorithm, 1); }},
      {"leading zeros -5 gives 0", "pid_add_leading_zeros_up_to_n_digits=-5\r\n",
       [](const ErgexpSettings& s) { EXPECT_EQ(s.pid_add_leading_zeros_up_to_n_digits, 0); }},
      {"leading zeros 40 gives 31", "pid_add_leading_zeros_up_to_n_digits=40\r\n",
       [](const ErgexpSettings& s) { EXPECT_EQ(s.pid_add_leading_zeros_up_to_n_digits, 31); }},
      {"501 selectlabel lines keep 500", many_labels,
       [](const ErgexpSettings& s) {
         // ASSERT before front() and back(), which are undefined on an empty list. L500 at the end
         // shows that the first 500 are kept and the surplus line is dropped, instead of pushing
         // out an older one.
         ASSERT_EQ(s.selectlabel.size(), 500u);
         EXPECT_EQ(s.selectlabel.entries.front(), "L1");
         EXPECT_EQ(s.selectlabel.entries.back(), "L500");
       }},
      {"lists keep file order and empty entries",
       "recodesource=ja\r\nrecodesource=\r\n"
       "recodetarget=1\r\n",
       [](const ErgexpSettings& s) {
         // The empty entry keeps its place, so later entries do not move up. The two lists are
         // filled independently: two sources and one target are accepted here without complaint.
         ASSERT_EQ(s.recodesource.size(), 2u);
         EXPECT_EQ(s.recodesource.entries[0], "ja");
         EXPECT_EQ(s.recodesource.entries[1], "");
         ASSERT_EQ(s.recodetarget.size(), 1u);
       }},
      {"8406 and 8407 without a gdtversion line stay off", "writeout8406and8407=1\r\n",
       [](const ErgexpSettings& s) { EXPECT_FALSE(s.writeout8406and8407); }},
      {"gdtversion 02.10 before 8406 and 8407", "gdtversion=02.10\r\nwriteout8406and8407=1\r\n",
       [](const ErgexpSettings& s) {
         // The switch is judged when its own line is read, against the version known by then. With
         // 02.10 already set it goes on; with the default 01.00 it stays off, and a gdtversion
         // line further down does not turn it on afterwards, as the next row shows.
         EXPECT_EQ(s.gdtversion, "02.10");
         EXPECT_TRUE(s.writeout8406and8407);
       }},
      {"gdtversion 02.10 after 8406 and 8407", "writeout8406and8407=1\r\ngdtversion=02.10\r\n",
       [](const ErgexpSettings& s) { EXPECT_FALSE(s.writeout8406and8407); }},
      {"line ends of a Linux editor", "sourcedir=in/\ndestdir=out/\n",
       [](const ErgexpSettings& s) {
         // A bare LF ends a line just as CR LF does, and nothing of it remains in the value.
         EXPECT_EQ(s.sourcedir, "in/");
         EXPECT_EQ(s.destdir, "out/");
       }},
      {"UTF-8 file read as Windows-1252", "field0216receiverpraxisort=M\xC3\xBCnchen\n",
       [](const ErgexpSettings& s) { EXPECT_EQ(s.field0216receiverpraxisort, "M\xFCnchen"); }},
      // A path would name another file cut: the value is not used (the run is refused).
      {"long line cut to 255 characters", long_line,
       [](const ErgexpSettings& s) { EXPECT_EQ(s.destdir, ""); }},
      {"long line of a text cut to 255 characters",
       "field0203receiverarztname=" + std::string(300, 'a') + "\r\n",
       [](const ErgexpSettings& s) {
         // The limit applies to the whole line, key included: "field0203receiverarztname=" takes
         // 26 characters, which leaves 229 of the 300 letters. Unlike a path, a shortened text is
         // still used.
         EXPECT_EQ(s.field0203receiverarztname, std::string(255 - 26, 'a'));
       }},
      {"unknown keys and section headers are ignored", "[ergexp]\r\nfoo=bar\r\noutfilename=X\r\n",
       [](const ErgexpSettings& s) { EXPECT_EQ(s.outfilename, "X"); }},
      {"all pid switches",
       "pid_delete_leading_trailing_spaces=0\r\n"
       "pid_if_pid_has_interspersed_spaces_then_reset_to_zero=1\r\n"
       "pid_if_pid_has_interspersed_chars_below_32_then_reset_to_zero=1\r\n"
       "pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero=1\r\n"
       "pid_if_pid_has_interspersed_nondigits_then_reset_to_zero=1\r\n"
       "pid_if_pid_exceeds_10_digits_reset_to_zero=1\r\n"
       "pid_delete_interspersed_spaces=1\r\npid_delete_any_chars_below_32=1\r\n"
       "pid_delete_any_chars_above_126=1\r\npid_delete_any_non_digits=1\r\n"
       "pid_strip_all_leading_zeros=1\r\ntransferpidevenforldt=1\r\n",
       [](const ErgexpSettings& s) {
         // The only switch in this row written as 0; the eleven others are written as 1.
         EXPECT_FALSE(s.pid_delete_leading_trailing_spaces);
         EXPECT_TRUE(s.pid_if_pid_has_interspersed_spaces_then_reset_to_zero);
         EXPECT_TRUE(s.pid_if_pid_has_interspersed_chars_below_32_then_reset_to_zero);
         EXPECT_TRUE(s.pid_if_pid_has_interspersed_chars_above_126_then_reset_to_zero);
         EXPECT_TRUE(s.pid_if_pid_has_interspersed_nondigits_then_reset_to_zero);
         EXPECT_TRUE(s.pid_if_pid_exceeds_10_digits_reset_to_zero);
         EXPECT_TRUE(s.pid_delete_interspersed_spaces);
         EXPECT_TRUE(s.pid_delete_any_chars_below_32);
         EXPECT_TRUE(s.pid_delete_any_chars_above_126);
         EXPECT_TRUE(s.pid_delete_any_non_digits);
         EXPECT_TRUE(s.pid_strip_all_leading_zeros);
         EXPECT_TRUE(s.transferpidevenforldt);
       }},
      {"every LDT header text",
       "ldtversion=LDT1014.01\r\nfield0201receiverarztnummer=1\r\n"
       "field0203receiverarztname=2\r\n"
       "field0205receiverpraxisadressestrasse=3\r\n"
       "field0215receiverpraxisadresseplz=4\r\n"
       "field0216receiverpraxisort=5\r\nfield8300labor=6\r\n"
       "field8320laborname=7\r\nfield8321laboradressestrasse=8\r\n"
       "field8322laboradresseplz=9\r\nfield8323laboradresseort=10\r\n"
       "field0101kbvpruefnummer=11\r\n"
       "field9106verwendeterzeichensatz=12\r\n"
       "field8312kundenarztnummer=13\r\n",
       [](const ErgexpSettings& s) {
         // Each field gets a different number, so a value stored under a neighbouring key is
         // noticed at once. A new header key should get a number not yet used here.
         EXPECT_EQ(s.ldtversion, "LDT1014.01");
         EXPECT_EQ(s.field0201receiverarztnummer, "1");
         EXPECT_EQ(s.field0203receiverarztname, "2");
         EXPECT_EQ(s.field0205receiverpraxisadressestrasse, "3");
         EXPECT_EQ(s.field0215receiverpraxisadresseplz, "4");
         EXPECT_EQ(s.field0216receiverpraxisort, "5");
         EXPECT_EQ(s.field8300labor, "6");
         EXPECT_EQ(s.field8320laborname, "7");
         EXPECT_EQ(s.field8321laboradressestrasse, "8");
         EXPECT_EQ(s.field8322laboradresseplz, "9");
         EXPECT_EQ(s.field8323laboradresseort, "10");
         EXPECT_EQ(s.field0101kbvpruefnummer, "11");
         EXPECT_EQ(s.field9106verwendeterzeichensatz, "12");
         EXPECT_EQ(s.field8312kundenarztnummer, "13");
       }},
      {"switches of the results",
       "writeout6227languageversion=0\r\nwriteout8432and8439=0\r\n"
       "replaceMissingUnitWithkAfor8421=0\r\n"
       "writeout8490languageversion=0\r\nwriteout8432and8433=0\r\n"
       "replaceCharsBelow32by254=0\r\nfield8402devicemethod=HADS01\r\n"
       "field8315gdtidreceiver=PRAX\r\nfield8316gdtidsender=FRAB\r\n",
       [](const ErgexpSettings& s) {
         // The six switches are all turned off; the three identifiers after them replace the
         // defaults ALLG00, ZAVA_VOD and Kondiskp.
         EXPECT_FALSE(s.writeout6227languageversion);
         EXPECT_FALSE(s.writeout8432and8439);
         EXPECT_FALSE(s.replaceMissingUnitWithkAfor8421);
         EXPECT_FALSE(s.writeout8490languageversion);
         EXPECT_FALSE(s.writeout8432and8433);
         EXPECT_FALSE(s.replaceCharsBelow32by254);
         EXPECT_EQ(s.field8402devicemethod, "HADS01");
         EXPECT_EQ(s.field8315gdtidreceiver, "PRAX");
         EXPECT_EQ(s.field8316gdtidsender, "FRAB");
       }},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the run, which works on fake.platform, so that it is destroyed after it.
    FakePlatform fake;
    fake.fs.AddFile("/work/ergexp.ini", c.content);
    // The program lies in /opt/praxis while the file is in /work: it is found in the current
    // directory, without the fallback to the program's folder.
    ErgexpRun run({"/opt/praxis/ergexp", "x.frb"}, fake.platform);
    ReadConfig(run);
    c.check(run.settings);
    // Unknown keys, numbers out of range, a full list and lines that are too long pass without a
    // message at this stage.
    EXPECT_TRUE(fake.terminal.output.empty());
  }
}

// A name ending in .ini or .INI may be the first or second argument, and the last one counts;
// otherwise it is ergexp.ini. The name is tried as given, and if it has no directory and the file
// is missing, once more in the program's folder.
TEST(ConfigurationReaderTest, FileChoice) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    // Only these files exist. Each holds its own outfilename, which acts as a mark of the file
    // that was really read.
    std::vector<std::pair<std::string, std::string>> files;
    // The name after the search: unchanged if the first attempt worked, with the program's folder
    // in front if the second did.
    const char* chosen;
    const char* outfilename;
  } rows[] = {
      {"default name in the current directory",
       {"x.frb"},
       {{"/work/ergexp.ini", "outfilename=CWD\r\n"},
        {"/opt/praxis/ergexp.ini", "outfilename=PROG\r\n"}},
       "ergexp.ini",
       "CWD"},
      {"default name in the program's directory",
       {"x.frb"},
       {{"/opt/praxis/ergexp.ini", "outfilename=PROG\r\n"}},
       "/opt/praxis/ergexp.ini",
       "PROG"},
      {"named first",
       {"praxis.ini", "x.frb"},
       {{"/work/praxis.ini", "outfilename=P\r\n"}},
       "praxis.ini",
       "P"},
      {"named second",
       {"x.frb", "PRAXIS.INI"},
       {{"/work/PRAXIS.INI", "outfilename=Q\r\n"}},
       "PRAXIS.INI",
       "Q"},
      {"second of two names wins",
       {"a.ini", "b.ini"},
       {{"/work/a.ini", "outfilename=A\r\n"}, {"/work/b.ini", "outfilename=B\r\n"}},
       "b.ini",
       "B"},
      {"mixed-case extension is no configuration name",
       {"x.Ini", "x.frb"},
       {{"/work/ergexp.ini", "outfilename=D\r\n"}},
       "ergexp.ini",
       "D"},
      {"name without directory found in the program's directory",
       {"praxis.ini", "x.frb"},
       {{"/opt/praxis/praxis.ini", "outfilename=R\r\n"}},
       "/opt/praxis/praxis.ini",
       "R"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakePlatform fake;
    for (const auto& [path, content] : row.files) fake.fs.AddFile(path, content);
    // The program's path goes first, because the folder for the second attempt is taken from it.
    std::vector<std::string> args = {"/opt/praxis/ergexp"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    ErgexpRun run(args, fake.platform);
    ReadConfig(run);
    // Name and content are both checked: the name alone could be right while the settings came
    // from another file.
    EXPECT_EQ(run.driver.configfilename.view(), row.chosen);
    EXPECT_EQ(run.settings.outfilename.view(), row.outfilename);
  }
}

// Only error 2, file not found, on a name without directory leads to a second attempt. Other
// errors end the program at once, with the error number as exit code.
TEST(ConfigurationReaderTest, Failures) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    // The first row creates the empty folder /opt/praxis so that the second attempt ends with 2, a
    // missing file, and not with 3, a missing path. Its message names the path tried last.
    std::function<void(FakeFileSystem&)> setup;
    int code;
    const char* message;
  } rows[] = {
      {"no configuration anywhere",
       {"x.frb"},
       [](FakeFileSystem& fs) { fs.AddDirectory("/opt/praxis"); },
       2,
       "Fehler 2 beim Lesen der Konfigurationsdatei /opt/praxis/ergexp.ini."},
      {"directory of the name is missing: no second attempt",
       {"missing/praxis.ini", "x.frb"},
       [](FakeFileSystem& fs) { fs.AddFile("/opt/praxis/missing/praxis.ini", ""); },
       3,
       "Fehler 3 beim Lesen der Konfigurationsdatei missing/praxis.ini."},
      {"name with a directory that exists, file missing",
       {"/etc/praxis.ini", "x.frb"},
       [](FakeFileSystem& fs) { fs.AddDirectory("/etc"); },
       2,
       "Fehler 2 beim Lesen der Konfigurationsdatei /etc/praxis.ini."},
      {"open denied: no second attempt",
       {"x.frb"},
       [](FakeFileSystem& fs) {
         // Both files exist, and the one in the program's folder could be read. Exit code 5 with
         // the plain name ergexp.ini in the message thus shows that a refused file is not silently
         // replaced by another one.
         fs.AddFile("/work/ergexp.ini", "");
         fs.AddFile("/opt/praxis/ergexp.ini", "");
         fs.FailPath(FakeOp::kOpen, "/work/ergexp.ini", 5);
       },
       5,
       "Fehler 5 beim Lesen der Konfigurationsdatei ergexp.ini."},
      {"read failure",
       {"x.frb"},
       [](FakeFileSystem& fs) {
         // Opening succeeds and only the read fails, so a file that is present but unreadable is
         // not taken for an empty one, which would give the defaults.
         fs.AddFile("/work/ergexp.ini", "outfilename=X\r\n");
         fs.FailPath(FakeOp::kRead, "/work/ergexp.ini", 100);
       },
       100,
       "Fehler 100 beim Lesen der Konfigurationsdatei ergexp.ini."},
      {"close failure",
       {"x.frb"},
       [](FakeFileSystem& fs) {
         // The line itself could be read, but an error on closing still counts as a failed reading
         // and ends the program.
         fs.AddFile("/work/ergexp.ini", "outfilename=X\r\n");
         fs.FailPath(FakeOp::kClose, "/work/ergexp.ini", 5);
       },
       5,
       "Fehler 5 beim Lesen der Konfigurationsdatei ergexp.ini."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakePlatform fake;
    row.setup(fake.fs);
    std::vector<std::string> args = {"/opt/praxis/ergexp"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    // The whole program runs here, not just ReadConfig, because the exit code and the closing
    // message belong to the abort.
    EXPECT_EQ(RunErgexp(args, fake.platform), row.code);
    // The complete console: heading, empty line, the one message and the abort line. Any
    // additional output makes the comparison fail.
    std::vector<std::string> expected = {"ergexp for Windows", "Version 1.8 (GDT/LDT-Export)", "",
                                         row.message, "Programm abgebrochen."};
    EXPECT_EQ(fake.terminal.Lines(), expected);
  }
}

// The console lines after the configuration has been read with `content`, without those of the
// debug announcement.
std::vector<std::string> EchoedLines(const std::string& content, std::vector<std::string> args) {
  // Built on its own platform for each call, so lines of an earlier call cannot mix with these.
  FakePlatform fake;
  fake.fs.AddFile("/work/ergexp.ini", content);
  // `args` is passed by value, so putting the program's path in front does not touch the caller's
  // list.
  args.insert(args.begin(), "/opt/praxis/ergexp");
  // Keys are queued in advance for pauses in the debug output, as there is nobody to press one
  // during a test.
  fake.terminal.QueueKeys("xxxx");
  ErgexpRun run(args, fake.platform);
  ReadConfig(run);
  std::vector<std::string> lines = fake.terminal.Lines();
  std::vector<std::string> echoed;
  for (const std::string& line : lines) {
    // The file has "debug=1", the echo "debug = 1": the blanks around the equals sign mark an
    // echoed line. A value containing " = " in other output would be caught too, so the contents
    // used here should avoid it.
    if (line.find(" = ") != std::string::npos) echoed.push_back(line);
  }
  return echoed;
}

TEST(ConfigurationReaderTest, DebugLinesEchoLinesWhileDebugIsOn) {
  // Line by line: outfilename=A comes before debug and is silent; debug=1 takes effect before the
  // echo and therefore shows itself; the unknown foo is echoed, the comment is not; debug=0 is
  // applied first as well and thus no longer appears, nor does baz after it.
  std::vector<std::string> expected = {"debug = 1", "foo = bar", "outfilename = X"};
  EXPECT_EQ(EchoedLines("outfilename=A\r\ndebug=1\r\nfoo=bar\r\n; note=1\r\noutfilename=X\r\n"
                        "debug=0\r\nbaz=1\r\n",
                        {"x.frb"}),
            expected);
}

TEST(ConfigurationReaderTest, DebugFromTheCommandLineCannotBeSwitchedOff) {
  // With /debug on the command line, debug=0 has no effect: the line itself is echoed, and so are
  // those after it. In the test before, the same line silenced itself.
  std::vector<std::string> expected = {"debug = 0", "debug_pause = 0", "outfilename = X"};
  EXPECT_EQ(EchoedLines("debug=0\r\ndebug_pause=0\r\noutfilename=X\r\n", {"x.frb", "/debug"}),
            expected);
}

TEST(ConfigurationReaderTest, DebugFromTheFileIsAnnouncedOnce) {
  FakePlatform fake;
  // Debug goes on, off and on again. The announcement belongs to the first time only, while the
  // echo follows each change.
  fake.fs.AddFile("/work/ergexp.ini", "debug=1\r\ndebug=0\r\ndebug=y\r\n");
  ErgexpRun run({"/opt/praxis/ergexp", "x.frb"}, fake.platform);
  ReadConfig(run);
  // Compared character by character, so the spelling of the announcement has to match the
  // program's text exactly, and both empty lines count.
  std::vector<std::string> expected = {
      "ergexp for Windows",
      "Version 1.8 (GDT/LDT-Export)",
      "",
      "",
      "Debug output activated from config file paramter debug=true...",
      "Information used before config file was read:",
  };
  // The state before the file was read: debug_pause is FALSE, progdir keeps its closing slash, and
  // progext is empty because the program's name has no extension. The count of 1 leaves out
  // parameter 0, the program itself.
  const std::vector<std::string> block = expected_texts::DebugInformationLines(
      {{"debug_pause", "FALSE"},
       {"configfile", "ergexp.ini"},
       {"prog", "/opt/praxis/ergexp"},
       {"progdir", "/opt/praxis/"},
       {"progname", "ergexp"},
       {"progext", ""}},
      {"Command line paramcount:   1", "Command line parameter(0): /opt/praxis/ergexp",
       "Command line parameter(1): x.frb"});
  // The information block comes before the echo of the very line that turned debug on. The middle
  // line, debug=0, is missing from the echo.
  expected.insert(expected.end(), block.begin(), block.end());
  expected.insert(expected.end(), {"debug = 1", "debug = y"});
  EXPECT_EQ(fake.terminal.Lines(), expected);
  // Turning debug on also enlarges the console buffer, here to 127 columns and 512 rows.
  EXPECT_EQ(fake.terminal.buffer_columns, 127);
  EXPECT_EQ(fake.terminal.buffer_rows, 512);
  // The last line, debug=y, decides. Debug from the file leaves the pause off, so this test needs
  // no queued keys.
  EXPECT_TRUE(run.settings.debug);
  EXPECT_FALSE(run.settings.debug_pause);
}

}  // namespace
