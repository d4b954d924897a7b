// ergexp /check over the fake platform: the exit code of a run with the same file and
// settings, what it shows, and nothing changed on the disk.
#include "ergexp/check_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ergexp/ergexp.h"
#include "platform/fake/fake_platform.h"
#include "tests/ergexp/run_test_support.h"

namespace {

// Windows-1252 text, so the umlaut \xFC is one byte. The expectations further down are derived
// from these lines: 4711 comes back in the record 01330004711, 05.03.1961 turns into 05031961, and
// the name is split into M\xFCller and J\xFCrgen. A longer name or number here also changes the
// expected size of 257 bytes.
const std::string kResultFile =
    CrLf({"Velmar Frabina for Windows", "[patient identification]", "group/pid: 4711",
          "name: J\xFCrgen M\xFCller", "date of birth: 05.03.1961", "[time stamp]",
          "date of test: 05.03.2007", "start time: 14:05:00", "[Q1 raw data]", "1: 3",
          "[Q1 computed test results]", "Score A: 12 Punkte", "[end of file]"});

// A disk with the result file, the configuration and destdir, as `setup` changes it.
struct Disk {
  // `setup` runs last, so that a row can put another x.frb over the good one or add to out/. The
  // folder temp is not made here, which is why a check reports that a run would create it. An
  // empty `setup` (nullptr in the tables) has to be skipped, since calling an empty std::function
  // throws.
  explicit Disk(const std::string& ini, const std::function<void(FakeFileSystem&)>& setup) {
    fake.fs.AddFile("/work/ergexp.ini", ini);
    fake.fs.AddFile("/work/in/x.frb", kResultFile);
    fake.fs.AddDirectory("/work/out");
    if (setup) setup(fake.fs);
  }
  // Held by value and public: each Disk has its own files, call counts and console, and a test can
  // read them after the program has ended.
  FakePlatform fake;
};

// True if the wanted lines stand on the console in this order with nothing between them. Whole
// lines are compared, so "    kann geschrieben werden" does not match the same text followed by "
// (wird angelegt)".
bool Shows(const FakePlatform& fake, const std::vector<std::string>& wanted) {
  const std::vector<std::string> lines = fake.terminal.Lines();
  return std::search(lines.begin(), lines.end(), wanted.begin(), wanted.end()) != lines.end();
}

TEST(ErgexpCheckTest, TheCommandLine) {
  // The rows fix the position: /check in any letter case comes first after the program, then one
  // file name, then at most one configuration name. The ending of the result file plays no part
  // here, so x.txt still counts as a check.
  struct Row {
    std::vector<std::string> args;
    bool check;
  } rows[] = {
      {{kProgram, "/check", "x.frb"}, true},
      {{kProgram, "/CHECK", "x.frb", "k.ini"}, true},
      {{kProgram, "/Check", "x.txt", "K.INI"}, true},  // the check tells of the 99
      {{kProgram, "/check", "x.frb", "k.txt"}, false},
      {{kProgram, "/check"}, false},
      {{kProgram, "/check", "x.frb", "k.ini", "/debug"}, false},
      {{kProgram, "x.frb", "/check"}, false},
      {{kProgram, "k.ini", "/check", "x.frb"}, false},
      {{kProgram, "/checks", "x.frb"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    EXPECT_EQ(IsCheckCommand(row.args), row.check);
  }
  // The command lines that are no check keep their old ends.
  Disk help("", nullptr);
  // IsCheckCommand says no to both of these, so /check is treated like any other argument: 96 for
  // the three arguments, 99 for /check alone.
  EXPECT_EQ(RunErgexp({kProgram, "/check", "x.frb", "k.txt"}, help.fake.platform), 96);
  Disk alone("", nullptr);
  EXPECT_EQ(RunErgexp({kProgram, "/check"}, alone.fake.platform), 99);
}

// The same file and settings, converted and checked: the same exit code; the check leaves
// every file as it was and makes nothing at all, and never waits.
TEST(ErgexpCheckTest, TheExitCodeOfARunAndNothingChanged) {
  // The relative folders are looked up below /work. The last line needs its CR LF because rows
  // append further keys; without it the next key would become part of the destdir value.
  const std::string ini = "sourcedir=in/\r\ndestdir=out/\r\n";
  // In the texts below, a literal is split after an umlaut that is followed by f or e: a
  // hexadecimal escape takes every hex digit after it, so \xD6 and ffnen in one literal would be
  // read as one oversized character.
  struct Row {
    const char* what;
    std::string ini;
    const char* file;
    // Called once for the run's disk and once for the check's, so it must build the same state
    // both times.
    std::function<void(FakeFileSystem&)> setup;
    // Expected from the run and from the check alike.
    int code;
    const char* shown;  // a line of the check's console
  } rows[] = {
      {"good", ini, "x.frb", nullptr, 0, "Ein Lauf schriebe die Datei out/VUDIZUVO.000"},
      {"the next free number", ini, "x.frb",
       [](FakeFileSystem& fs) { fs.AddFile("/work/out/VUDIZUVO.004", "alt"); }, 0,
       "Ein Lauf schriebe die Datei out/VUDIZUVO.005"},
      {"LDT", ini + "synthesizeldt=1\r\n", "x.frb", nullptr, 0,
       "Ein Lauf schriebe die Datei out/VUDIZ000.LDT"},
      {"debug keys are not used", ini + "debug=1\r\ndebug_pause=0\r\n", "x.frb", nullptr, 0,
       "Ein Lauf schriebe die Datei out/VUDIZUVO.000"},
      {"temp there already", ini, "x.frb",
       [](FakeFileSystem& fs) { fs.AddDirectory("/work/temp"); }, 0, "    kann geschrieben werden"},
      {"a log whose folder is missing", ini + "logfile=log/ergexp.log\r\n", "x.frb", nullptr, 0,
       "    FEHLER 3: Das Verzeichnis fehlt."},
      {"missing file", ini, "fehlt.frb", nullptr, 2,
       "Fehler 2 beim \xD6"
       "ffnen der Datei fehlt.frb."},
      {"missing destdir", "sourcedir=in/\r\ndestdir=fehlt/\r\n", "x.frb", nullptr, 3,
       "Fehler 3 beim \xD6"
       "ffnen der Datei VUDIZUVO.000."},
      {"full series", ini, "x.frb",
       [](FakeFileSystem& fs) { fs.AddFile("/work/out/VUDIZUVO.999", "alt"); }, 95,
       "Fehler: F\xFCr den Basisnamen VUDIZUVO ist keine Dateinummer mehr frei."},
      {"not a result file", ini, "x.frb",
       [](FakeFileSystem& fs) { fs.AddFile("/work/in/x.frb", "Brief\r\n"); }, 98,
       "Fehler: Die Datei x.frb wurde nicht von Frabina for Windows erstellt."},
      {"a section missing", ini, "x.frb",
       [](FakeFileSystem& fs) {
         // The first line and the end mark are there, so the file passes as a Frabina file and
         // fails only on its missing sections: 97. The row before, with "Brief" alone, ends with
         // 98.
         fs.AddFile("/work/in/x.frb", CrLf({"Velmar Frabina for Windows", "[end of file]"}));
       },
       97, "Fehler: Die Datei x.frb entspricht nicht dem erwarteten Format."},
      // The start directory refuses temp/ (the run's MakeDirectory, the check's probe).
      {"temp cannot be made", ini, "x.frb",
       [](FakeFileSystem& fs) {
         // Both operations are needed: a run hits the refusal when it makes temp, while the check
         // makes nothing and can only probe the parent folder /work. The error shown is 5, yet
         // both end with exit code 3.
         fs.FailPath(FakeOp::kMakeDir, "/work/temp", 5);
         fs.FailPath(FakeOp::kProbe, "/work", 5);
       },
       3, "    FEHLER 5: Kein Schreibrecht im Verzeichnis. (temp wird nicht angelegt)"},
      {"no .frb name", ini, "x.txt", nullptr, 99,
       "Nur Dateinamen mit der Endung *.frb oder *.FRB k\xF6nnen verarbeitet werden."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Two separate disks, since a run writes its output. Checking on the run's disk would find
    // VUDIZUVO.000 taken and name the next number.
    Disk run(row.ini, row.setup);
    EXPECT_EQ(RunErgexp({kProgram, row.file}, run.fake.platform), row.code);

    Disk check(row.ini, row.setup);
    // Taken after the setup and before the check, so the rows' own files are part of the
    // comparison.
    const std::vector<std::string> before = check.fake.fs.List();
    EXPECT_EQ(RunErgexp({kProgram, "/check", row.file}, check.fake.platform), row.code);
    EXPECT_TRUE(Shows(check.fake, {row.shown})) << check.fake.terminal.output;
    // The closing block starts with an empty line and has to be unbroken. Only the wording in
    // brackets depends on the code: 0 promises a written file, any other code an abort.
    EXPECT_TRUE(Shows(check.fake, {"",
                                   "Ergebnis: Exit-Code " + std::to_string(row.code) +
                                       (row.code == 0 ? " (ein Lauf w\xFCrde die Datei schreiben)."
                                                      : " (ein Lauf w\xFCrde abbrechen)."),
                                   "Nur gepr\xFC"
                                   "ft: nichts geschrieben, umbenannt oder gel\xF6scht."}))
        << check.fake.terminal.output;
    EXPECT_EQ(check.fake.fs.List(), before);
    // Compared with the run's copy and not with kResultFile, because some rows replace x.frb by
    // another text.
    EXPECT_EQ(check.fake.fs.Content("/work/in/x.frb"), run.fake.fs.Content("/work/in/x.frb"));
    // An unchanged list would not reveal a file that was made and deleted again; the call counts
    // do. Opening, reading and probing are left out, as the check depends on them.
    for (FakeOp op : {FakeOp::kCreate, FakeOp::kDelete, FakeOp::kRename, FakeOp::kMakeDir,
                      FakeOp::kAppend, FakeOp::kSync, FakeOp::kSyncDirectory, FakeOp::kWrite}) {
      EXPECT_EQ(check.fake.fs.calls(op), 0) << static_cast<int>(op);
    }
    // Holds for the failing rows too: a check that ends early must still close what it opened.
    EXPECT_EQ(check.fake.fs.open_files(), 0);
    EXPECT_EQ(check.fake.terminal.waits, 0);
  }
}

// The output as a run writes it: its size and its first lines, read back from code page 437.
TEST(ErgexpCheckTest, ShowsTheOutputARunWrites) {
  const std::string ini = "sourcedir=in/\r\ndestdir=out/\r\n";
  Disk run(ini, nullptr);
  // ASSERT, because the comparison has nothing to work on if no file was written.
  ASSERT_EQ(RunErgexp({kProgram, "x.frb"}, run.fake.platform), 0);
  const std::string written = run.fake.fs.Content("/work/out/VUDIZUVO.000");

  Disk check(ini, nullptr);
  ASSERT_EQ(RunErgexp({kProgram, "/check", "x.frb"}, check.fake.platform), 0);
  // The run wrote 257 bytes, "M\x81ller" in code page 437; the check shows them in 1252.
  EXPECT_EQ(written.size(), 257u);
  // 61 is the length of the first four records with their CR LF: 13 + 14 + 17 + 17. Each record
  // begins with its own length in three digits, and the second one carries the size of the whole
  // file, 00257.
  EXPECT_EQ(written.substr(0, 61),
            "01380006310\r\n014810000257\r\n0178315ZAVA_VOD\r\n0178316Kondiskp\r\n");
  // 015 is 3 digits of length, 4 of field number, 6 characters of name and 2 of line end. The name
  // counts 6 because the umlaut is a single byte in code page 437 as well.
  EXPECT_NE(written.find("0153101M\x81ller\r\n"), std::string::npos);
  // Twelve records and then "...": since Shows allows no gap, this also fixes where the preview is
  // cut off.
  EXPECT_TRUE(Shows(check.fake, {"Ein Lauf schriebe die Datei out/VUDIZUVO.000",
                                 "  Gr\xF6\xDF"
                                 "e: 257 Bytes",
                                 "  Die ersten Zeilen:", "    01380006310", "    014810000257",
                                 "    0178315ZAVA_VOD", "    0178316Kondiskp", "    014921801.00",
                                 "    01330004711", "    0153101M\xFCller", "    0153102J\xFCrgen",
                                 "    017310305031961", "    0158402ALLG00", "    017620005032007",
                                 "    0168410Score01", "    ..."}))
      << check.fake.terminal.output;
}

// The settings a run writes to, each with its verdict, and the configuration file found.
TEST(ErgexpCheckTest, ShowsTheSettingsWithTheirVerdicts) {
  Disk check("sourcedir=in/\r\ndestdir=out/\r\nlogfile=/work/log/ergexp.log\r\n",
             [](FakeFileSystem& fs) {
               fs.AddFile("/work/log/ergexp.log", "earlier\r\n");
               // Present but not named on the command line, so the check must still report
               // ergexp.ini.
               fs.AddFile("/work/k.ini", "sourcedir=in/\r\ndestdir=out/\r\n");
             });
  ASSERT_EQ(RunErgexp({kProgram, "/check", "x.frb"}, check.fake.platform), 0);
  // The three verdicts differ on purpose: out/ exists, temp would be created, and the log file is
  // already there. The relative destdir is shown with its full path.
  EXPECT_TRUE(Shows(
      check.fake,
      {"Pr\xFC"
       "fung der Ergebnisdatei x.frb ohne Export",
       "Konfigurationsdatei: ergexp.ini", "", "Einstellungen, in die ein Lauf schreibt:",
       "  Zielverzeichnis (destdir): /work/out/", "    kann geschrieben werden",
       "  Tempor\xE4res Verzeichnis: /work/temp", "    kann geschrieben werden (wird angelegt)",
       "  Protokolldatei (logfile): /work/log/ergexp.log",
       "    kann geschrieben werden (vorhanden)", ""}))
      << check.fake.terminal.output;
  // The log counts as writable, yet not even a line about the check is added to it.
  EXPECT_EQ(check.fake.fs.Content("/work/log/ergexp.log"), "earlier\r\n");

  // A configuration named last, as patimp's check takes it.
  Disk named("destdir=fehlt/\r\n", [](FakeFileSystem& fs) {
    fs.AddFile("/work/k.ini", "sourcedir=in/\r\ndestdir=out/\r\n");
  });
  ASSERT_EQ(RunErgexp({kProgram, "/check", "x.frb", "k.ini"}, named.fake.platform), 0);
  EXPECT_TRUE(Shows(named.fake, {"Konfigurationsdatei: k.ini"})) << named.fake.terminal.output;
}

}  // namespace
