// The configuration reader: its line rules, the value rules of each type, every key, and the
// search for the file with its failures.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/program_end.h"
#include "patimp_test_support.h"

namespace {

using patimp_test::kPidBefore;
using patimp_test::kProgram;
using patimp_test::PatimpRig;

// Reads `ini` as patimp.ini and returns the settings.
PatimpSettings Read(const std::string& ini) {
  PatimpRig rig(ini);
  Patimp run({kProgram, "x.pid"}, rig.fake.platform);
  run.ReadConfiguration();
  return run.settings;
}

TEST(PatimpConfigurationTest, LineAndValueRules) {
  using Check = std::function<bool(const PatimpSettings&)>;
  struct Row {
    const char* ini;
    Check check;
  };
  const Row rows[] = {
      // Switches: "1tTwWyY" and nothing else; "j" is off for patimp.
      {"debug=yes\r\n", [](const PatimpSettings& s) { return s.debug; }},
      {"debug=1\r\n", [](const PatimpSettings& s) { return s.debug; }},
      {"debug=t\r\n", [](const PatimpSettings& s) { return s.debug; }},
      {"debug=True\r\n", [](const PatimpSettings& s) { return s.debug; }},
      {"debug=Wahr\r\n", [](const PatimpSettings& s) { return s.debug; }},
      {"debug=w\r\n", [](const PatimpSettings& s) { return s.debug; }},
      {"debug=Y\r\n", [](const PatimpSettings& s) { return s.debug; }},
      {"debug=ja\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      {"debug=J\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      {"debug=\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      {"debug=on\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      {"deleteinfile=0\r\n", [](const PatimpSettings& s) { return !s.deleteinfile; }},
      {"deleteinfile=no\r\n", [](const PatimpSettings& s) { return !s.deleteinfile; }},
      // Keys are taken exactly: no trimming, case matters.
      {"debug = 1\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      {"debug =1\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      {"DEBUG=1\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      {"Debug=1\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      // The line is trimmed of codes 0 to 32 at both ends; comments and other lines skipped.
      {" \t debug=1 \t\r\n", [](const PatimpSettings& s) { return s.debug; }},
      {"  ;debug=1\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      {";debug=1\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      {"x;debug=1\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      {"[patimp]\r\ndebug=1\r\n", [](const PatimpSettings& s) { return s.debug; }},
      {"debug\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      {"unknownkey=1\r\ndebug=1\r\n", [](const PatimpSettings& s) { return s.debug; }},
      // The last line of a key wins.
      {"debug=1\r\ndebug=0\r\n", [](const PatimpSettings& s) { return !s.debug; }},
      // Local file: an LF alone ends a line too.
      {"debug=1\nwaitingtime=7\n",
       [](const PatimpSettings& s) { return s.debug && s.waitingtime == 7; }},
      // Texts: unchanged, a leading blank and an empty value included; only the first "=".
      {"sourcedir= /gdt/\r\n", [](const PatimpSettings& s) { return s.sourcedir == " /gdt/"; }},
      {"infilename=\r\n", [](const PatimpSettings& s) { return s.infilename.empty(); }},
      {"label3000=a=b\r\n", [](const PatimpSettings& s) { return s.label3000 == "a=b"; }},
      {"label3000=Nr.  \r\n", [](const PatimpSettings& s) { return s.label3000 == "Nr."; }},
      // A UTF-8 file reaches the settings in Windows-1252.
      {"label3101lastnameseparate=Nachname M\xC3\xBCller\r\n",
       [](const PatimpSettings& s) { return s.label3101lastnameseparate == "Nachname M\xFCller"; }},
      // Milliseconds: decimal with sign and leading blanks, "$" hexadecimal, else unchanged.
      {"waitingtime=1200\r\n", [](const PatimpSettings& s) { return s.waitingtime == 1200; }},
      {"waitingtime=$3E8\r\n", [](const PatimpSettings& s) { return s.waitingtime == 1000; }},
      {"waitingtime=$3e8\r\n", [](const PatimpSettings& s) { return s.waitingtime == 1000; }},
      {"waitingtime=+700\r\n", [](const PatimpSettings& s) { return s.waitingtime == 700; }},
      {"waitingtime=  700\r\n", [](const PatimpSettings& s) { return s.waitingtime == 700; }},
      {"waitingtime=0\r\n", [](const PatimpSettings& s) { return s.waitingtime == 0; }},
      {"waitingtime=2s\r\n", [](const PatimpSettings& s) { return s.waitingtime == 5000; }},
      {"waitingtime=\r\n", [](const PatimpSettings& s) { return s.waitingtime == 5000; }},
      {"waitingtime=$\r\n", [](const PatimpSettings& s) { return s.waitingtime == 5000; }},
      {"waitingtime=12 000\r\n", [](const PatimpSettings& s) { return s.waitingtime == 5000; }},
      {"waitingtime=2147483648\r\n", [](const PatimpSettings& s) { return s.waitingtime == 5000; }},
      {"waitingtime=2147483647\r\n",
       [](const PatimpSettings& s) { return s.waitingtime == 2147483647; }},
      // Negative pauses are ignored; a negative errorwaitingtime is taken.
      {"waitingtime=-5\r\n", [](const PatimpSettings& s) { return s.waitingtime == 5000; }},
      {"foundwaitingtime=-1\r\n",
       [](const PatimpSettings& s) { return s.foundwaitingtime == 5000; }},
      {"foundwaitingtime=0\r\n", [](const PatimpSettings& s) { return s.foundwaitingtime == 0; }},
      {"errorwaitingtime=-5\r\n", [](const PatimpSettings& s) { return s.errorwaitingtime == -5; }},
      {"errorwaitingtime=0\r\n", [](const PatimpSettings& s) { return s.errorwaitingtime == 0; }},
      {"errorwaitingtime=x\r\n",
       [](const PatimpSettings& s) { return s.errorwaitingtime == 60000; }},
      // A Ctrl+Z ends the file.
      {"debug=1\r\n\x1awaitingtime=7\r\n",
       [](const PatimpSettings& s) { return s.debug && s.waitingtime == 5000; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ini);
    EXPECT_TRUE(row.check(Read(row.ini)));
  }
}

TEST(PatimpConfigurationTest, DefaultsOfAnEmptyFile) {
  PatimpSettings s = Read("");
  EXPECT_TRUE(s.konvertCP437toANSI);
  EXPECT_TRUE(s.replaceCharsBelow32by128);
  EXPECT_EQ(s.infilename, "VIREDUZE");
  EXPECT_EQ(s.sourcedir, "");
  EXPECT_EQ(s.destdir, "");
  EXPECT_EQ(s.expectfield8000satzidentifikation, "6301,6302");
  EXPECT_EQ(s.expectfield8316gdtidsender, "ZAVA_VOD");
  EXPECT_EQ(s.expectfield8315gdtidreceiver, "Kondiskp");
  EXPECT_EQ(s.expectfield8402devicemethod, "ALLG00");
  EXPECT_EQ(s.waitingtime, 5000);
  EXPECT_EQ(s.foundwaitingtime, 5000);
  EXPECT_EQ(s.errorwaitingtime, 60000);
  EXPECT_TRUE(s.displaywaitingmessage);
  EXPECT_TRUE(s.reducescreensize);
  EXPECT_FALSE(s.debug);
  EXPECT_FALSE(s.askforconfirmation);
  EXPECT_TRUE(s.deleteinfile);
  EXPECT_EQ(s.label3000, "group/pid");
  EXPECT_TRUE(s.writeout3000pid);
  EXPECT_EQ(s.label3104_3102_3100_3101_inline, "name");
  EXPECT_FALSE(s.writeout3104titleinline);
  EXPECT_TRUE(s.writeout3102firstnameinline);
  EXPECT_FALSE(s.writeout3100nameprefixinline);
  EXPECT_TRUE(s.writeout3101lastnameinline);
  EXPECT_EQ(s.label3100nameprefixseparate, "nameprefix");
  EXPECT_EQ(s.label3101lastnameseparate, "lastname");
  EXPECT_EQ(s.label3102firstnameseparate, "lastname");
  EXPECT_EQ(s.label3104titleseparate, "title");
  EXPECT_EQ(s.label3103dob, "date of birth");
  EXPECT_TRUE(s.writeout3103dob);
  EXPECT_EQ(s.label3106zipcityinline, "zipcity");
  EXPECT_EQ(s.label3106zipseparate, "zip");
  EXPECT_EQ(s.label3106citiyseparate, "city");
  EXPECT_EQ(s.label3107address, "address");
  EXPECT_EQ(s.label3105insurednumber, "insurednumber");
  EXPECT_EQ(s.label3108insuredtype, "insuredtype");
  EXPECT_EQ(s.label3110sex, "sex");
  EXPECT_EQ(s.label3622size, "size");
  EXPECT_EQ(s.label3623weight, "weight");
  EXPECT_EQ(s.label3628mothertongue, "mothertongue");
  EXPECT_FALSE(s.writeout3106zipinline || s.writeout3106cityinline || s.writeout3106zipseparate ||
               s.writeout3106citiyseparate || s.writeout3107address ||
               s.writeout3105insurednumber || s.writeout3108insuredtype || s.writeout3110sex ||
               s.writeout3622size || s.writeout3623weight || s.writeout3628mothertongue ||
               s.writeout8402devicemethod || s.writeout8410testident ||
               s.writeout3100nameprefixseparate || s.writeout3101lastnameseparate ||
               s.writeout3102firstnameseparate || s.writeout3104titleseparate);
}

// Every one of the 57 keys, each set away from its default.
TEST(PatimpConfigurationTest, EveryKeyIsRead) {
  const std::string ini =
      "konvertCP437toANSI=0\r\n"
      "replaceCharsBelow32by128=0\r\n"
      "infilename=PATIENT\r\n"
      "sourcedir=/in/\r\n"
      "destdir=/out/\r\n"
      "expectfield8000satzidentifikation=6301\r\n"
      "expectfield8316gdtidsender=SENDER\r\n"
      "expectfield8315gdtidreceiver=RECEIVER\r\n"
      "expectfield8402devicemethod=METHOD\r\n"
      "waitingtime=11\r\n"
      "foundwaitingtime=12\r\n"
      "errorwaitingtime=13\r\n"
      "displaywaitingmessage=0\r\n"
      "reducescreensize=0\r\n"
      "debug=1\r\n"
      "askforconfirmation=1\r\n"
      "deleteinfile=0\r\n"
      "label3000=L3000\r\n"
      "writeout3000pid=0\r\n"
      "label3104_3102_3100_3101_inline=LINLINE\r\n"
      "writeout3104titleinline=1\r\n"
      "writeout3102firstnameinline=0\r\n"
      "writeout3100nameprefixinline=1\r\n"
      "writeout3101lastnameinline=0\r\n"
      "label3100nameprefixseparate=L3100\r\n"
      "writeout3100nameprefixseparate=1\r\n"
      "label3101lastnameseparate=L3101\r\n"
      "writeout3101lastnameseparate=1\r\n"
      "label3102firstnameseparate=L3102\r\n"
      "writeout3102firstnameseparate=1\r\n"
      "label3104titleseparate=L3104\r\n"
      "writeout3104titleseparate=1\r\n"
      "label3103dob=L3103\r\n"
      "writeout3103dob=0\r\n"
      "label3106zipcityinline=LZIPCITY\r\n"
      "writeout3106zipinline=1\r\n"
      "writeout3106cityinline=1\r\n"
      "label3106zipseparate=LZIP\r\n"
      "writeout3106zipseparate=1\r\n"
      "label3106citiyseparate=LCITY\r\n"
      "writeout3106citiyseparate=1\r\n"
      "label3107address=L3107\r\n"
      "writeout3107address=1\r\n"
      "label3105insurednumber=L3105\r\n"
      "writeout3105insurednumber=1\r\n"
      "label3108insuredtype=L3108\r\n"
      "writeout3108insuredtype=1\r\n"
      "label3110sex=L3110\r\n"
      "writeout3110sex=1\r\n"
      "label3622size=L3622\r\n"
      "writeout3622size=1\r\n"
      "label3623weight=L3623\r\n"
      "writeout3623weight=1\r\n"
      "label3628mothertongue=L3628\r\n"
      "writeout3628mothertongue=1\r\n"
      "writeout8402devicemethod=1\r\n"
      "writeout8410testident=1\r\n";
  PatimpSettings s = Read(ini);
  EXPECT_FALSE(s.konvertCP437toANSI);
  EXPECT_FALSE(s.replaceCharsBelow32by128);
  EXPECT_EQ(s.infilename, "PATIENT");
  EXPECT_EQ(s.sourcedir, "/in/");
  EXPECT_EQ(s.destdir, "/out/");
  EXPECT_EQ(s.expectfield8000satzidentifikation, "6301");
  EXPECT_EQ(s.expectfield8316gdtidsender, "SENDER");
  EXPECT_EQ(s.expectfield8315gdtidreceiver, "RECEIVER");
  EXPECT_EQ(s.expectfield8402devicemethod, "METHOD");
  EXPECT_EQ(s.waitingtime, 11);
  EXPECT_EQ(s.foundwaitingtime, 12);
  EXPECT_EQ(s.errorwaitingtime, 13);
  EXPECT_FALSE(s.displaywaitingmessage);
  EXPECT_FALSE(s.reducescreensize);
  EXPECT_TRUE(s.debug);
  EXPECT_TRUE(s.askforconfirmation);
  EXPECT_FALSE(s.deleteinfile);
  EXPECT_EQ(s.label3000, "L3000");
  EXPECT_FALSE(s.writeout3000pid);
  EXPECT_EQ(s.label3104_3102_3100_3101_inline, "LINLINE");
  EXPECT_TRUE(s.writeout3104titleinline);
  EXPECT_FALSE(s.writeout3102firstnameinline);
  EXPECT_TRUE(s.writeout3100nameprefixinline);
  EXPECT_FALSE(s.writeout3101lastnameinline);
  EXPECT_EQ(s.label3100nameprefixseparate, "L3100");
  EXPECT_TRUE(s.writeout3100nameprefixseparate);
  EXPECT_EQ(s.label3101lastnameseparate, "L3101");
  EXPECT_TRUE(s.writeout3101lastnameseparate);
  EXPECT_EQ(s.label3102firstnameseparate, "L3102");
  EXPECT_TRUE(s.writeout3102firstnameseparate);
  EXPECT_EQ(s.label3104titleseparate, "L3104");
  EXPECT_TRUE(s.writeout3104titleseparate);
  EXPECT_EQ(s.label3103dob, "L3103");
  EXPECT_FALSE(s.writeout3103dob);
  EXPECT_EQ(s.label3106zipcityinline, "LZIPCITY");
  EXPECT_TRUE(s.writeout3106zipinline);
  EXPECT_TRUE(s.writeout3106cityinline);
  EXPECT_EQ(s.label3106zipseparate, "LZIP");
  EXPECT_TRUE(s.writeout3106zipseparate);
  EXPECT_EQ(s.label3106citiyseparate, "LCITY");
  EXPECT_TRUE(s.writeout3106citiyseparate);
  EXPECT_EQ(s.label3107address, "L3107");
  EXPECT_TRUE(s.writeout3107address);
  EXPECT_EQ(s.label3105insurednumber, "L3105");
  EXPECT_TRUE(s.writeout3105insurednumber);
  EXPECT_EQ(s.label3108insuredtype, "L3108");
  EXPECT_TRUE(s.writeout3108insuredtype);
  EXPECT_EQ(s.label3110sex, "L3110");
  EXPECT_TRUE(s.writeout3110sex);
  EXPECT_EQ(s.label3622size, "L3622");
  EXPECT_TRUE(s.writeout3622size);
  EXPECT_EQ(s.label3623weight, "L3623");
  EXPECT_TRUE(s.writeout3623weight);
  EXPECT_EQ(s.label3628mothertongue, "L3628");
  EXPECT_TRUE(s.writeout3628mothertongue);
  EXPECT_TRUE(s.writeout8402devicemethod);
  EXPECT_TRUE(s.writeout8410testident);
}

// Which file is read, and how a missing or unreadable one ends the run.
TEST(PatimpConfigurationTest, FileSearchAndFailures) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;  // path, content
    int expected_code;                                       // 0: read, the run goes on
    const char* used_name;  // configuration file name after the search
    const char* message;    // the failure line, or nullptr
  };
  const Row rows[] = {
      {"named file",
       {"my.ini", "x.pid"},
       {{"/work/my.ini", "waitingtime=1\r\n"}},
       0,
       "my.ini",
       nullptr},
      {"named file, upper-case ending",
       {"x.pid", "MY.INI"},
       {{"/work/MY.INI", ""}},
       0,
       "MY.INI",
       nullptr},
      {"second ini wins",
       {"a.ini", "b.ini"},
       {{"/work/a.ini", ""}, {"/work/b.ini", ""}},
       0,
       "b.ini",
       nullptr},
      {"default in the current directory",
       {"x.pid"},
       {{"/work/patimp.ini", ""}},
       0,
       "patimp.ini",
       nullptr},
      {"default beside the program",
       {"x.pid"},
       {{"/opt/praxis/patimp.ini", ""}},
       0,
       "/opt/praxis/patimp.ini",
       nullptr},
      {"'.Ini' is no configuration name",
       {"x.Ini", "x.pid"},
       {{"/work/patimp.ini", ""}},
       0,
       "patimp.ini",
       nullptr},
      {"nowhere",
       {"x.pid"},
       {},
       103,
       "/opt/praxis/patimp.ini",
       "Fehler 103 beim Lesen der Konfigurationsdatei /opt/praxis/patimp.ini."},
      {"with a directory part, missing",
       {"conf/my.ini", "x.pid"},
       {{"/work/conf/other", ""}},
       2,
       "conf/my.ini",
       "Fehler 2 beim Lesen der Konfigurationsdatei conf/my.ini."},
      {"with a missing directory",
       {"nodir/my.ini", "x.pid"},
       {},
       3,
       "nodir/my.ini",
       "Fehler 3 beim Lesen der Konfigurationsdatei nodir/my.ini."},
      {"a directory of that name: no second attempt",
       {"x.pid"},
       {{"/work/patimp.ini/f", ""}},
       5,
       "patimp.ini",
       "Fehler 5 beim Lesen der Konfigurationsdatei patimp.ini."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakePlatform fake;
    fake.env.program_path = kProgram;
    fake.fs.AddDirectory("/opt/praxis");
    for (const auto& [path, content] : row.files) fake.fs.AddFile(path, content);
    std::vector<std::string> args = row.args;
    args.insert(args.begin(), kProgram);
    Patimp run(args, fake.platform);
    run.settings.errorwaitingtime = 1000;
    int code = 0;
    try {
      run.ReadConfiguration();
    } catch (const ProgramEnd& end) {
      code = end.code;
      EXPECT_TRUE(end.close_window);
    }
    EXPECT_EQ(code, row.expected_code);
    EXPECT_EQ(run.state.configuration_file_name, row.used_name);
    if (row.message != nullptr) {
      std::vector<std::string> lines = fake.terminal.Lines();
      ASSERT_GE(lines.size(), 4u);
      EXPECT_EQ(lines[0], "patimp for Windows");
      EXPECT_EQ(lines[3], row.message);
    }
  }
}

// Through the whole run: the failure ends before the .pid file is touched.
TEST(PatimpConfigurationTest, ReadErrorEndsTheRunWithoutTouchingThePidFile) {
  PatimpRig rig("waitingtime=1\r\n");
  rig.fake.fs.FailPath(FakeOp::kRead, "/work/patimp.ini", 100);
  EXPECT_EQ(rig.Run(), 100);
  EXPECT_EQ(rig.Pid(), kPidBefore);
  EXPECT_TRUE(rig.Shows({"patimp for Windows", "Version 0.3", "",
                         "Fehler 100 beim Lesen der Konfigurationsdatei patimp.ini.", "",
                         "GDT-Import abgebrochen. Frabina for Windows wird dar\xFC"
                         "ber"}));
  EXPECT_TRUE(rig.fake.terminal.closed);
}

TEST(PatimpConfigurationTest, SecondAttemptFailingGives103EvenWhenTheErrorDiffers) {
  PatimpRig rig;
  rig.fake.fs.nodes_.erase("/work/patimp.ini");
  rig.fake.fs.AddFile("/opt/praxis/patimp.ini", "");
  rig.fake.fs.FailPath(FakeOp::kOpen, "/opt/praxis/patimp.ini", 5);
  EXPECT_EQ(rig.Run(), 103);
  EXPECT_EQ(rig.Pid(), kPidBefore);
}

TEST(PatimpConfigurationTest, CloseErrorCounts) {
  PatimpRig rig("errorwaitingtime=0\r\n");
  rig.fake.fs.FailPath(FakeOp::kClose, "/work/patimp.ini", 5);
  EXPECT_EQ(rig.Run(), 5);
  // errorwaitingtime=0 was read before the error: the failure is silent.
  EXPECT_EQ(rig.fake.terminal.output, "");
  EXPECT_FALSE(rig.fake.terminal.shown);
  EXPECT_EQ(rig.Pid(), kPidBefore);
}

TEST(PatimpConfigurationTest, SettingsReadBeforeAReadErrorTakeEffect) {
  PatimpRig rig("errorwaitingtime=0\r\nwaitingtime=1\r\n");
  // The first read brings exactly the first line; the second read fails.
  rig.fake.fs.read_chunk = 20;
  rig.fake.fs.FailCall(FakeOp::kRead, 2, 100);
  EXPECT_EQ(rig.Run(), 100);
  // errorwaitingtime=0 was read before the error: the failure is silent.
  EXPECT_EQ(rig.fake.terminal.output, "");
  EXPECT_FALSE(rig.fake.terminal.shown);
  EXPECT_EQ(rig.Pid(), kPidBefore);
}

TEST(PatimpConfigurationTest, ConvertInteger) {
  struct Row {
    const char* text;
    bool ok;
    int32_t value;
  };
  const Row rows[] = {
      {"0", true, 0},
      {"00214", true, 214},
      {"-5", true, -5},
      {"+7", true, 7},
      {"  12", true, 12},
      {"$3E8", true, 1000},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"12 ", false, 0},
      {"1 2", false, 0},
      {"0x10", false, 0},
      {"$1G", false, 0},
      {"3E8", false, 0},
      {"$100000000", false, 0},
      {"\t5", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    int32_t value = 99;
    EXPECT_EQ(ConvertInteger(row.text, &value), row.ok);
    EXPECT_EQ(value, row.ok ? row.value : 99);
  }
}

}  // namespace
