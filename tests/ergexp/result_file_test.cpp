// The result file: OpenInFile and the conversion pass.
#include "ergexp/result_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ergexp/configuration.h"
#include "ergexp/ergexp.h"
#include "ergexp/ergexp_run.h"
#include "ergexp/output_assembly.h"
#include "platform/fake/fake_platform.h"
#include "tests/ergexp/run_test_support.h"

namespace {

// Runs the steps from the start-up to the closing of the temporary file over `fake`, which
// holds ergexp.ini and x.frb, and returns the temporary file's content.
std::string RunPass(FakePlatform& fake, ErgexpRun& run) {
  // The order matters: the settings must be read before files are opened, and OpenInFile must run
  // before ConvertFile because its pre-read puts the date and time of the test into run.values,
  // which result lines may need before the time stamp section is reached.
  StartUp(run);
  ReadConfiguration(fake.fs, run.console, run.command_line, run.driver, run.settings);
  ChooseResultFile(run.console, run.command_line, run.files);
  OpenInFile(run.console, run.settings, run.files, run.values);
  OpenTempFile(fake.fs, run.console, run.settings, run.paths, run.files, run.counters);
  ConvertFile(run.console, fake.clock, run.settings, run.files, run.values, run.counters);
  CloseInFile(run.console, run.settings, run.files);
  CloseTempFile(run.console, run.settings, run.files);
  // Read after the closing, under the name that the run itself chose, so callers need not know it.
  return fake.fs.Content(run.files.tempfilename.view());
}

TEST(ConversionPassTest, MinimalFileInGdtMode) {
  FakePlatform fake;
  fake.fs.AddFile("/work/ergexp.ini", "");
  fake.fs.AddFile("/work/x.frb", CrLf(kMinimalLines));
  ErgexpRun run({kProgram, "x.frb"}, fake.platform);
  std::string temp = RunPass(fake, run);
  EXPECT_EQ(run.files.tempfilename, "/work/temp/00000000.tmp");
  EXPECT_EQ(temp,
            "01380006310\r\n"
            "0098100\r\n"
            "0178315ZAVA_VOD\r\n"
            "0178316Kondiskp\r\n"
            "014921801.00\r\n"
            "0158402ALLG00\r\n"
            "017620005032007\r\n");
  // The sum of the seven line lengths: 13 + 9 + 17 + 17 + 14 + 15 + 17 = 102. A change to any
  // expected line above must be carried over to this number.
  EXPECT_EQ(run.counters.outfilesize, 102);
  // In GDT mode the core data is not counted, so the size stays 0 and the switch stays off; the
  // LDT test below expects the opposite.
  EXPECT_EQ(run.counters.outcoredatasize, 0);
  EXPECT_FALSE(run.counters.outcoredatacounting);
  EXPECT_EQ(run.values.date_of_test, "05032007");
  EXPECT_EQ(run.values.start_time, "140500");
  EXPECT_TRUE(fake.terminal.output.empty());
}

TEST(ConversionPassTest, MinimalFileInLdtModeCarriesThePreReadDate) {
  FakePlatform fake;
  fake.fs.AddFile("/work/ergexp.ini", "synthesizeldt=1\r\n");
  // The time stamp section comes last; the header already has its date.
  fake.fs.AddFile("/work/x.frb",
                  CrLf({"Velmar Frabina for Windows", "[patient identification]", "[Q1 raw data]",
                        "[Q1 computed test results]", "[time stamp]", "date of test: 24.12.2006",
                        "start time: 09:30:00", "[end of file]"}));
  // Gives the second 8302 line a date that differs from the date of the test. The first 8302 line
  // comes from the file, the second from the clock, so the two cannot be mixed up unnoticed.
  fake.clock.today = SystemDate{1, 1, 2008, 2};
  ErgexpRun run({kProgram, "x.frb"}, fake.platform);
  std::string temp = RunPass(fake, run);
  EXPECT_EQ(temp,
            "01380008201\r\n"
            "0098100\r\n"
            "017830124122006\r\n"
            "017830201012008\r\n");
  EXPECT_EQ(run.counters.outfilesize, 56);
  // In LDT mode counting already covers the first header line: 13 + 9 + 17 + 17 = 56, equal to the
  // size of the whole file.
  EXPECT_EQ(run.counters.outcoredatasize, 56);
  EXPECT_TRUE(run.counters.outcoredatacounting);
}

// The recoding turns "patient" into "name", so the one patient line yields 3101 and 3102 and shows
// that mapped sections still work between the ignored lines. Dates and times are also placed in
// the session log; if they were taken, the last line would carry 01022003 instead of 06032007. An
// empty setting for 8316 gives a line without content.
TEST(ConversionPassTest, LinesOutsideMappedSectionsAreIgnored) {
  FakePlatform fake;
  fake.fs.AddFile("/work/ergexp.ini",
                  "field8316gdtidsender=\r\nrecodesource=patient\r\n"
                  "recodetarget=name\r\n");
  fake.fs.AddFile(
      "/work/x.frb",
      CrLf({"Velmar Frabina for Windows", "before: any section", "[patient identification]",
            "patient: Hans M\xFCller", "", "     ", "[time stamp]", "date of test: 06.03.2007",
            "start time: 14:05:00", "[session log]", "start time: 10:00:00", "[time stamp] ",
            "date of test: 01.02.2003", "[Q1 raw data]", "1: 3", "[Q1 computed test results]",
            "[end of file]", "Score A: 12 Punkte"}));
  // The header with a trailing space is accepted by the check in OpenInFile, but the pass compares
  // exactly, so it opens no new section here.
  ErgexpRun run({kProgram, "x.frb"}, fake.platform);
  std::string temp = RunPass(fake, run);
  // The session log's lines and the lines after "[end of file]" give nothing; "[time stamp] "
  // is a content line of the session log.
  EXPECT_EQ(temp,
            "01380006310\r\n"
            "0098100\r\n"
            "0178315ZAVA_VOD\r\n"
            "0098316\r\n"
            "014921801.00\r\n"
            "0153101M\x81ller\r\n"
            "0133102Hans\r\n"
            "0158402ALLG00\r\n"
            "017620006032007\r\n");
}

// The result line comes before the time stamp section, yet its 8432 and 8439 lines need the date
// and time. They can only come from the pre-read: 24.12.2006 becomes 24122006 and 09:30:15 becomes
// 093015.
TEST(ConversionPassTest, ResultsBeforeTheTimeStampCarryThePreReadDateAndTime) {
  FakePlatform fake;
  fake.fs.AddFile("/work/ergexp.ini", "field8315gdtidreceiver=\r\nfield8316gdtidsender=\r\n");
  fake.fs.AddFile("/work/x.frb",
                  CrLf({"Velmar Frabina for Windows", "[patient identification]", "[Q1 raw data]",
                        "[Q1 computed test results]", "A: 7 P", "[time stamp]",
                        "date of test: 24.12.2006", "start time: 09:30:15", "[end of file]"}));
  ErgexpRun run({kProgram, "x.frb"}, fake.platform);
  EXPECT_EQ(RunPass(fake, run),
            "01380006310\r\n"
            "0098100\r\n"
            "0098315\r\n"
            "0098316\r\n"
            "014921801.00\r\n"
            "0128410A01\r\n"
            "0108411A\r\n"
            "01084207\r\n"
            "0108421P\r\n"
            "017843224122006\r\n"
            "0158439093015\r\n"
            "0158402ALLG00\r\n"
            "017620024122006\r\n");
}

// One complete program run: the two input files, an optional disturbance, and the exit code with
// the exact terminal output.
struct FailureCase {
  const char* name;
  std::string frb;
  std::string ini;
  // Runs after both files are in place and before the program starts, so it can move, delete or
  // disturb them. Null when the file contents alone make the case.
  std::function<void(FakeFileSystem&)> setup;
  int code;
  // Compared with the whole terminal output; an empty list demands that a successful run prints
  // nothing.
  std::vector<std::string> lines;
};

// Exit code 97 stands for a file with missing sections, 98 for a wrong first line; for file errors
// the code is the error number, which also appears in the message. Several rows fail after
// OpenInFile, so the full program is run instead of RunPass.
TEST(OpenInFileTest, Outcomes) {
  std::vector<std::string> no_start_time = kMinimalLines;
  // Removes the start time line by its position. The pre-read then finds no end before the file
  // does and swallows the headers after the time stamp, which the check misses.
  no_start_time.erase(no_start_time.begin() + 4);
  // Builds the minimal file without one header. The line must match exactly; with a typing error
  // the file would stay complete and the case would end with 0 instead of 97.
  auto without = [](const std::string& line) {
    std::vector<std::string> lines;
    for (const std::string& l : kMinimalLines) {
      if (l != line) lines.push_back(l);
    }
    return CrLf(lines);
  };
  std::vector<std::string> signature_suffix = kMinimalLines;
  // The signature is compared as a beginning: text after it is accepted, whereas the leading space
  // below shifts it and leads to code 98.
  signature_suffix[0] = "Velmar Frabina for Windows 5.2 (Praxis)";
  std::vector<std::string> leading_space = kMinimalLines;
  leading_space[0] = " Velmar Frabina for Windows 5.2";
  std::vector<std::string> spaced_header = kMinimalLines;
  spaced_header[2] = "[time stamp] ";
  const std::string format = "Fehler: Die Datei x.frb entspricht nicht dem erwarteten Format.";
  const std::string foreign =
      "Fehler: Die Datei x.frb wurde nicht von Frabina for Windows erstellt.";

  // In the rows on the pre-read, a second "[time stamp]" comes when date and start time are
  // already known. It then takes just one more line, which is the last one and so still counts as
  // a header.
  std::vector<FailureCase> cases = {
      {"minimal file", CrLf(kMinimalLines), "", nullptr, 0, {}},
      {"signature with a suffix", CrLf(signature_suffix), "", nullptr, 0, {}},
      {"header with a trailing space passes the check", CrLf(spaced_header), "", nullptr, 0, {}},
      {"no start time: the pre-read runs to the end", CrLf(no_start_time), "", nullptr, 97,
       FailureLines(format)},
      {"no patient identification", without("[patient identification]"), "", nullptr, 97,
       FailureLines(format)},
      {"no time stamp", without("[time stamp]"), "", nullptr, 97, FailureLines(format)},
      {"no raw data", without("[Q1 raw data]"), "", nullptr, 97, FailureLines(format)},
      {"no test results", without("[Q1 computed test results]"), "", nullptr, 97,
       FailureLines(format)},
      {"no end of file", without("[end of file]"), "", nullptr, 97, FailureLines(format)},
      // The pre-read reads the lines after "[time stamp]" itself; only the last of them is
      // looked at, and only for raw data, test results and the end of the file.
      {"a header read by the pre-read before its last line is not noted",
       CrLf({"Velmar Frabina for Windows", "[patient identification]", "[time stamp]",
             "[Q1 raw data]", "date of test: 05.03.2007", "start time: 14:05:00",
             "[Q1 computed test results]", "[end of file]"}),
       "", nullptr, 97, FailureLines(format)},
      {"the last line of the pre-read counts as raw data",
       CrLf({"Velmar Frabina for Windows", "[patient identification]", "[time stamp]",
             "date of test: 05.03.2007", "start time: 14:05:00", "[time stamp]", "[Q1 raw data]",
             "[Q1 computed test results]", "[end of file]"}),
       "",
       nullptr,
       0,
       {}},
      {"the last line of the pre-read counts as test results and as the end",
       CrLf({"Velmar Frabina for Windows", "[patient identification]", "[Q1 raw data]",
             "[time stamp]", "date of test: 05.03.2007", "start time: 14:05:00", "[time stamp]",
             "[Q1 computed test results]", "[time stamp]", "[end of file]"}),
       "",
       nullptr,
       0,
       {}},
      {"the last line of the pre-read is no patient identification",
       CrLf({"Velmar Frabina for Windows", "[time stamp]", "date of test: 05.03.2007",
             "start time: 14:05:00", "[time stamp]", "[patient identification]", "[Q1 raw data]",
             "[Q1 computed test results]", "[end of file]"}),
       "", nullptr, 97, FailureLines(format)},
      {"signature with a leading space", CrLf(leading_space), "", nullptr, 98,
       FailureLines(foreign)},
      {"empty file", "", "", nullptr, 98, FailureLines(foreign)},
      {"missing file", "", "", [](FakeFileSystem& fs) { fs.Delete("/work/x.frb"); }, 2,
       FailureLines("Fehler 2 beim \xD6"
                    "ffnen der Datei x.frb.")},
      {"sourcedir without a final separator is put in front",
       CrLf(kMinimalLines),
       "sourcedir=in\r\n",
       [](FakeFileSystem& fs) {
         // "in" and "x.frb" are joined as they stand, giving inx.frb and not in/x.frb. The content
         // has to be copied before the original is deleted, and the deletion makes sure that a
         // success comes from the new name.
         fs.AddFile("/work/inx.frb", fs.Content("/work/x.frb"));
         fs.Delete("/work/x.frb");
       },
       0,
       {}},
      {"sourcedir names a missing directory", CrLf(kMinimalLines), "sourcedir=daten/\r\n", nullptr,
       3,
       FailureLines("Fehler 3 beim \xD6"
                    "ffnen der Datei x.frb.")},
      {"first line cannot be read", CrLf(kMinimalLines), "",
       [](FakeFileSystem& fs) { fs.FailPath(FakeOp::kRead, "/work/x.frb", 100); }, 100,
       FailureLines("Fehler 100 beim \xD6"
                    "ffnen der Datei x.frb.")},
      {"a read fails during the check", CrLf(kMinimalLines), "",
       [](FakeFileSystem& fs) {
         // The counter lives in the lambda, hence mutable. The first read fetches the signature
         // line, so arming the error at the second one hits the check of the sections. FullPath
         // makes relative and absolute spellings of the name count alike.
         fs.on_call = [&fs, reads = 0](FakeOp op, std::string_view path) mutable {
           if (op == FakeOp::kRead && fs.FullPath(path) == "/work/x.frb" && ++reads == 2) {
             fs.FailPath(FakeOp::kRead, "/work/x.frb", 100);
           }
         };
       },
       100,
       FailureLines("Fehler 100 beim \xD6"
                    "ffnen der Datei x.frb.")},
      {"reopening fails", CrLf(kMinimalLines), "",
       [](FakeFileSystem& fs) {
         // The file is opened once for the check and again for the pass. Failing the second
         // opening leaves the check intact, and the message is the same as for a first opening.
         fs.on_call = [&fs, opens = 0](FakeOp op, std::string_view path) mutable {
           if (op == FakeOp::kOpen && fs.FullPath(path) == "/work/x.frb" && ++opens == 2) {
             fs.FailPath(FakeOp::kOpen, "/work/x.frb", 5);
           }
         };
       },
       5,
       FailureLines("Fehler 5 beim \xD6"
                    "ffnen der Datei x.frb.")},
      {"a read fails during the pass", CrLf(kMinimalLines), "",
       [](FakeFileSystem& fs) {
         // The error is armed when the file is opened for the second time, so the reads of the
         // check succeed and the first one of the pass fails. That is why the message speaks of
         // the conversion and names the temporary file.
         fs.on_call = [&fs, opens = 0](FakeOp op, std::string_view path) mutable {
           if (op == FakeOp::kOpen && fs.FullPath(path) == "/work/x.frb" && ++opens == 2) {
             fs.FailPath(FakeOp::kRead, "/work/x.frb", 100);
           }
         };
       },
       100, FailureLines("Fehler 100 beim Konvertieren von x.frb nach /work/temp/00000000.tmp.")},
      {"closing the result file fails", CrLf(kMinimalLines), "",
       [](FakeFileSystem& fs) { fs.FailPath(FakeOp::kClose, "/work/x.frb", 5); }, 5,
       FailureLines("Fehler 5 beim Schlie\xDF"
                    "en der Datei x.frb.")},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new platform per row, because armed errors and files left behind would otherwise reach the
    // next row.
    FakePlatform fake;
    fake.fs.AddFile("/work/ergexp.ini", c.ini);
    fake.fs.AddFile("/work/x.frb", c.frb);
    // An empty std::function must not be called; it would throw.
    if (c.setup) c.setup(fake.fs);
    EXPECT_EQ(RunErgexp({kProgram, "x.frb"}, fake.platform), c.code);
    EXPECT_EQ(fake.terminal.Lines(), c.lines);
    // The hook counts calls and arms errors, so it is removed before the test makes a file system
    // call of its own.
    fake.fs.on_call = nullptr;
    // The output file must exist after a success and must not after any failure, even when the
    // error comes as late as the closing of the result file.
    EXPECT_EQ(fake.fs.Exists("/work/VUDIZUVO.000"), c.code == 0);
  }
}

}  // namespace
