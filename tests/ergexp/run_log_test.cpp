// The run log of ergexp over the fake platform (its clock and computer name): the line of a
// good and of a failed run, the patient only with logpatientdata, and a log that cannot be
// written, which changes nothing of the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ergexp/ergexp.h"
#include "platform/fake/fake_platform.h"
#include "tests/ergexp/run_test_support.h"

namespace {

// Whole runs over a fake platform, judged mainly by the log line each leaves behind. A fixture
// lays out the ini, one result file and the directories and sets the clock, so the expected lines
// can be spelled out to the second. Run passes a file name to RunErgexp and returns its exit code;
// the tests then read the log, the console text and the output files back from the same fake. Runs
// on one fixture append to one log.
const std::string kVersion = EXPECTED_PACKAGE_VERSION;

// The minimal result file with a patient.
const std::string kResultFile =
    CrLf({"Velmar Frabina for Windows", "[patient identification]", "group/pid: 4711",
          "name: J\xFCrgen M\xFCller", "date of birth: 05.03.1961", "[time stamp]",
          "date of test: 05.03.2007", "start time: 14:05:00", "[Q1 raw data]",
          "[Q1 computed test results]", "[end of file]"});

struct Fixture {
  explicit Fixture(const std::string& ini) {
    fake.fs.AddFile("/work/ergexp.ini", ini);
    // Only x.frb exists, so a run on y.frb fails at opening it. The relative paths of the ini
    // resolve below /work.
    fake.fs.AddFile("/work/in/x.frb", kResultFile);
    fake.fs.AddDirectory("/work/out");
    fake.fs.AddDirectory("/work/log");
    fake.clock.today = SystemDate{1, 1, 2027, 5};
    fake.clock.hour = 20;
    fake.clock.minute = 18;
    fake.clock.second = 19;
  }
  int Run(const std::string& result_file) {
    return RunErgexp({kProgram, result_file}, fake.platform);
  }
  FakePlatform fake;
};

const std::string kIni = "sourcedir=in/\r\ndestdir=out/\r\nlogfile=log/ergexp.log\r\n";

TEST(ErgexpRunLogTest, LinesOfAGoodAndAFailedRun) {
  Fixture f(kIni);
  ASSERT_EQ(f.Run("x.frb"), 0);
  // The clock is moved by hand, so that the second in each line tells the three runs apart.
  f.fake.clock.second = 20;
  ASSERT_EQ(f.Run("y.frb"), 2);
  f.fake.clock.second = 21;
  ASSERT_EQ(f.Run("x.txt"), 99);
  // Tabs separate time, computer, program, input path, output path, exit code and message. A path
  // that does not apply stays empty between its tabs: y.frb has no output, and x.txt, refused for
  // its ending, has neither.
  EXPECT_EQ(f.fake.fs.Content("/work/log/ergexp.log"),
            "2027-01-01 20:18:19\tPRAXIS-PC1\tergexp " + kVersion +
                "\tin/x.frb\tout/VUDIZUVO.000\t0\t\r\n"
                "2027-01-01 20:18:20\tPRAXIS-PC1\tergexp " +
                kVersion +
                "\tin/y.frb\t\t2\tFehler 2 beim \xD6"
                "ffnen der Datei y.frb.\r\n"
                "2027-01-01 20:18:21\tPRAXIS-PC1\tergexp " +
                kVersion +
                "\t\t\t99\tNur Dateinamen mit der Endung *.frb oder *.FRB k\xF6nnen verarbeitet "
                "werden.\r\n");
}

TEST(ErgexpRunLogTest, ThePatientOnlyWithLogpatientdata) {
  struct Row {
    const char* setting;
    // The patient's fields bring their own leading tab, so with the switch off the line ends right
    // after the tab before the empty message.
    std::string patient;
  } rows[] = {
      {"", ""},
      {"logpatientdata=0\r\n", ""},
      {"logpatientdata=1\r\n", "\t4711\tM\xFCller\tJ\xFCrgen\t05031961"},
      {"logpatientdata=ja\r\n", "\t4711\tM\xFCller\tJ\xFCrgen\t05031961"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting);
    Fixture f(kIni + row.setting);
    ASSERT_EQ(f.Run("x.frb"), 0);
    EXPECT_EQ(f.fake.fs.Content("/work/log/ergexp.log"),
              "2027-01-01 20:18:19\tPRAXIS-PC1\tergexp " + kVersion +
                  "\tin/x.frb\tout/VUDIZUVO.000\t0\t" + row.patient + "\r\n");
  }
}

// The same runs with a log that is fine and with one that cannot be written: the same exit
// codes, console texts and output files.
TEST(ErgexpRunLogTest, ALogThatCannotBeWrittenChangesNothing) {
  for (const char* result_file : {"x.frb", "y.frb"}) {
    SCOPED_TRACE(result_file);
    Fixture good(kIni);
    Fixture bad(kIni);
    // Only the append to the log is made to fail, so any other difference between the two runs
    // would come from the handling of that failure.
    bad.fake.fs.FailPath(FakeOp::kAppend, "/work/log/ergexp.log", 101);
    EXPECT_EQ(bad.Run(result_file), good.Run(result_file));
    EXPECT_EQ(bad.fake.terminal.output, good.fake.terminal.output);
    EXPECT_TRUE(good.fake.fs.Exists("/work/log/ergexp.log"));
    EXPECT_FALSE(bad.fake.fs.Exists("/work/log/ergexp.log"));
    EXPECT_EQ(bad.fake.fs.Exists("/work/out/VUDIZUVO.000"),
              good.fake.fs.Exists("/work/out/VUDIZUVO.000"));
  }
  // The log's directory does not exist here, and without destdir the output lands in /work itself.
  Fixture missing("logfile=nowhere/ergexp.log\r\nsourcedir=in/\r\n");
  EXPECT_EQ(missing.Run("x.frb"), 0);
  EXPECT_EQ(missing.fake.terminal.output, "");
  EXPECT_TRUE(missing.fake.fs.Exists("/work/VUDIZUVO.000"));
}

TEST(ErgexpRunLogTest, LogfileTakesEnvironmentVariables) {
  Fixture f("sourcedir=in/\r\ndestdir=out/\r\nlogfile=log/%PLATZ%.log\r\n");
  f.fake.env.variables["PLATZ"] = "raum2";
  ASSERT_EQ(f.Run("x.frb"), 0);
  EXPECT_EQ(f.fake.fs.Content("/work/log/raum2.log"), "2027-01-01 20:18:19\tPRAXIS-PC1\tergexp " +
                                                          kVersion +
                                                          "\tin/x.frb\tout/VUDIZUVO.000\t0\t\r\n");
}

TEST(ErgexpRunLogTest, WithoutLogfileNoLog) {
  Fixture f("sourcedir=in/\r\ndestdir=out/\r\n");
  ASSERT_EQ(f.Run("x.frb"), 0);
  // Counting the appends also rules out a log under some default name.
  EXPECT_EQ(f.fake.fs.calls(FakeOp::kAppend), 0);
}

}  // namespace
