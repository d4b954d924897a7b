// The run log's line and its file: layout, appending, the rename at logmaxsize.
#include "common/run_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_platform.h"

namespace {

const std::string kVersion = EXPECTED_PACKAGE_VERSION;

SystemTime At(int year, int month, int day, int hour, int minute, int second) {
  SystemTime t;
  t.date = SystemDate{day, month, year, 0};
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

RunLogEntry Entry() {
  RunLogEntry e;
  e.program = "patimp";
  e.input = "C:\\GDT\\VIREDUZE.000";
  e.output = "x.pid";
  e.exit_code = 95;
  e.message = "Fehler: Die Datei C:\\GDT\\VIREDUZE.000";
  e.patient_number = "4711";
  e.surname = "M\xFCller";
  e.first_name = "J\xFCrgen";
  e.date_of_birth = "05031961";
  return e;
}

TEST(RunLogLineTest, Layout) {
  RunLogEntry failed = Entry();
  RunLogEntry good = Entry();
  good.exit_code = 0;
  good.message.Clear();
  RunLogEntry controls = Entry();
  controls.input = "a\tb\r\nc";
  controls.message = std::string_view("x\x01y\x7F\xFC", 5);
  controls.surname = "M\x80";
  RunLogEntry nothing;
  nothing.program = "ergexp";
  nothing.exit_code = 99;
  RunLogEntry lines = Entry();
  lines.message = {"Fehler: Die Datei C:\\GDT\\VIREDUZE.000", "",
                   "enth\xE4lt die GDT-Sender-Identifikation PRAX_EDV,",
                   "Erwartet wird jedoch die GDT-Sender-Identifikation ZAVA_VOD."};
  // Four full lines are the longest message: 1023 bytes; a fifth line is no part of it.
  RunLogEntry longest = Entry();
  longest.message = {std::string(255, 'a'), std::string(255, 'b'), std::string(255, 'c'),
                     std::string(255, 'd'), "e"};
  struct Row {
    const char* what;
    const RunLogEntry& entry;
    bool with_patient;
    SystemTime now;
    std::string expected;
  } rows[] = {
      {"failed, without the patient", failed, false, At(2027, 1, 2, 3, 4, 5),
       "2027-01-02 03:04:05\tPRAXIS-PC1\tpatimp " + kVersion +
           "\tC:\\GDT\\VIREDUZE.000\tx.pid\t95\tFehler: Die Datei C:\\GDT\\VIREDUZE.000\r\n"},
      {"good, with the patient", good, true, At(2007, 12, 31, 23, 59, 59),
       "2007-12-31 23:59:59\tPRAXIS-PC1\tpatimp " + kVersion +
           "\tC:\\GDT\\VIREDUZE.000\tx.pid\t0\t\t4711\tM\xFCller\tJ\xFCrgen\t05031961\r\n"},
      {"control bytes become blanks, the rest stays", controls, true, At(2027, 1, 2, 3, 4, 5),
       "2027-01-02 03:04:05\tPRAXIS-PC1\tpatimp " + kVersion +
           "\ta b  c\tx.pid\t95\tx y\x7F\xFC\t4711\tM\x80\tJ\xFCrgen\t05031961\r\n"},
      {"the lines of a message joined by a blank, an empty one left out", lines, false,
       At(2027, 1, 2, 3, 4, 5),
       "2027-01-02 03:04:05\tPRAXIS-PC1\tpatimp " + kVersion +
           "\tC:\\GDT\\VIREDUZE.000\tx.pid\t95\tFehler: Die Datei C:\\GDT\\VIREDUZE.000 "
           "enth\xE4lt die GDT-Sender-Identifikation PRAX_EDV, Erwartet wird jedoch die "
           "GDT-Sender-Identifikation ZAVA_VOD.\r\n"},
      {"the longest message", longest, false, At(2027, 1, 2, 3, 4, 5),
       "2027-01-02 03:04:05\tPRAXIS-PC1\tpatimp " + kVersion +
           "\tC:\\GDT\\VIREDUZE.000\tx.pid\t95\t" + std::string(255, 'a') + " " +
           std::string(255, 'b') + " " + std::string(255, 'c') + " " + std::string(255, 'd') +
           "\r\n"},
      {"empty fields stay in their place", nothing, false, At(2027, 1, 2, 3, 4, 5),
       "2027-01-02 03:04:05\tPRAXIS-PC1\tergexp " + kVersion + "\t\t\t99\t\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(RunLogLine(row.entry, row.with_patient, row.now, "PRAXIS-PC1"), row.expected);
  }
}

TEST(RunLogLineTest, LogMaxSizeValue) {
  struct Row {
    const char* value;
    bool read;
    int64_t size;
  } rows[] = {
      {"1048576", true, 1048576},
      {" 200 ", true, 200},
      {"0", true, 0},
      {"999999999999999999", true, 999999999999999999},
      {"", false, 7},
      {"  ", false, 7},
      {"1k", false, 7},
      {"-5", false, 7},
      {"+5", false, 7},
      {"1 000", false, 7},
      {"$400", false, 7},
      {"1000000000000000000", false, 7},
      // Where one decimal reading for all could differ: leading zeros past 18 digits, a tab,
      // two signs, overflow.
      {"0000000000000000001", false, 7},
      {"\t42\t", true, 42},
      {"+-5", false, 7},
      {"99999999999999999999999", false, 7},
      {"000000000000000001", true, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    int64_t size = 7;
    EXPECT_EQ(LogMaxSizeValue(row.value, &size), row.read);
    EXPECT_EQ(size, row.size);
  }
}

class RunLogFileTest : public testing::Test {
 protected:
  RunLogFileTest() {
    fake.clock.today = SystemDate{1, 1, 2027, 5};
    fake.clock.hour = 20;
    fake.clock.minute = 18;
    fake.clock.second = 19;
    entry.program = "ergexp";
    entry.input = "x.frb";
    entry.exit_code = 2;
  }
  // The line of `entry` as written now (its length matters for the rename).
  std::string Line() {
    return "2027-01-01 20:18:19\tPRAXIS-PC1\tergexp " + kVersion + "\tx.frb\t\t2\t\r\n";
  }
  FakePlatform fake;
  RunLogSettings settings;
  RunLogEntry entry;
};

TEST_F(RunLogFileTest, NoLogfileTouchesNothing) {
  EXPECT_EQ(WriteRunLog(fake.platform, settings, entry), 0);
  EXPECT_EQ(fake.fs.calls(), 0);
}

TEST_F(RunLogFileTest, AppendsOneLinePerRun) {
  settings.logfile = "/work/log/runs.log";
  fake.fs.AddFile("/work/log/runs.log", "earlier\r\n");
  ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);
  fake.clock.second = 20;
  entry.exit_code = 0;
  entry.output = "out/VUDIZUVO.000";
  ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);
  EXPECT_EQ(fake.fs.Content("/work/log/runs.log"),
            "earlier\r\n" + Line() + "2027-01-01 20:18:20\tPRAXIS-PC1\tergexp " + kVersion +
                "\tx.frb\tout/VUDIZUVO.000\t0\t\r\n");
  EXPECT_EQ(fake.fs.calls(FakeOp::kAppend), 2);
  EXPECT_EQ(fake.fs.calls(FakeOp::kRename), 0);
}

// A log that the run makes holds patient data only for its owner's eyes; one without patient
// data is made as every other file.
TEST_F(RunLogFileTest, ALogWithPatientDataIsMadeForTheOwnerOnly) {
  settings.logfile = "/work/log/runs.log";
  fake.fs.AddDirectory("/work/log");
  for (bool with_patient : {true, false}) {
    SCOPED_TRACE(with_patient);
    fake.fs.nodes_.erase("/work/log/runs.log");
    settings.logpatientdata = with_patient;
    ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);
    EXPECT_EQ(fake.fs.AccessOf("/work/log/runs.log"),
              with_patient ? FileAccess::kOwnerOnly : FileAccess::kShared);
  }
}

// A line is in the log whole or not at all: one that does not fit is cut off again (and
// reported, which the programs ignore); where a part stayed, the next line begins on a line
// of its own instead of being glued to it.
TEST_F(RunLogFileTest, OnlyWholeLines) {
  settings.logfile = "/work/log/runs.log";
  fake.fs.AddFile("/work/log/runs.log", "earlier\r\n");
  fake.fs.file_size_limit = static_cast<int64_t>(9 + Line().size() + 10);
  ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);
  EXPECT_EQ(WriteRunLog(fake.platform, settings, entry), 101);
  EXPECT_EQ(fake.fs.Content("/work/log/runs.log"), "earlier\r\n" + Line());

  // A part that stayed (the cut could not be done): the next line starts after a line end.
  fake.fs.keep_short_appends = true;
  EXPECT_EQ(WriteRunLog(fake.platform, settings, entry), 101);
  EXPECT_EQ(fake.fs.Content("/work/log/runs.log"), "earlier\r\n" + Line() + Line().substr(0, 10));
  fake.fs.file_size_limit = 0;
  ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);
  EXPECT_EQ(fake.fs.Content("/work/log/runs.log"),
            "earlier\r\n" + Line() + Line().substr(0, 10) + "\r\n" + Line());
}

TEST_F(RunLogFileTest, ALogThatCannotBeWrittenIsReported) {
  settings.logfile = "/work/missing/runs.log";
  EXPECT_EQ(WriteRunLog(fake.platform, settings, entry), 3);
  settings.logfile = "/work/runs.log";
  fake.fs.FailPath(FakeOp::kAppend, "/work/runs.log", 5);
  EXPECT_EQ(WriteRunLog(fake.platform, settings, entry), 5);
  EXPECT_FALSE(fake.fs.Exists("/work/runs.log"));
  EXPECT_EQ(fake.fs.calls(FakeOp::kRename), 0);
}

// The run whose line takes the log past logmaxsize renames it once; the next one begins a new
// log. Sizes are counted in lines of the same length here.
TEST_F(RunLogFileTest, RenamedOnceWhenItPassesLogmaxsize) {
  const std::string line = Line();
  settings.logfile = "/work/runs.log";
  settings.logmaxsize = static_cast<int64_t>(2 * line.size());
  fake.fs.AddFile("/work/runs.log.1", "older\r\n");

  ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);  // 1 line: below
  ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);  // 2 lines: at it, not past
  EXPECT_EQ(fake.fs.Content("/work/runs.log"), line + line);
  EXPECT_EQ(fake.fs.Content("/work/runs.log.1"), "older\r\n");

  ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);  // 3 lines: past, renamed
  EXPECT_FALSE(fake.fs.Exists("/work/runs.log"));
  EXPECT_EQ(fake.fs.Content("/work/runs.log.1"), line + line + line);

  ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);  // a new log
  EXPECT_EQ(fake.fs.Content("/work/runs.log"), line);
  EXPECT_EQ(fake.fs.Content("/work/runs.log.1"), line + line + line);
  EXPECT_EQ(fake.fs.calls(FakeOp::kRename), 1);
}

// A rename that failed leaves the log growing; the run that takes it past the next multiple
// of logmaxsize tries again. A line longer than logmaxsize passes it alone.
TEST_F(RunLogFileTest, AFailedRenameIsTriedAgainOneSizeLater) {
  const std::string line = Line();
  settings.logfile = "/work/runs.log";
  settings.logmaxsize = static_cast<int64_t>(line.size());
  fake.fs.FailCall(FakeOp::kRename, 1, 5);
  ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);  // at it
  ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);  // past: the rename fails
  EXPECT_EQ(fake.fs.Content("/work/runs.log"), line + line);
  ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);  // past the next: renamed
  EXPECT_FALSE(fake.fs.Exists("/work/runs.log"));
  EXPECT_EQ(fake.fs.Content("/work/runs.log.1"), line + line + line);

  settings.logmaxsize = 10;
  ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);
  EXPECT_FALSE(fake.fs.Exists("/work/runs.log"));
  EXPECT_EQ(fake.fs.Content("/work/runs.log.1"), line);
}

TEST_F(RunLogFileTest, LogmaxsizeZeroNeverRenames) {
  settings.logfile = "/work/runs.log";
  settings.logmaxsize = 0;
  for (int i = 0; i < 5; ++i) ASSERT_EQ(WriteRunLog(fake.platform, settings, entry), 0);
  EXPECT_EQ(fake.fs.Content("/work/runs.log").size(), 5 * Line().size());
  EXPECT_EQ(fake.fs.calls(FakeOp::kRename), 0);
}

}  // namespace
