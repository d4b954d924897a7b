// The driver over the fake platform: command line, help, debug, pauses, and the failures a
// disk cannot produce on demand (failing closes, reads and deletes).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ergexp/command_line.h"
#include "ergexp/ergexp.h"
#include "platform/fake/fake_platform.h"
#include "tests/ergexp/run_test_support.h"
#include "tests/expected_texts.h"

namespace {

// Runs RunErgexp in-process against a fake file system and terminal, then checks the exit code,
// the printed lines and the files left behind. A test builds a Fixture, which seeds /work with a
// configuration and a small result file, arms failures or hooks on fake.fs, queues keys if the run
// will pause, and then calls Run. That order matters, because hooks, failures and keys take effect
// during the run. The failure tables pair a setup function with the outcome it must produce.
// ParseCommandLine is also tested directly, without any files.
const std::string kMinimalFile = CrLf(kMinimalLines);

// Matches whole lines, so a text that is just part of a longer line is not counted. The cast lets
// the result be compared with the int columns of the tables.
int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// A fake with a configuration and a result file, and the paths the run opened.
struct Fixture {
  // The configuration exists even when `ini` is empty, so a plain Fixture runs on defaults, which
  // is where the output name VUDIZUVO.000 comes from. Tests that need a larger survey add
  // /work/x.frb again after construction.
  explicit Fixture(const std::string& ini = "") {
    fake.fs.AddFile("/work/ergexp.ini", ini);
    fake.fs.AddFile("/work/x.frb", kMinimalFile);
  }
  // Takes the arguments by value because kProgram is inserted in front as argument 0; callers pass
  // just what follows the program name.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), kProgram);
    return RunErgexp(args, fake.platform);
  }
  FakePlatform fake;
};

// File names are told apart by extension, in all-lower or all-upper case: "x.Frb" and "p.Ini" are
// ignored, which leaves the default configuration and an empty result file name. Of two result
// files the later wins, so "a.frb", "b.frb" gives "b.frb".
TEST(ErgexpCommandLineTest, ReadOnce) {
  struct Row {
    std::vector<std::string> args;  // after argument 0
    // True for no arguments, for four, and for three unless the third is the switch. In {"x.frb",
    // "/debug", "x.ini"} the switch stands second, so debug is set and the count is wrong at the
    // same time.
    bool wrong_count;
    bool debug;
    const char* configfilename;
    // Differs from configfilename just when a configuration follows the switch: "/debug", "p.ini"
    // ends with p.ini but still has ergexp.ini at the switch. Without a switch the two are equal.
    const char* configfilename_at_debug;
    const char* infilename;
  } rows[] = {
      {{}, true, false, "ergexp.ini", "ergexp.ini", ""},
      {{"x.frb"}, false, false, "ergexp.ini", "ergexp.ini", "x.frb"},
      {{"p.ini", "X.FRB"}, false, false, "p.ini", "p.ini", "X.FRB"},
      {{"x.frb", "P.INI"}, false, false, "P.INI", "P.INI", "x.frb"},
      {{"a.frb", "b.frb"}, false, false, "ergexp.ini", "ergexp.ini", "b.frb"},
      {{"x.Frb", "p.Ini"}, false, false, "ergexp.ini", "ergexp.ini", ""},
      // The debug announcement reports the name as far as the arguments before the switch
      // give it.
      {{"/debug", "p.ini"}, false, true, "p.ini", "ergexp.ini", ""},
      {{"p.ini", "/Debug"}, false, true, "p.ini", "p.ini", ""},
      {{"p.ini", "x.frb", "/DEBUG"}, false, true, "p.ini", "p.ini", "x.frb"},
      // A third argument is only ever the switch.
      {{"x.frb", "p.ini", "q.ini"}, true, false, "p.ini", "p.ini", "x.frb"},
      {{"x.frb", "/debug", "x.ini"}, true, true, "ergexp.ini", "ergexp.ini", "x.frb"},
      {{"a", "b", "/debug", "d"}, true, true, "ergexp.ini", "ergexp.ini", ""},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args = {kProgram};
    args.insert(args.end(), row.args.begin(), row.args.end());
    SCOPED_TRACE(testing::PrintToString(args));
    CommandLine c = ParseCommandLine(args);
    EXPECT_EQ(c.args, args);
    // The count leaves out argument 0, so it equals the size of the row and not of `args`.
    EXPECT_EQ(c.count, row.args.size());
    EXPECT_EQ(c.wrong_count, row.wrong_count);
    EXPECT_EQ(c.debug, row.debug);
    EXPECT_EQ(c.configfilename.view(), row.configfilename);
    EXPECT_EQ(c.configfilename_at_debug.view(), row.configfilename_at_debug);
    EXPECT_EQ(c.infilename.view(), row.infilename);
  }
  // An empty list, without even argument 0, is given the program name "ergexp".
  EXPECT_EQ(ParseCommandLine({}).args, std::vector<std::string>{"ergexp"});
}

TEST(ErgexpDriverTest, HelpText) {
  const std::vector<std::string> help = expected_texts::CaseFileLines("ergexp/common/help.txt");
  // Pins the length of the expected text, so that an empty or cut-off case file stops the test
  // here instead of being compared with the output.
  ASSERT_EQ(help.size(), 26u);
  struct Row {
    const char* name;
    std::vector<std::string> args;
  } rows[] = {
      {"no arguments", {}},
      {"four arguments", {"a.ini", "x.frb", "/debug", "/debug"}},
      {"third argument not the debug switch", {"a.ini", "x.frb", "y.frb"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    std::vector<std::string> opened;
    // The hook sees the path as the caller wrote it, not resolved. That is why the check below
    // looks for the relative "ergexp.ini"; ResultFileChoice finds the same name exactly once,
    // which shows that the driver does open it in this form.
    f.fake.fs.on_call = [&opened](FakeOp op, std::string_view path) {
      if (op == FakeOp::kOpen) opened.emplace_back(path);
    };
    // A wrong argument count takes precedence over the debug switch: the four-argument row has
    // "/debug" third, yet prints the help and no debug line.
    EXPECT_EQ(f.Run(row.args), 96);
    EXPECT_EQ(f.fake.terminal.Lines(), help);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "ergexp.ini"), 0);
    // The working environment is set up all the same.
    EXPECT_TRUE(f.fake.fs.IsDirectory("/work/temp/00000000.und"));
  }
}

// The row with fehlt.frb succeeds although no such file exists, which shows that the first of two
// result files is not needed. Code 99 means that no argument had an accepted result file
// extension.
TEST(ErgexpDriverTest, ResultFileChoice) {
  std::vector<std::string> refused = {
      "Nur Dateinamen mit der Endung *.frb oder *.FRB k\xF6nnen verarbeitet werden.",
      "Programm abgebrochen"};
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int code;
  } rows[] = {
      {"result file only", {"x.frb"}, 0},
      {"upper-case extension", {"X.FRB"}, 0},
      {"second of two result files", {"fehlt.frb", "x.frb"}, 0},
      {"configuration and result file", {"ergexp.ini", "x.frb"}, 0},
      {"result file and configuration", {"x.frb", "ergexp.ini"}, 0},
      {"debug switch in any letter case third", {"ergexp.ini", "x.frb", "/DeBuG"}, 0},
      {"mixed-case extension", {"x.Frb"}, 99},
      {"other extension", {"x.txt"}, 99},
      {"configuration only", {"ergexp.ini"}, 99},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    // The parser keeps the letter case of a name, so the upper-case row asks for this spelling.
    // The other rows do not use the file.
    f.fake.fs.AddFile("/work/X.FRB", kMinimalFile);
    // Keys matter just for the row with the debug switch, which pauses; a pause without a key
    // would end the run with 255. Ten are more than its pauses need.
    f.fake.terminal.QueueKeys(std::string(10, ' '));
    std::vector<std::string> opened;
    f.fake.fs.on_call = [&opened](FakeOp op, std::string_view path) {
      if (op == FakeOp::kOpen) opened.emplace_back(path);
    };
    EXPECT_EQ(f.Run(row.args), row.code);
    // Holds for the refused rows too: the configuration is read before the run gives up over the
    // result file name.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "ergexp.ini"), 1);
    if (row.code == 99) {
      EXPECT_EQ(f.fake.terminal.Lines(), refused);
    } else if (row.args.size() < 3) {
      // The three-argument row is left out because its debug output is expected on the terminal.
      EXPECT_TRUE(f.fake.terminal.output.empty());
    }
    EXPECT_EQ(f.fake.fs.Exists("/work/VUDIZUVO.000"), row.code == 0);
  }
}

TEST(ErgexpDriverTest, SuccessfulRunWritesNothing) {
  Fixture f;
  EXPECT_EQ(f.Run({"x.frb"}), 0);
  EXPECT_EQ(f.fake.terminal.output, "");
  EXPECT_EQ(f.fake.terminal.buffer_columns, 80);
  EXPECT_EQ(f.fake.terminal.buffer_rows, 80);
  EXPECT_TRUE(f.fake.fs.Exists("/work/VUDIZUVO.000"));
  // Both working files must be gone: the temporary file is deleted after the copy, and the pending
  // output has been renamed to its final name.
  EXPECT_FALSE(f.fake.fs.Exists("/work/temp/00000000.tmp"));
  EXPECT_FALSE(f.fake.fs.Exists("/work/~00000000.tmp"));
  EXPECT_EQ(f.fake.fs.open_files(), 0);
}

TEST(ErgexpDriverTest, DebugFromTheCommandLine) {
  Fixture f;
  f.fake.fs.AddFile("/work/a.ini", "outfilename=PRAX\r\n");
  // One key for each of the six pauses; with fewer the run would end early with 255.
  f.fake.terminal.QueueKeys("123456");
  EXPECT_EQ(f.Run({"a.ini", "x.frb", "/debug"}), 0);
  std::vector<std::string> lines = f.fake.terminal.Lines();
  // 34 is the length of the expected opening: six lines, the information block and six lines after
  // it. It must change along with any of them. The std::min keeps the iterator in range when the
  // output is shorter, so that the comparison fails with a readable difference.
  std::vector<std::string> start(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), 34));
  std::vector<std::string> expected = {
      "ergexp for Windows",
      "Version 1.8 (GDT/LDT-Export)",
      "",
      "",
      "Debug output activated from command line parameter DEBUG...",
      "Additionally activating debug_pause by default...",
  };
  const std::vector<std::string> block = expected_texts::DebugInformationLines(
      {{"debug_pause", "TRUE"},
       {"configfile", "a.ini"},
       {"prog", "/opt/praxis/ergexp"},
       {"progdir", "/opt/praxis/"},
       {"progname", "ergexp"},
       {"progext", ""}},
      {"Command line paramcount:   3", "Command line parameter(0): /opt/praxis/ergexp",
       "Command line parameter(1): a.ini", "Command line parameter(2): x.frb",
       "Command line parameter(3): /debug"});
  expected.insert(expected.end(), block.begin(), block.end());
  expected.insert(expected.end(), {
                                      "",
                                      "Press any key to continue...",
                                      "",
                                      "outfilename = PRAX",
                                      "",
                                      "Press any key to continue...",
                                  });
  EXPECT_EQ(start, expected);
  // The pause of the information block and one before each of the five steps.
  EXPECT_EQ(Count(lines, "Press any key to continue..."), 6);
  EXPECT_EQ(Count(lines, "OpenInFile:   x.frb"), 1);
  EXPECT_EQ(Count(lines, "ClosedInFile."), 1);
  // The temporary file is closed twice, once after the field lines are written and once after it
  // is read back for the copy into the output.
  EXPECT_EQ(Count(lines, "ClosedTempFile."), 2);
  EXPECT_EQ(Count(lines, "ClosedOutFile."), 1);
  // Debug output gets a larger screen buffer, 127 by 512 instead of the 80 by 80 of a quiet run.
  EXPECT_EQ(f.fake.terminal.buffer_columns, 127);
  EXPECT_EQ(f.fake.terminal.buffer_rows, 512);
  EXPECT_TRUE(f.fake.fs.Exists("/work/PRAX.000"));
}

// The switch turns pauses on before the configuration applies, so the pause of the information
// block comes even with debug_pause=0, and the file then suppresses the five step pauses: 1
// instead of 6. Debug from the file alone brings no pauses. When both ask for debug, just the
// command line is announced.
TEST(ErgexpDriverTest, DebugCases) {
  struct Row {
    const char* name;
    std::string ini;
    std::vector<std::string> args;
    int keys;
    int code;
    // Counts the prompts printed, not the keys consumed: with no key queued the prompt still
    // appears once before the run ends with 255.
    int pauses;
    int command_line_announcements;
    int file_announcements;
  } rows[] = {
      {"debug_pause switched off by the file",
       "debug_pause=0\r\n",
       {"x.frb", "/debug"},
       1,
       0,
       1,
       1,
       0},
      {"a later debug_pause line decides",
       "debug_pause=0\r\ndebug_pause=1\r\n",
       {"/debug", "x.frb"},
       6,
       0,
       6,
       1,
       0},
      {"debug in the file and on the command line",
       "debug=1\r\n",
       {"x.frb", "/DEBUG"},
       6,
       0,
       6,
       1,
       0},
      {"debug from the file, no pauses", "debug=1\r\n", {"x.frb"}, 0, 0, 0, 0, 1},
      {"debug switch only: configuration shown, then 99", "", {"/debug"}, 1, 99, 1, 1, 0},
      {"no key comes: the pause ends the run", "", {"x.frb", "/debug"}, 0, 255, 1, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f(row.ini);
    f.fake.terminal.QueueKeys(std::string(static_cast<size_t>(row.keys), 'k'));
    EXPECT_EQ(f.Run(row.args), row.code);
    std::vector<std::string> lines = f.fake.terminal.Lines();
    EXPECT_EQ(Count(lines, "Press any key to continue..."), row.pauses);
    EXPECT_EQ(Count(lines, "Debug output activated from command line parameter DEBUG..."),
              row.command_line_announcements);
    EXPECT_EQ(Count(lines, "Debug output activated from config file paramter debug=true..."),
              row.file_announcements);
    EXPECT_EQ(Count(lines, "ergexp for Windows"), 1);
  }
}

struct FailureRow {
  const char* name;
  std::function<void(FakeFileSystem&)> setup;
  int code;
  std::vector<std::string> lines;
  // True demands that the temporary file still exists. False demands nothing, since in the row
  // with the name taken meanwhile a foreign file of that name remains.
  bool temp_left;
};

// Fails the `n`-th call of `op` on `path` with `error`, and every later one.
std::function<void(FakeFileSystem&)> FailNth(FakeOp op, std::string path, int n, int error) {
  return [=](FakeFileSystem& fs) {
    // `seen` lives in the hook and is kept between calls; it rises just for calls that match both
    // operation and resolved path. With n = 2 the first close passes, and the second arms FailPath
    // in time to fail itself. The hook refers to `fs`, which must outlive it, and it replaces any
    // hook set before.
    fs.on_call = [&fs, op, path, n, error, seen = 0](FakeOp o, std::string_view p) mutable {
      if (o == op && fs.FullPath(p) == path && ++seen == n) fs.FailPath(op, path, error);
    };
  };
}

TEST(ErgexpDriverTest, FailuresOfTheTemporaryAndOutputFiles) {
  const std::string temp = "/work/temp/00000000.tmp";
  // In the failing rows the exit code is the error number. Failures to create or close a file name
  // that file, the others print "Laufzeitfehler" and the number. The literals are split after \xD6
  // and \xDF because a hex escape swallows every hex digit that follows, such as the "ff" of
  // "ffnen".
  std::vector<FailureRow> rows = {
      {"temporary file cannot be created",
       [](FakeFileSystem& fs) { fs.AddFile("/work/temp", "kein Verzeichnis"); }, 3,
       FailureLines("Fehler 3 beim \xD6"
                    "ffnen der Datei /work/temp/00000000.tmp."),
       false},
      {"temporary file name taken meanwhile",
       [](FakeFileSystem& fs) {
         // Puts a foreign file in place at the moment of creation, as if another process had taken
         // the name after it was found free. The Exists test keeps this to the first attempt; the
         // run must then move on to another name.
         fs.on_call = [&fs](FakeOp op, std::string_view path) {
           if (op == FakeOp::kCreate && fs.FullPath(path) == "/work/temp/00000000.tmp" &&
               !fs.Exists("/work/temp/00000000.tmp")) {
             fs.AddFile("/work/temp/00000000.tmp", "fremd");
           }
         };
       },
       0,
       {},
       false},
      {"temporary file denied once, the name free: tried again",
       [](FakeFileSystem& fs) { fs.FailCall(FakeOp::kCreate, 1, 5); },
       0,
       {},
       false},
      {"temporary file denied for good",
       [](FakeFileSystem& fs) { fs.FailPath(FakeOp::kCreate, "/work/temp/00000000.tmp", 5); }, 5,
       FailureLines("Fehler 5 beim \xD6"
                    "ffnen der Datei /work/temp/00000000.tmp."),
       false},
      {"closing the temporary file fails", FailNth(FakeOp::kClose, temp, 1, 5), 5,
       FailureLines("Fehler 5 beim Schlie\xDF"
                    "en der Datei /work/temp/00000000.tmp."),
       true},
      {"closing the temporary file after the copy fails", FailNth(FakeOp::kClose, temp, 2, 6), 6,
       FailureLines("Fehler 6 beim Schlie\xDF"
                    "en der Datei /work/temp/00000000.tmp."),
       true},
      {"closing the output file fails", FailNth(FakeOp::kClose, "/work/~00000000.tmp", 1, 5), 5,
       FailureLines("Fehler 5 beim Schlie\xDF"
                    "en der Datei VUDIZUVO.000."),
       true},
      {"temporary file cannot be opened for the copy",
       FailNth(FakeOp::kOpen, temp, 1, 5),
       5,
       {"Laufzeitfehler 5"},
       true},
      {"reading the temporary file fails",
       FailNth(FakeOp::kRead, temp, 1, 100),
       100,
       {"Laufzeitfehler 100"},
       true},
      {"deleting the temporary file fails",
       FailNth(FakeOp::kDelete, temp, 1, 5),
       5,
       {"Laufzeitfehler 5"},
       true},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    row.setup(f.fake.fs);
    EXPECT_EQ(f.Run({"x.frb"}), row.code);
    // Detaches the hook so that the inspection below cannot trigger or advance it.
    f.fake.fs.on_call = nullptr;
    EXPECT_EQ(f.fake.terminal.Lines(), row.lines);
    EXPECT_EQ(f.fake.fs.Exists("/work/VUDIZUVO.000"), row.code == 0);
    // No pending output file is left behind.
    for (const std::string& path : f.fake.fs.List()) {
      EXPECT_EQ(path.find("/work/~"), std::string::npos) << path;
    }
    if (row.temp_left) {
      EXPECT_TRUE(f.fake.fs.Exists(temp));
    }
    // Also holds where a close reported an error: the handle must be released all the same.
    EXPECT_EQ(f.fake.fs.open_files(), 0);
  }
}

TEST(ErgexpDriverTest, TemporaryFileTakenMeanwhileKeepsTheOtherFile) {
  Fixture f;
  f.fake.fs.on_call = [&f](FakeOp op, std::string_view path) {
    if (op == FakeOp::kCreate && f.fake.fs.FullPath(path) == "/work/temp/00000000.tmp" &&
        !f.fake.fs.Exists("/work/temp/00000000.tmp")) {
      f.fake.fs.AddFile("/work/temp/00000000.tmp", "fremd");
    }
  };
  EXPECT_EQ(f.Run({"x.frb"}), 0);
  f.fake.fs.on_call = nullptr;
  // The run must neither overwrite nor delete the foreign file; its own, under the next name, is
  // removed as usual.
  EXPECT_EQ(f.fake.fs.Content("/work/temp/00000000.tmp"), "fremd");
  EXPECT_FALSE(f.fake.fs.Exists("/work/temp/00000001.tmp"));
  EXPECT_TRUE(f.fake.fs.Exists("/work/VUDIZUVO.000"));
}

// A result file with enough results that the field lines reach the disk before the files are
// closed.
std::string ManyResults() {
  std::vector<std::string> lines = {
      "Velmar Frabina for Windows", "[patient identification]", "[time stamp]",
      "date of test: 05.03.2007",   "start time: 14:05:00",     "[Q1 raw data]",
      "[Q1 computed test results]"};
  // The 3000 lines hold about 62,000 characters, enough to force a write before the close. With
  // far fewer the first write would happen at the close, and its failure would be reported as a
  // closing error instead of "Laufzeitfehler 101".
  for (int i = 0; i < 3000; ++i) lines.push_back("Score " + std::to_string(i) + ": 12 Punkte");
  lines.push_back("[end of file]");
  return CrLf(lines);
}

TEST(ErgexpDriverTest, FailedWriteOfAFieldLineIsARunTimeError) {
  Fixture f;
  f.fake.fs.AddFile("/work/x.frb", ManyResults());
  f.fake.fs.FailPath(FakeOp::kWrite, "/work/temp/00000000.tmp", 101);
  EXPECT_EQ(f.Run({"x.frb"}), 101);
  EXPECT_EQ(f.fake.terminal.Lines(), std::vector<std::string>{"Laufzeitfehler 101"});
  EXPECT_FALSE(f.fake.fs.Exists("/work/VUDIZUVO.000"));
}

TEST(ErgexpDriverTest, FailedWriteOfTheOutputLeavesNoFileInDestdir) {
  Fixture f("destdir=out/\r\n");
  f.fake.fs.AddDirectory("/work/out");
  f.fake.fs.AddFile("/work/x.frb", ManyResults());
  // The pending output is created in destdir under a "~" name, so the failure is set on that path
  // and not on the final VUDIZUVO.000.
  f.fake.fs.FailPath(FakeOp::kWrite, "/work/out/~00000000.tmp", 101);
  EXPECT_EQ(f.Run({"x.frb"}), 101);
  EXPECT_EQ(f.fake.terminal.Lines(), std::vector<std::string>{"Laufzeitfehler 101"});
  for (const std::string& path : f.fake.fs.List()) {
    // rfind with position 0 tests for a prefix. The directory /work/out itself has no trailing
    // slash and so does not match.
    EXPECT_NE(path.rfind("/work/out/", 0), 0u) << path;
  }
}

// After any failure no pending file is left in destdir and no empty temporary file in temp/;
// a temporary file with the survey in it stays. A failed write, flush or rename of the output
// is 101.
TEST(ErgexpDriverTest, NoPendingOrEmptyTemporaryFileAfterAFailure) {
  const std::string temp = "/work/temp/00000000.tmp";
  const std::string pending = "/work/out/~00000000.tmp";
  struct Row {
    const char* name;
    std::function<void(FakeFileSystem&)> setup;
    int code;
    std::vector<std::string> lines;
    // Checked in both directions, unlike the field of the same name in FailureRow: false means
    // that the file must be gone.
    bool temp_left;  // with content
  } rows[] = {
      // The first block of field lines cannot be written: nothing of the survey is in it.
      {"the first write of the temporary file fails",
       [&](FakeFileSystem& fs) {
         // The long survey replaces the fixture's small one, so that the write fails while field
         // lines are still being produced.
         fs.AddFile("/work/x.frb", ManyResults());
         fs.FailPath(FakeOp::kWrite, temp, 101);
       },
       101,
       {"Laufzeitfehler 101"},
       false},
      // The small record's one write happens at the close and fails there: empty as well.
      {"the temporary file cannot be written at its close",
       [&](FakeFileSystem& fs) { fs.FailPath(FakeOp::kWrite, temp, 101); }, 101,
       FailureLines("Fehler 101 beim Schlie\xDF"
                    "en der Datei /work/temp/00000000.tmp."),
       false},
      // The complete temporary file stays beside a failed output.
      {"a write of the output fails",
       [&](FakeFileSystem& fs) {
         fs.AddFile("/work/x.frb", ManyResults());
         fs.FailPath(FakeOp::kWrite, pending, 101);
       },
       101,
       {"Laufzeitfehler 101"},
       true},
      {"the output cannot be flushed",
       [&](FakeFileSystem& fs) { fs.FailPath(FakeOp::kSync, pending, 101); }, 101,
       FailureLines("Fehler 101 beim Schlie\xDF"
                    "en der Datei VUDIZUVO.000."),
       true},
      // The temporary file is deleted before the move.
      {"the output cannot be renamed to its number",
       [&](FakeFileSystem& fs) { fs.FailPath(FakeOp::kRename, pending, 101); }, 101,
       FailureLines("Fehler 101 beim \xD6"
                    "ffnen der Datei VUDIZUVO.000."),
       false},
      {"reading the temporary file back fails",
       FailNth(FakeOp::kRead, temp, 1, 100),
       100,
       {"Laufzeitfehler 100"},
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f("destdir=out/\r\n");
    f.fake.fs.AddDirectory("/work/out");
    row.setup(f.fake.fs);
    EXPECT_EQ(f.Run({"x.frb"}), row.code);
    f.fake.fs.on_call = nullptr;
    EXPECT_EQ(f.fake.terminal.Lines(), row.lines);
    for (const std::string& path : f.fake.fs.List()) {
      EXPECT_NE(path.rfind("/work/out/", 0), 0u) << path;
      // Directories are skipped because the run's own work directory, 00000000.und, stays in
      // temp/.
      if (path.rfind("/work/temp/", 0) == 0 && !f.fake.fs.IsDirectory(path)) {
        EXPECT_EQ(path, temp);
        EXPECT_TRUE(row.temp_left) << path;
        EXPECT_NE(f.fake.fs.Content(path), "") << path;
      }
    }
    EXPECT_EQ(f.fake.fs.Exists(temp), row.temp_left);
    EXPECT_EQ(f.fake.fs.open_files(), 0);
  }
}

}  // namespace
