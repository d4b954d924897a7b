// The configuration reader: its line rules, the value rules of each type, every key, and the
// search for the file with its failures.
#include "patimp/configuration.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "base/number_text.h"
#include "common/program_end.h"
#include "patimp_test_support.h"

namespace {

using patimp_test::kPidBefore;
using patimp_test::kProgram;
using patimp_test::PatimpParts;
using patimp_test::PatimpRig;

// Reads `ini` as patimp.ini and returns the settings.
PatimpSettings Read(const std::string& ini) {
  // The rig places `ini` as /work/patimp.ini. The arguments below name no .ini, so the search
  // falls back to that default name. Both rig and run are built anew on each call, so one row's
  // settings cannot leak into the next.
  PatimpRig rig(ini);
  PatimpParts run({kProgram, "x.pid"}, rig.fake.platform);
  // A failure leaves this call as a ProgramEnd exception, which nothing here catches: a row whose
  // file cannot be read fails its test instead of handing back half-read settings.
  ReadConfiguration(run.settings, run.state, run.platform, run.console);
  return run.settings;
}

// Each row starts from the defaults, so a check for the default (debug off, waitingtime 5000)
// means the line was skipped or its value refused. An unlisted switch value is different: it turns
// the switch off. debug cannot show that, being off by default, so the two deleteinfile rows do,
// as deleteinfile starts on.
TEST(PatimpConfigurationTest, LineAndValueRules) {
  using Check = std::function<bool(const PatimpSettings&)>;
  struct Row {
    const char* ini;
    // A predicate instead of a member and a value, so one row can look at settings of different
    // types or at two at once, as the LF and Ctrl+Z rows do with debug and waitingtime.
    Check check;
  };
  // Only the first character of a switch value counts: "True" and "Wahr" are on, "on" is off.
  // Trimming works on the line, not on the value: in "sourcedir= /gdt/" the blank stands inside
  // the line and stays, while the blanks after "Nr." are at the line's end and go. $3E8 is 3*256 +
  // 14*16 + 8 = 1000. 2147483648 is one more than an int32_t holds, so 5000 stays.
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
    // The ini text itself labels a failure, since the rows have no names.
    SCOPED_TRACE(row.ini);
    EXPECT_TRUE(row.check(Read(row.ini)));
  }
}

// Every one of the 59 keys: its member, its default, and a value away from it.
struct TextKey {
  const char* key;
  // A pointer to member lets one table both write the ini lines and check the results, so a new
  // key needs one row here and no new test code.
  ShortString PatimpSettings::*member;
  const char* default_value;
  const char* other;
};
// `other` has to be a value the reader accepts. A negative one would not do for waitingtime or
// foundwaitingtime, because it is ignored and the default would stay.
struct TimeKey {
  const char* key;
  int32_t PatimpSettings::*member;
  int32_t default_value;
  int32_t other;
};
// There is no `other` field because a switch has just one value away from its default; the tests
// derive it by negation.
struct SwitchKey {
  const char* key;
  bool PatimpSettings::*member;
  bool default_value;  // the other value is written as "1" or "0"
};
using S = PatimpSettings;
// The `other` texts differ from one another, so a key that is stored in the wrong member shows up
// as a mismatch. They also have no blanks at their ends, which line trimming would remove. The key
// strings are matched letter for letter, so names such as label3106citiyseparate must stay exactly
// as written.
const TextKey kTextKeys[] = {
    {"infilename", &S::infilename, "VIREDUZE", "PATIENT"},
    {"sourcedir", &S::sourcedir, "", "/in/"},
    {"destdir", &S::destdir, "", "/out/"},
    {"expectfield8000satzidentifikation", &S::expectfield8000satzidentifikation, "6301,6302",
     "6301"},
    {"expectfield8316gdtidsender", &S::expectfield8316gdtidsender, "ZAVA_VOD", "SENDER"},
    {"expectfield8315gdtidreceiver", &S::expectfield8315gdtidreceiver, "Kondiskp", "RECEIVER"},
    {"expectfield8402devicemethod", &S::expectfield8402devicemethod, "ALLG00", "METHOD"},
    {"label3000", &S::label3000, "group/pid", "L3000"},
    {"label3104_3102_3100_3101_inline", &S::label3104_3102_3100_3101_inline, "name", "LINLINE"},
    {"label3100nameprefixseparate", &S::label3100nameprefixseparate, "nameprefix", "L3100"},
    {"label3101lastnameseparate", &S::label3101lastnameseparate, "lastname", "L3101"},
    {"label3102firstnameseparate", &S::label3102firstnameseparate, "lastname", "L3102"},
    {"label3104titleseparate", &S::label3104titleseparate, "title", "L3104"},
    {"label3103dob", &S::label3103dob, "date of birth", "L3103"},
    {"label3106zipcityinline", &S::label3106zipcityinline, "zipcity", "LZIPCITY"},
    {"label3106zipseparate", &S::label3106zipseparate, "zip", "LZIP"},
    {"label3106citiyseparate", &S::label3106citiyseparate, "city", "LCITY"},
    {"label3107address", &S::label3107address, "address", "L3107"},
    {"label3105insurednumber", &S::label3105insurednumber, "insurednumber", "L3105"},
    {"label3108insuredtype", &S::label3108insuredtype, "insuredtype", "L3108"},
    {"label3110sex", &S::label3110sex, "sex", "L3110"},
    {"label3622size", &S::label3622size, "size", "L3622"},
    {"label3623weight", &S::label3623weight, "weight", "L3623"},
    {"label3628mothertongue", &S::label3628mothertongue, "mothertongue", "L3628"},
    {"gdtcharset", &S::gdtcharset, "auto", "437"},
};
// 11, 12 and 13 differ for the same reason as the texts: two pauses mixed up would not pass.
const TimeKey kTimeKeys[] = {
    {"waitingtime", &S::waitingtime, 5000, 11},
    {"foundwaitingtime", &S::foundwaitingtime, 5000, 12},
    {"errorwaitingtime", &S::errorwaitingtime, 60000, 13},
};
// A wrong default here does damage twice: the check of the defaults fails, and EveryKeyIsRead
// writes the default itself into the ini instead of the opposite value.
const SwitchKey kSwitchKeys[] = {
    {"konvertCP437toANSI", &S::konvertCP437toANSI, true},
    {"replaceCharsBelow32by128", &S::replaceCharsBelow32by128, true},
    {"displaywaitingmessage", &S::displaywaitingmessage, true},
    {"reducescreensize", &S::reducescreensize, true},
    {"debug", &S::debug, false},
    {"askforconfirmation", &S::askforconfirmation, false},
    {"deleteinfile", &S::deleteinfile, true},
    {"tolerantgdt", &S::tolerantgdt, false},
    {"writeout3000pid", &S::writeout3000pid, true},
    {"writeout3104titleinline", &S::writeout3104titleinline, false},
    {"writeout3102firstnameinline", &S::writeout3102firstnameinline, true},
    {"writeout3100nameprefixinline", &S::writeout3100nameprefixinline, false},
    {"writeout3101lastnameinline", &S::writeout3101lastnameinline, true},
    {"writeout3100nameprefixseparate", &S::writeout3100nameprefixseparate, false},
    {"writeout3101lastnameseparate", &S::writeout3101lastnameseparate, false},
    {"writeout3102firstnameseparate", &S::writeout3102firstnameseparate, false},
    {"writeout3104titleseparate", &S::writeout3104titleseparate, false},
    {"writeout3103dob", &S::writeout3103dob, true},
    {"writeout3106zipinline", &S::writeout3106zipinline, false},
    {"writeout3106cityinline", &S::writeout3106cityinline, false},
    {"writeout3106zipseparate", &S::writeout3106zipseparate, false},
    {"writeout3106citiyseparate", &S::writeout3106citiyseparate, false},
    {"writeout3107address", &S::writeout3107address, false},
    {"writeout3105insurednumber", &S::writeout3105insurednumber, false},
    {"writeout3108insuredtype", &S::writeout3108insuredtype, false},
    {"writeout3110sex", &S::writeout3110sex, false},
    {"writeout3622size", &S::writeout3622size, false},
    {"writeout3623weight", &S::writeout3623weight, false},
    {"writeout3628mothertongue", &S::writeout3628mothertongue, false},
    {"writeout8402devicemethod", &S::writeout8402devicemethod, false},
    {"writeout8410testident", &S::writeout8410testident, false},
};

// Checks all 59 settings: each at its default, or (`away`) at its value away from it.
void ExpectEveryKey(const PatimpSettings& s, bool away) {
  for (const TextKey& k : kTextKeys) {
    SCOPED_TRACE(k.key);
    // k.member is evaluated first, then .* applies that pointer to s, so the expression reads the
    // setting the row points to.
    EXPECT_EQ(s.*k.member, away ? k.other : k.default_value);
  }
  for (const TimeKey& k : kTimeKeys) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(s.*k.member, away ? k.other : k.default_value);
  }
  for (const SwitchKey& k : kSwitchKeys) {
    SCOPED_TRACE(k.key);
    // The != acts as an exclusive or. With a default of true, away gives true != true, so false is
    // expected; without away, false != true gives true, the default itself.
    EXPECT_EQ(s.*k.member, away != k.default_value);
  }
}

TEST(PatimpConfigurationTest, DefaultsOfAnEmptyFile) {
  // Guards the tables, not the reader: a row lost from a table would otherwise just go unchecked.
  // 25 texts, 3 times and 31 switches make 59. A new key changes this number too.
  ASSERT_EQ(std::size(kTextKeys) + std::size(kTimeKeys) + std::size(kSwitchKeys), 59u);
  // An empty file is a valid configuration. It differs from a missing one, which ends the run with
  // 103.
  ExpectEveryKey(Read(""), false);
}

// Every one of the 59 keys, each set away from its default.
TEST(PatimpConfigurationTest, EveryKeyIsRead) {
  // The lines go into one file, so this also shows that reading one key does not disturb the
  // others.
  std::string ini;
  for (const TextKey& k : kTextKeys) ini += std::string(k.key) + "=" + k.other + "\r\n";
  for (const TimeKey& k : kTimeKeys) {
    ini += std::string(k.key) + "=" + std::to_string(k.other) + "\r\n";
  }
  for (const SwitchKey& k : kSwitchKeys) {
    // Writes the opposite of the default: a switch that starts on gets "=0", one that starts off
    // gets "=1". This must agree with the `away != default` check in ExpectEveryKey.
    ini += std::string(k.key) + (k.default_value ? "=0\r\n" : "=1\r\n");
  }
  ExpectEveryKey(Read(ini), true);
}

// Which file is read, and how a missing or unreadable one ends the run.
TEST(PatimpConfigurationTest, FileSearchAndFailures) {
  struct Row {
    const char* name;
    // Without the program's own path, which the loop puts in front.
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;  // path, content
    int expected_code;                                       // 0: read, the run goes on
    // Checked for failed rows too: the state must name the file that was tried last, as the
    // failure line shows that name.
    const char* used_name;  // configuration file name after the search
    const char* message;    // the failure line, or nullptr
  };
  // The default name is tried in /work first, then in the program's directory. Only a missing file
  // leads to the second attempt: where patimp.ini is a directory, the open fails with 5 and the
  // search stops there. In "nowhere" both attempts fail, which gives 103 and the second path. A
  // name with a directory part gets its own error: 2 when conf exists without my.ini, 3 when nodir
  // does not exist.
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
    // Built by hand because PatimpRig brings a /work/patimp.ini of its own, which would defeat the
    // rows where that file must be missing.
    FakePlatform fake;
    fake.env.program_path = kProgram;
    // The program's directory exists for each row, so in "nowhere" it is only the file that is
    // missing there.
    fake.fs.AddDirectory("/opt/praxis");
    // The rows rely on parent directories coming into being with the file: "/work/conf/other"
    // makes conf exist, and "/work/patimp.ini/f" turns patimp.ini into a directory.
    for (const auto& [path, content] : row.files) fake.fs.AddFile(path, content);
    std::vector<std::string> args = row.args;
    args.insert(args.begin(), kProgram);
    PatimpParts run(args, fake.platform);
    // Set before the read because a failed row never gets to read a value of its own. It must not
    // be 0, as that makes a failure silent and the message check below would find no lines.
    run.settings.errorwaitingtime = 1000;
    // Stays 0 when ReadConfiguration returns normally, which is how a successful row is told from
    // a failed one.
    int code = 0;
    try {
      ReadConfiguration(run.settings, run.state, run.platform, run.console);
    } catch (const ProgramEnd& end) {
      code = end.code;
      EXPECT_TRUE(end.close_window);
    }
    EXPECT_EQ(code, row.expected_code);
    EXPECT_EQ(run.state.configuration_file_name, row.used_name);
    if (row.message != nullptr) {
      std::vector<std::string> lines = fake.terminal.Lines();
      // Protects lines[3] below from an index past the end. As an ASSERT it leaves the whole test,
      // so later rows are not run after it fails.
      ASSERT_GE(lines.size(), 4u);
      EXPECT_EQ(lines[0], "patimp for Windows");
      // The failure line is the fourth: title, version and an empty line come before it.
      EXPECT_EQ(lines[3], row.message);
    }
  }
}

// Through the whole run: the failure ends before the .pid file is touched.
TEST(PatimpConfigurationTest, ReadErrorEndsTheRunWithoutTouchingThePidFile) {
  PatimpRig rig("waitingtime=1\r\n");
  // The file is there and opens; only reading from it fails. The code 100 must come through as the
  // exit code, and not as the 103 of a failed search.
  rig.fake.fs.FailPath(FakeOp::kRead, "/work/patimp.ini", 100);
  EXPECT_EQ(rig.Run(), 100);
  // Not even the abort content may be written: before the configuration is read, the run leaves
  // the .pid file as it found it.
  EXPECT_EQ(rig.Pid(), kPidBefore);
  // The literal is split after \xFC because b and e are hexadecimal digits, and the compiler would
  // otherwise take them into the escape.
  EXPECT_TRUE(rig.Shows({"patimp for Windows", "Version 0.3", "",
                         "Fehler 100 beim Lesen der Konfigurationsdatei patimp.ini.", "",
                         "GDT-Import abgebrochen. Frabina for Windows wird dar\xFC"
                         "ber"}));
  EXPECT_TRUE(rig.fake.terminal.closed);
}

TEST(PatimpConfigurationTest, SecondAttemptFailingGives103EvenWhenTheErrorDiffers) {
  PatimpRig rig;
  // The rig's own file has to go, or the first attempt would succeed and the one beside the
  // program would never be made.
  rig.fake.fs.nodes_.erase("/work/patimp.ini");
  rig.fake.fs.AddFile("/opt/praxis/patimp.ini", "");
  // The file beside the program exists but refuses to open with 5. The second attempt reports 103
  // whatever its cause, unlike the first, whose 5 is passed on.
  rig.fake.fs.FailPath(FakeOp::kOpen, "/opt/praxis/patimp.ini", 5);
  EXPECT_EQ(rig.Run(), 103);
  EXPECT_EQ(rig.Pid(), kPidBefore);
}

TEST(PatimpConfigurationTest, CloseErrorCounts) {
  PatimpRig rig("errorwaitingtime=0\r\n");
  // The content has been read in full by then, yet an error on closing still ends the run, with
  // the code of the close.
  rig.fake.fs.FailPath(FakeOp::kClose, "/work/patimp.ini", 5);
  EXPECT_EQ(rig.Run(), 5);
  // errorwaitingtime=0 was read before the error: the failure is silent.
  EXPECT_EQ(rig.fake.terminal.output, "");
  // An empty output alone would not prove silence, since the window could still have been brought
  // up with nothing in it.
  EXPECT_FALSE(rig.fake.terminal.shown);
  EXPECT_EQ(rig.Pid(), kPidBefore);
}

TEST(PatimpConfigurationTest, SettingsReadBeforeAReadErrorTakeEffect) {
  // "errorwaitingtime=0" has 18 characters and its CR LF makes 20, which is the chunk size set
  // below. Changing this line means changing read_chunk as well.
  PatimpRig rig("errorwaitingtime=0\r\nwaitingtime=1\r\n");
  // The first read brings exactly the first line; the second read fails.
  rig.fake.fs.read_chunk = 20;
  // Fails the second read call by its count, not by path, so the first chunk still arrives. The 0
  // in it must already be in force when the error is handled; with the default of 60000 the
  // failure would be shown.
  rig.fake.fs.FailCall(FakeOp::kRead, 2, 100);
  EXPECT_EQ(rig.Run(), 100);
  // errorwaitingtime=0 was read before the error: the failure is silent.
  EXPECT_EQ(rig.fake.terminal.output, "");
  EXPECT_FALSE(rig.fake.terminal.shown);
  EXPECT_EQ(rig.Pid(), kPidBefore);
}

// The same number rules as for the pauses, checked directly. Here "12 " is refused, while in a
// file the trimming of the line removes such a blank before the value is looked at.
TEST(PatimpConfigurationTest, ConvertInteger) {
  struct Row {
    const char* text;
    bool ok;
    // Only meaningful where ok is true; the refused rows carry 0 as a filler.
    int32_t value;
  };
  // Hexadecimal values are taken as 32 bits: $FFFFFFFF has them all set and reads as -1, while
  // $100000000 needs a 33rd bit and is refused. Digits are limited by value and not by count, so
  // 23 zeros before 12 still give 12. The lowest value is written as -2147483647 - 1 because C++
  // reads -2147483648 as a minus before 2147483648, which does not fit a 32-bit int.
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
      // Where one decimal reading for all could differ: a second sign, a sign after "$",
      // 18 digits and more, leading zeros beyond them, either letter case.
      {"+-5", false, 0},
      {"-+5", false, 0},
      {"$-5", false, 0},
      {"$+5", false, 0},
      {"- 5", false, 0},
      {"999999999999999999", false, 0},
      {"99999999999999999999999", false, 0},
      {"0000000000000000000000012", true, 12},
      {"-0", true, 0},
      {"$ff", true, 255},
      {"$00000000Ff", true, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // No row expects 99, so a successful conversion that stored nothing would be noticed.
    int32_t value = 99;
    EXPECT_EQ(ConvertInteger(row.text, &value), row.ok);
    // A refused text must leave the caller's variable alone, so that a value set beforehand, such
    // as a default, survives.
    EXPECT_EQ(value, row.ok ? row.value : 99);
  }
}

}  // namespace
