// The run log of patimp over the fake platform (its clock and computer name): the lines of a
// good and of failed runs, silent failures included, the patient only with logpatientdata, a
// log that cannot be written, and no log under a name the GDT search could take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patimp_test_support.h"

namespace {

using patimp_test::Fields;
using patimp_test::GoodFields;
using patimp_test::kPidAbort;
using patimp_test::PatimpRig;
using patimp_test::Record;
using patimp_test::With;

// Must stay above kStart, which is built from it: objects at namespace scope in one source file
// are initialised in the order of their definitions.
const std::string kVersion = EXPECTED_PACKAGE_VERSION;
// What each expected log line begins with: date and time, computer name, program and version,
// split by tabs. The time has to match the values set in SetClock, so change both together.
const std::string kStart = "2027-01-01 20:18:19\tPRAXIS-PC1\tpatimp " + kVersion + "\t";

// Has to run before rig.Run(): the expected lines compare the time stamp to the second, here
// 20:18:19 on the first day of 2027.
void SetClock(PatimpRig& rig) {
  rig.fake.clock.today = SystemDate{1, 1, 2027, 5};
  rig.fake.clock.hour = 20;
  rig.fake.clock.minute = 18;
  rig.fake.clock.second = 19;
}

// Each row gets a fresh rig, so its log starts out missing and must hold exactly one line after
// the run. A field is left empty when the run ended before it was known: the ESC row has no GDT
// name, and the configuration row has neither that nor the .pid name.
TEST(PatimpRunLogTest, LinesOfGoodAndFailedRuns) {
  const std::string good = Record(GoodFields());
  const std::string sender = Record(With(GoodFields(), "8316", "FREMD"));
  struct Row {
    const char* what;
    // nullptr in the rows that must end before a GDT file is found; with a file there, the ESC row
    // would have nothing to wait for.
    const std::string* gdt;
    std::string ini;
    std::string key;  // pressed while waiting
    int code;
    // What follows kStart: GDT file, .pid file, exit code and message, split by tabs and ended by
    // CR LF. A good run has an empty message, so its line ends in a tab before the CR LF.
    std::string line;
  } rows[] = {
      {"imported", &good, "", "", 0, "VIREDUZE.000\tx.pid\t0\t\r\n"},
      // The whole message, its three lines joined by a blank.
      {"wrong sender, shown", &sender, "", "", 95,
       "VIREDUZE.000\tx.pid\t95\tFehler: Die Datei VIREDUZE.000 enth\xE4lt die "
       "GDT-Sender-Identifikation FREMD, Erwartet wird jedoch die GDT-Sender-Identifikation "
       "ZAVA_VOD.\r\n"},
      {"wrong sender, silent: the log still tells", &sender, "errorwaitingtime=0\r\n", "", 95,
       "VIREDUZE.000\tx.pid\t95\tFehler: Die Datei VIREDUZE.000 enth\xE4lt die "
       "GDT-Sender-Identifikation FREMD, Erwartet wird jedoch die GDT-Sender-Identifikation "
       "ZAVA_VOD.\r\n"},
      {"ESC while waiting: the abort text, both lines", nullptr, "errorwaitingtime=0\r\n", "\x1b",
       98,
       "\tx.pid\t98\tGDT-Import abgebrochen. Frabina for Windows wird dar\xFC"
       "ber informiert, da\xDF keine g\xFCltige Patienten-ID vorliegt.\r\n"},
      {"configuration unreadable after the log's key", nullptr,
       "logfile=log/patimp.log\r\nerrorwaitingtime=0\r\n", "", 100,
       "\t\t100\tFehler 100 beim Lesen der Konfigurationsdatei patimp.ini.\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PatimpRig rig("logfile=log/patimp.log\r\nfoundwaitingtime=0\r\nwaitingtime=0\r\n" + row.ini,
                  row.gdt);
    rig.fake.fs.AddDirectory("/work/log");
    SetClock(rig);
    // Queued ahead, because Run() returns only when the whole run is over.
    if (!row.key.empty()) rig.fake.terminal.QueueKeys(row.key);
    // The code also picks the row that gets the fault, so a further row expecting 100 would get it
    // too. The second read fails, not the first, because the logfile key must already have been
    // read for there to be a log at all.
    if (row.code == 100) rig.fake.fs.FailCall(FakeOp::kRead, 2, 100);
    EXPECT_EQ(rig.Run(), row.code);
    // Comparing the whole content also catches a second line or anything written before the
    // expected one.
    EXPECT_EQ(rig.fake.fs.Content("/work/log/patimp.log"), kStart + row.line);
  }
}

// Every message of more than one line stands whole in the log, its lines joined by a blank.
TEST(PatimpRunLogTest, MessagesOfSeveralLinesWhole) {
  const Fields good = GoodFields();
  struct Row {
    const char* what;
    // An empty string is still handed over as a GDT file, since the rig gets its address and never
    // nullptr. The 134 in the length row is the size of the record built from GoodFields, so a
    // change to those fields changes that message.
    std::string gdt;
    std::vector<std::string> args;
    int code;
    std::string line;
  } rows[] = {
      {"no record type",
       "",
       {"x.pid"},
       97,
       "VIREDUZE.000\tx.pid\t97\tFehler: Die Datei VIREDUZE.000 entspricht nicht dem "
       "erwarteten Format.\r\n"},
      {"receiver",
       Record(With(good, "8315", "ANDERS")),
       {"x.pid"},
       94,
       "VIREDUZE.000\tx.pid\t94\tFehler: Die Datei VIREDUZE.000 enth\xE4lt die "
       "GDT-Empf\xE4nger-Identifikation ANDERS, Erwartet wird jedoch die "
       "GDT-Empf\xE4nger-Identifikation Kondiskp.\r\n"},
      {"length differs",
       Record(With(good, "8100", "00999")),
       {"x.pid"},
       91,
       "VIREDUZE.000\tx.pid\t91\tFehler: Die angegebene Satzl\xE4nge, 00999, entspricht nicht "
       "der Menge verarbeiteter Bytes aus der Datei, 134.\r\n"},
      {"two records",
       Record(good) + Record(good),
       {"x.pid"},
       99,
       "VIREDUZE.000\tx.pid\t99\tFehler: Die Datei VIREDUZE.000 enth\xE4lt mehrere GDT-S\xE4tze. "
       "patimp kann jedoch nur einen Satz pro Datei verarbeiten\r\n"},
      {"no .pid name",
       "",
       {"x.txt"},
       91,
       "\t\t91\tNur Dateinamen mit der Endung *.pid oder *.PID k\xF6nnen als Ausgabedatei "
       "angegeben werden.\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PatimpRig rig("logfile=patimp.log\r\nfoundwaitingtime=0\r\nerrorwaitingtime=0\r\n", &row.gdt);
    SetClock(rig);
    EXPECT_EQ(rig.Run(row.args), row.code);
    EXPECT_EQ(rig.fake.fs.Content("/work/patimp.log"), kStart + row.line);
  }
}

TEST(PatimpRunLogTest, ThePatientOnlyWithLogpatientdata) {
  const std::string gdt = Record(With(GoodFields(), "3101", "M\x81ller"));
  struct Row {
    const char* setting;
    // Begins with its own tab, as it comes after the empty message: "0", tab, tab, "4711". The
    // name has gone from CP437 to the Windows code (0x81 to 0xFC), while the date of birth keeps
    // its eight digits and gets no points as in the .pid.
    std::string patient;
  } rows[] = {
      {"", ""},
      {"logpatientdata=0\r\n", ""},
      // patimp's switches never took "j".
      {"logpatientdata=ja\r\n", ""},
      {"logpatientdata=1\r\n", "\t4711\tM\xFCller\tAnna\t05031961"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting);
    PatimpRig rig(std::string("logfile=patimp.log\r\nfoundwaitingtime=0\r\n") + row.setting, &gdt);
    SetClock(rig);
    ASSERT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.fake.fs.Content("/work/patimp.log"),
              kStart + "VIREDUZE.000\tx.pid\t0\t" + row.patient + "\r\n");
  }
}

TEST(PatimpRunLogTest, ALogThatCannotBeWrittenChangesNothing) {
  const std::string good = Record(GoodFields());
  const std::string sender = Record(With(GoodFields(), "8316", "FREMD"));
  // One good run and one that ends with 95, so both outcomes are compared with and without a
  // working log. The error wait is not 0, so the failure text is part of the compared terminal
  // output.
  for (const std::string* gdt : {&good, &sender}) {
    PatimpRig fine("logfile=patimp.log\r\nfoundwaitingtime=0\r\nerrorwaitingtime=1000\r\n", gdt);
    PatimpRig broken("logfile=patimp.log\r\nfoundwaitingtime=0\r\nerrorwaitingtime=1000\r\n", gdt);
    broken.fake.fs.FailPath(FakeOp::kAppend, "/work/patimp.log", 5);
    EXPECT_EQ(broken.Run(), fine.Run());
    EXPECT_EQ(broken.fake.terminal.output, fine.fake.terminal.output);
    EXPECT_EQ(broken.Pid(), fine.Pid());
    // Shows that the run used for comparison really did write a log; otherwise the equal results
    // would prove nothing.
    EXPECT_TRUE(fine.fake.fs.Exists("/work/patimp.log"));
    EXPECT_FALSE(broken.fake.fs.Exists("/work/patimp.log"));
  }
}

// A log where the GDT search looks, under a name its pattern takes (the log's own or that of
// its older copy), would be read as the next patient's file, or at least make every search
// scan: such a log is never written. Letter case is ignored, as on Windows.
TEST(PatimpRunLogTest, NeverUnderANameTheGdtSearchCouldTake) {
  const std::string good = Record(GoodFields());
  struct Row {
    const char* sourcedir;
    // The directory and the name before the extension must both match for a refusal: VIREDUZEN.log
    // passes for its name, log/VIREDUZE.log for its directory.
    const char* logfile;
    const char* written;  // nullptr: no log
  } rows[] = {
      {"", "patimp.log", "/work/patimp.log"},
      {"", "VIREDUZE.log", nullptr},
      {"", "viReduze.LOG", nullptr},
      {"", "/work/VIREDUZE.txt", nullptr},
      {"", "VIREDUZE", nullptr},      // the older copy VIREDUZE.1
      {"", "VIREDUZE.123", nullptr},  // a candidate name
      {"", "VIREDUZEN.log", "/work/VIREDUZEN.log"},
      {"", "log/VIREDUZE.log", "/work/log/VIREDUZE.log"},
      {"gdt/", "VIREDUZE.log", "/work/VIREDUZE.log"},
      {"gdt/", "gdt/VIREDUZE.log", nullptr},
      {"gdt/", "log/../GDT/viREDUZE.log", nullptr},
      {"gdt/", "gdt/patimp.log", "/work/gdt/patimp.log"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.sourcedir) + " " + row.logfile);
    PatimpRig rig(std::string("foundwaitingtime=0\r\nsourcedir=") + row.sourcedir +
                      "\r\nlogfile=" + row.logfile + "\r\n",
                  nullptr);
    rig.fake.fs.AddDirectory("/work/log");
    rig.fake.fs.AddDirectory("/work/gdt");
    rig.fake.fs.AddDirectory("/work/GDT");
    // sourcedir is put in front of the name as it stands, so the rows must end it with a slash.
    rig.fake.fs.AddFile(std::string("/work/") + row.sourcedir + "VIREDUZE.000", good);
    SetClock(rig);
    // A refused log must not fail the import: the run still ends with 0.
    ASSERT_EQ(rig.Run(), 0);
    // Counting the appends covers a log under any name, which a look at one path would not.
    EXPECT_EQ(rig.fake.fs.calls(FakeOp::kAppend), row.written != nullptr ? 1 : 0);
    if (row.written != nullptr) {
      EXPECT_EQ(rig.fake.fs.Content(row.written),
                kStart + row.sourcedir + "VIREDUZE.000\tx.pid\t0\t\r\n");
    }
  }
}

// Also for a run whose configuration fails after the key.
TEST(PatimpRunLogTest, LogfileTakesEnvironmentVariables) {
  const std::string good = Record(GoodFields());
  for (bool config_fails : {false, true}) {
    SCOPED_TRACE(config_fails);
    PatimpRig rig("logfile=%PLATZ%.log\r\nfoundwaitingtime=0\r\nerrorwaitingtime=0\r\n", &good);
    rig.fake.env.variables["PLATZ"] = "raum2";
    SetClock(rig);
    // The GDT file is there in this round too, yet its name is missing from the expected line,
    // because the run ends before the search.
    if (config_fails) rig.fake.fs.FailCall(FakeOp::kRead, 2, 100);
    ASSERT_EQ(rig.Run(), config_fails ? 100 : 0);
    EXPECT_EQ(rig.fake.fs.Content("/work/raum2.log"),
              kStart + (config_fails ? "\t\t100\tFehler 100 beim Lesen der Konfigurationsdatei "
                                       "patimp.ini.\r\n"
                                     : "VIREDUZE.000\tx.pid\t0\t\r\n"));
  }
}

TEST(PatimpRunLogTest, WithoutLogfileNoLog) {
  const std::string good = Record(GoodFields());
  PatimpRig rig("foundwaitingtime=0\r\n", &good);
  ASSERT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.fake.fs.calls(FakeOp::kAppend), 0);
  // The .pid has moved on from the abort content, so the run without a log did get as far as the
  // patient.
  EXPECT_NE(rig.Pid(), kPidAbort);
}

}  // namespace
