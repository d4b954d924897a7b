// Output file naming: the next number, exclusive creation under a pending name, the move to
// the number, a number taken meanwhile, a full series.
#include "ergexp/output_naming.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ergexp/ergexp.h"
#include "platform/fake/fake_platform.h"
#include "tests/ergexp/run_test_support.h"

namespace {

// Runs the whole program on a fake file system and checks which output name it picks, what it
// prints and which files are left behind. The run looks for the highest number in use, creates its
// output under a pending name that must not exist yet, and moves it to the next number. If that
// number has been taken in the meantime, the move goes to the one after it. Hooks and planned
// failures in the fake file system stand for other runs and refused calls. They have to be set
// before RunErgexp is called.
const std::string kMinimalFile = CrLf(kMinimalLines);

// The GDT file the minimal result file gives.
const std::string kMinimalGdt =
    "01380006310\r\n014810000107\r\n0178315ZAVA_VOD\r\n0178316Kondiskp\r\n"
    "014921801.00\r\n0158402ALLG00\r\n017620005032007\r\n";

// The refused runs in the table print these lines before their error message, whereas the
// successful ones print nothing at all.
std::vector<std::string> Banner() {
  return {"ergexp for Windows", "Version 1.8 (GDT/LDT-Export)", ""};
}

// A GDT name is the whole base name, a point and three digits. An LDT name has the digits in front
// of .LDT and keeps at most five characters of the base: PRAXKARL with 7 gives PRAXK007.LDT. A
// shorter base is not padded, so AB with 12 gives AB012.LDT.
TEST(OutFileNameTest, Forms) {
  struct Row {
    bool ldt;
    const char* base;
    int number;
    const char* name;
  } rows[] = {
      {false, "VUDIZUVO", 0, "VUDIZUVO.000"},
      {false, "VUDIZUVO", 7, "VUDIZUVO.007"},
      {false, "VUDIZUVO", 999, "VUDIZUVO.999"},
      {true, "VUDIZUVO", 0, "VUDIZ000.LDT"},
      {true, "PRAXKARL", 7, "PRAXK007.LDT"},
      {true, "AB", 12, "AB012.LDT"},
      {false, "", 1, ".001"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ErgexpSettings settings;
    settings.synthesizeldt = row.ldt;
    settings.outfilename = row.base;
    EXPECT_EQ(OutFileName(settings, row.number).view(), row.name);
  }
}

struct NamingCase {
  const char* name;
  // The whole content of ergexp.ini; when it is empty the defaults apply.
  std::string ini;
  std::vector<std::string> present;  // files before the run (content "alt")
  // Prepares failures, directories or a hook once the files in `present` exist; it may be empty.
  std::function<void(FakeFileSystem&)> setup;
  // The exit code: 0 on success, 95 when the series is full, otherwise the number of the file
  // error.
  int code;
  const char* created;  // the new output file ("" for none)
  // The complete terminal output, line by line. An empty list means that the run must print
  // nothing.
  std::vector<std::string> lines;
};

TEST(OpenOutFileTest, Cases) {
  std::vector<std::string> thirteen;
  for (int i = 0; i <= 12; ++i) {
    // Builds .000 to .012; the additional zero keeps the suffix at three digits for numbers below
    // 10.
    thirteen.push_back("/work/VUDIZUVO.0" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  }
  std::vector<std::string> refusal = Banner();
  // The message names number 999, since its being in use closes the series; free numbers below it
  // do not help.
  refusal.push_back("Fehler: F\xFCr den Basisnamen VUDIZUVO ist keine Dateinummer mehr frei.");
  refusal.push_back("Die Datei VUDIZUVO.999 ist schon vorhanden; es wurde nichts geschrieben.");
  refusal.push_back("Programm abgebrochen.");
  std::vector<std::string> missing_dir = Banner();
  missing_dir.push_back(
      "Fehler 3 beim \xD6"
      "ffnen der Datei VUDIZUVO.000.");
  missing_dir.push_back("Programm abgebrochen.");
  // Another run writes `path` right before this one moves its file to its number.
  auto taken_meanwhile = [](std::vector<std::string> paths) {
    // The inner function keeps its own copy of `paths`, because it is called long after
    // taken_meanwhile has returned.
    return [paths](FakeFileSystem& fs) {
      // `done` limits this to the first move. Both files of the "two numbers" case appear at that
      // moment, so the move to 000 fails, the one to 001 fails too, and 002 is the first to
      // succeed. `mutable` is needed because the function changes its own copy of `done`.
      fs.on_call = [&fs, paths, done = false](FakeOp op, std::string_view) mutable {
        if (op == FakeOp::kRename && !done) {
          done = true;
          // The content "neu" marks these files as another run's, so the check for added files can
          // leave them out.
          for (const std::string& path : paths) fs.AddFile(path, "neu");
        }
      };
    };
  };

  // The next number is one above the highest in use, so 500 alone leads to 501 and a gap between
  // 001 and 005 stays open. GDT and LDT names count separately, and destdir is put in front of the
  // name as it stands: "out" gives outVUDIZUVO.000 beside the directory and not inside it. An
  // existing entry is not replaced, even if it cannot be opened. A refused call is tried again
  // while the name is still free, and the run ends with the error's number if the refusal lasts.
  std::vector<NamingCase> cases = {
      {"no earlier file", "", {}, nullptr, 0, "/work/VUDIZUVO.000", {}},
      {"000 to 012 present", "", thirteen, nullptr, 0, "/work/VUDIZUVO.013", {}},
      {"only 500 present", "", {"/work/VUDIZUVO.500"}, nullptr, 0, "/work/VUDIZUVO.501", {}},
      {"gaps are not filled",
       "",
       {"/work/VUDIZUVO.000", "/work/VUDIZUVO.001", "/work/VUDIZUVO.005"},
       nullptr,
       0,
       "/work/VUDIZUVO.006",
       {}},
      {"other base names do not count",
       "",
       {"/work/VUDIZUVA.004", "/work/vudizuvo.004"},
       nullptr,
       0,
       "/work/VUDIZUVO.000",
       {}},
      {"LDT name",
       "synthesizeldt=1\r\n",
       {"/work/VUDIZUVO.004"},
       nullptr,
       0,
       "/work/VUDIZ000.LDT",
       {}},
      {"LDT series of its own",
       "synthesizeldt=1\r\n",
       {"/work/VUDIZ041.LDT"},
       nullptr,
       0,
       "/work/VUDIZ042.LDT",
       {}},
      {"LDT with a short base name",
       "synthesizeldt=1\r\noutfilename=AB\r\n",
       {},
       nullptr,
       0,
       "/work/AB000.LDT",
       {}},
      {"destdir with a separator",
       "destdir=out/\r\n",
       {"/work/out/VUDIZUVO.002"},
       nullptr,
       0,
       "/work/out/VUDIZUVO.003",
       {}},
      {"destdir without a separator is a prefix",
       "destdir=out\r\n",
       {"/work/out/VUDIZUVO.002"},
       nullptr,
       0,
       "/work/outVUDIZUVO.000",
       {}},
      {"destdir missing", "destdir=fehlt/\r\n", {}, nullptr, 3, "", missing_dir},
      {"999 present: refused", "", {"/work/VUDIZUVO.999"}, nullptr, 95, "", refusal},
      {"999 present among others: refused",
       "",
       {"/work/VUDIZUVO.000", "/work/VUDIZUVO.999"},
       nullptr,
       95,
       "",
       refusal},
      {"number taken meanwhile: the next",
       "",
       {"/work/VUDIZUVO.012"},
       taken_meanwhile({"/work/VUDIZUVO.013"}),
       0,
       "/work/VUDIZUVO.014",
       {}},
      {"two numbers taken meanwhile",
       "",
       {},
       taken_meanwhile({"/work/VUDIZUVO.000", "/work/VUDIZUVO.001"}),
       0,
       "/work/VUDIZUVO.002",
       {}},
      {"999 taken meanwhile: refused",
       "",
       {"/work/VUDIZUVO.998"},
       taken_meanwhile({"/work/VUDIZUVO.999"}),
       95,
       "",
       refusal},
      {"an entry that cannot be read still is not replaced",
       "",
       {"/work/VUDIZUVO.000"},
       [](FakeFileSystem& fs) { fs.AddDirectory("/work/VUDIZUVO.001"); },
       0,
       "/work/VUDIZUVO.002",
       {}},
      {"pending name taken: the next pending name",
       "",
       {"/work/~00000000.tmp"},
       nullptr,
       0,
       "/work/VUDIZUVO.000",
       {}},
      {"move denied once, the name still free: tried again",
       "",
       {},
       [](FakeFileSystem& fs) { fs.FailCall(FakeOp::kRename, 1, 5); },
       0,
       "/work/VUDIZUVO.000",
       {}},
      {"pending file denied once, the name free: tried again",
       "",
       {},
       [](FakeFileSystem& fs) { fs.FailCall(FakeOp::kCreate, 2, 5); },
       0,
       "/work/VUDIZUVO.000",
       {}},
      {"move denied for good",
       "",
       {},
       [](FakeFileSystem& fs) { fs.FailPath(FakeOp::kRename, "/work/~00000000.tmp", 5); },
       5,
       "",
       {"ergexp for Windows", "Version 1.8 (GDT/LDT-Export)", "",
        "Fehler 5 beim \xD6"
        "ffnen der Datei VUDIZUVO.000.",
        "Programm abgebrochen."}},
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a platform of its own, so files, hooks and planned failures do not reach the
    // next one.
    FakePlatform fake;
    fake.fs.AddFile("/work/ergexp.ini", c.ini);
    fake.fs.AddFile("/work/x.frb", kMinimalFile);
    for (const std::string& path : c.present) fake.fs.AddFile(path, "alt");
    if (c.setup) c.setup(fake.fs);
    // Taken after setup, so directories made there count as old. Files that the hook adds during
    // the run are not in this list.
    std::vector<std::string> before = fake.fs.List();

    EXPECT_EQ(RunErgexp({kProgram, "x.frb"}, fake.platform), c.code);
    // Takes the hook off before the checks below use the file system themselves.
    fake.fs.on_call = nullptr;
    EXPECT_EQ(fake.terminal.Lines(), c.lines);

    // What was there keeps its content; nothing but the new file, the temporary and work
    // directories (and what another run wrote meanwhile) has appeared.
    for (const std::string& path : c.present) EXPECT_EQ(fake.fs.Content(path), "alt") << path;
    std::vector<std::string> added;
    for (const std::string& path : fake.fs.List()) {
      bool known = false;
      for (const std::string& old : before) known = known || old == path;
      // rfind with position 0 tests whether the path begins with /work/temp. Whatever is new,
      // outside that directory and not marked "neu" must be the output of this run.
      if (!known && path.rfind("/work/temp", 0) != 0 && fake.fs.Content(path) != "neu") {
        added.push_back(path);
      }
      if (!known && path.rfind("/work/temp", 0) != 0 && fake.fs.IsDirectory(path)) {
        ADD_FAILURE() << "new directory " << path;
      }
    }
    std::vector<std::string> expected_added;
    // With no output expected the list stays empty, so a refused run must not leave its pending
    // file behind either.
    if (*c.created != '\0') expected_added.push_back(c.created);
    EXPECT_EQ(added, expected_added);
    // kMinimalGdt is the GDT form, so for the LDT cases the name is checked but not the content.
    if (*c.created != '\0' && c.ini.find("synthesizeldt") == std::string::npos) {
      EXPECT_EQ(fake.fs.Content(c.created), kMinimalGdt);
    }
    // Removal of the temporary file is required here for successful runs; for failed ones the
    // table makes no statement.
    if (c.code == 0) {
      EXPECT_FALSE(fake.fs.Exists("/work/temp/00000000.tmp"));
    }
  }
}

// Guards the cost of the search as well as its result. Trying each number from 999 down to an
// existing 012 would take 988 lookups; with the list it takes two, one for the pattern and one to
// open 012.
TEST(OpenOutFileTest, OneSearchForTheSeriesThenOneLookupPerListedNumber) {
  // The search for the series' pattern counts as one lookup; then only the numbers of the
  // names it lists are looked up, from the top down, until one opens.
  struct Row {
    std::vector<std::string> present;
    // Directories whose names fit the series. They are listed like files but do not open, so with
    // 007 as a directory and 003 as a file there are three lookups: the pattern, 007 and 003.
    std::vector<std::string> directories;
    int lookups;
  } rows[] = {{{}, {}, 1},
              {{"/work/VUDIZUVO.012"}, {}, 2},
              {{"/work/VUDIZUVO.000", "/work/VUDIZUVO.012"}, {}, 2},
              {{"/work/VUDIZUVO.998"}, {}, 2},
              // A listed name that does not open: the next listed number is looked up.
              {{"/work/VUDIZUVO.003"}, {"/work/VUDIZUVO.007"}, 3},
              // A name of the pattern that is no number of the series is not looked up.
              {{"/work/VUDIZUVO.abc"}, {}, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lookups);
    FakePlatform fake;
    fake.fs.AddFile("/work/ergexp.ini", "");
    fake.fs.AddFile("/work/x.frb", kMinimalFile);
    for (const std::string& path : row.present) fake.fs.AddFile(path, "alt");
    for (const std::string& path : row.directories) fake.fs.AddDirectory(path);
    int lookups = 0;
    fake.fs.on_call = [&lookups](FakeOp op, std::string_view path) {
      // Counts searches and opens, not creates or moves. The point after the base name limits the
      // count to names of this series, so the configuration, the result file and the temporary
      // file are left out.
      if ((op == FakeOp::kOpen || op == FakeOp::kFind) &&
          path.find("VUDIZUVO.") != std::string_view::npos) {
        ++lookups;
      }
    };
    EXPECT_EQ(RunErgexp({kProgram, "x.frb"}, fake.platform), 0);
    EXPECT_EQ(lookups, row.lookups);
  }
}

TEST(OpenOutFileTest, ADirectoryThatCannotBeSearchedIsStillProbedNumberByNumber) {
  FakePlatform fake;
  fake.fs.AddFile("/work/ergexp.ini", "");
  fake.fs.AddFile("/work/x.frb", kMinimalFile);
  fake.fs.AddFile("/work/VUDIZUVO.012", "alt");
  // Makes the search for the pattern fail while opening single names still works. If the failure
  // were taken for an empty series, the run would write 000, which is free; 013 proves that 012
  // was still found.
  fake.fs.FailPath(FakeOp::kFind, "/work/VUDIZUVO.???", 5);
  EXPECT_EQ(RunErgexp({kProgram, "x.frb"}, fake.platform), 0);
  EXPECT_TRUE(fake.fs.Exists("/work/VUDIZUVO.013"));
  EXPECT_EQ(fake.fs.Content("/work/VUDIZUVO.012"), "alt");
}

TEST(OpenOutFileTest, PendingNamesRefusedAndFreeAgainAreRetriedAFewTimes) {
  // Exclusive creates are calls 1 (the temporary file) and 2 on (the pending output file). A
  // refused create of a name that is free when looked at is what many runs at once produce:
  // eight such refusals in a row still give the output; nine mean a real refusal.
  struct Row {
    int refusals;
    int exit_code;
  } rows[] = {{1, 0}, {8, 0}, {9, 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.refusals);
    FakePlatform fake;
    fake.fs.AddFile("/work/ergexp.ini", "");
    fake.fs.AddFile("/work/x.frb", kMinimalFile);
    // Counting starts at 2 because the first create is the temporary file. With 8 refusals calls 2
    // to 9 fail and call 10 gives the output; with 9 refusals call 10 fails as well and the run
    // ends with error 5.
    for (int k = 2; k < 2 + row.refusals; ++k) fake.fs.FailCall(FakeOp::kCreate, k, 5);
    EXPECT_EQ(RunErgexp({kProgram, "x.frb"}, fake.platform), row.exit_code);
    EXPECT_EQ(fake.fs.Exists("/work/VUDIZUVO.000"), row.exit_code == 0);
    if (row.exit_code != 0) {
      // The message names the output file the run was aiming for, not the pending name whose
      // creation was refused.
      EXPECT_NE(fake.terminal.output.find("Fehler 5 beim \xD6"
                                          "ffnen der Datei VUDIZUVO.000.\n"),
                std::string::npos);
    }
  }
}

TEST(OpenOutFileTest, DebugLinesShowTheSearch) {
  FakePlatform fake;
  fake.fs.AddFile("/work/ergexp.ini", "debug=1\r\ndestdir=out/\r\n");
  fake.fs.AddFile("/work/x.frb", kMinimalFile);
  fake.fs.AddFile("/work/out/VUDIZUVO.997", "alt");
  ASSERT_EQ(RunErgexp({kProgram, "x.frb"}, fake.platform), 0);
  const std::string& out = fake.terminal.output;
  // Comparing one connected text fixes the order too: 999 and 998 are shown, 997 is found, and 998
  // is opened as the next number. Each name begins with a carriage return, so on a terminal it
  // overwrites the one before.
  EXPECT_NE(out.find("Searching existing file with base name VUDIZUVO and highest suffix down "
                     "from 999...\n\rout/VUDIZUVO.999\rout/VUDIZUVO.998\rout/VUDIZUVO.997 found.\n"
                     "Opening final output file:\nout/VUDIZUVO.998\n"),
            std::string::npos);
  EXPECT_TRUE(fake.fs.Exists("/work/out/VUDIZUVO.998"));
}

TEST(OpenOutFileTest, DebugLinesShowEveryNameWhenNoneIsInUse) {
  FakePlatform fake;
  fake.fs.AddFile("/work/ergexp.ini", "debug=1\r\ndestdir=out/\r\n");
  fake.fs.AddFile("/work/x.frb", kMinimalFile);
  // The directory has to exist although it holds no output yet; with a missing destdir the run
  // ends with error 3.
  fake.fs.AddDirectory("/work/out");
  ASSERT_EQ(RunErgexp({kProgram, "x.frb"}, fake.platform), 0);
  const std::string& out = fake.terminal.output;
  std::string names;
  // Builds the full sequence of 1000 names from 999 to 000, so a name left out or shown twice
  // breaks the comparison.
  for (int number = 999; number >= 0; --number) {
    // Two separate zeros pad the number to three digits: 7 gets both, 42 gets one and 999 none.
    names += "\rout/VUDIZUVO." + std::string(number < 100 ? "0" : "") +
             std::string(number < 10 ? "0" : "") + std::to_string(number);
  }
  EXPECT_NE(out.find("highest suffix down from 999...\n" + names +
                     " no outfile with same base name found.\nOpening final output file:\n"
                     "out/VUDIZUVO.000\n"),
            std::string::npos);
}

}  // namespace
