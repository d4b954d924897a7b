// patimp /check over the fake platform: the exit code of an import of the same file, every
// check's verdict, and nothing changed on the disk.
#include "patimp/check_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patimp_test_support.h"

namespace {

using patimp_test::Fields;
using patimp_test::GoodFields;
using patimp_test::kGdtPath;
using patimp_test::kPidBefore;
using patimp_test::PatimpRig;
using patimp_test::Record;
using patimp_test::With;

// Runs patimp's check command on a fake disk and compares exit code, console text and disk state
// with what is expected. The tests are mostly tables: each row gets a fresh PatimpRig, built from
// configuration text and, where needed, a GDT record, then runs the command and looks at what it
// printed. One test also runs a real import on a second rig, which ties the check's exit code to
// the import's. The others cover the command line, the fields and .pid lines shown, the log file,
// the search with its age limit, and unreadable files.
TEST(PatimpCheckTest, TheCommandLine) {
  struct Row {
    std::vector<std::string> args;
    bool check;
  } rows[] = {
      {{"/check", "a.gdt"}, true},
      {{"/CHECK", "VIREDUZE.000", "k.ini"}, true},
      {{"/Check", "a", "K.INI"}, true},
      {{"/check", "a", "k.txt"}, false},  // the help, as before
      {{"/check"}, false},
      {{"/check", "a", "b.ini", "c"}, false},
      {{"x.pid", "/check"}, false},
      {{"-check", "a"}, false},
      {{"/checks", "a"}, false},
  };
  // The rows fix the rule: the switch comes first and in any letter case, one file name must
  // follow, and a third argument is accepted only with the ending .ini, again in any case. A
  // fourth argument, another spelling of the switch or a switch in second place makes it no check.
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    std::vector<ShortString> args;
    for (const std::string& a : row.args) args.push_back(ShortString(a));
    EXPECT_EQ(IsCheckCommand(args), row.check);
  }
  // The command lines that are no check keep their old ends.
  PatimpRig help("errorwaitingtime=0\r\n");
  // The wrong ending of the third argument leads to exit code 96, while the switch without a file
  // name ends with 91, so the two refused forms stay distinguishable.
  EXPECT_EQ(help.Run({"/check", "a", "k.txt"}), 96);
  PatimpRig alone("errorwaitingtime=0\r\n");
  EXPECT_EQ(alone.Run({"/check"}), 91);
}

// The same file and settings, imported and checked: the same exit code; the check leaves
// every file as it was and writes nothing at all.
TEST(PatimpCheckTest, TheExitCodeOfAnImportAndNothingChanged) {
  // Each row changes this valid record in one or two fields, so the exit code can be traced to
  // that change. A nullptr as the new value gives the rows in which the field is absent.
  const Fields good = GoodFields();
  // The malformed line of the last row states 012, but its three length digits, four identifier
  // digits, five letters and CR LF make 14 bytes. It costs a console message and no exit code.
  struct Row {
    const char* what;
    std::string gdt;
    std::string ini;
    int code;
    const char* verdict;  // a line of the check's console, from its start
  } rows[] = {
      {"good", Record(good), "", 0, "  Sender-Identifikation (8316):         in Ordnung"},
      {"empty file", "", "", 97, "  Satztyp vorhanden (8000):             FEHLER, Exit-Code 97"},
      {"record type", Record(With(good, "8000", "6310")), "", 96,
       "  Satztyp (8000):                       FEHLER, Exit-Code 96"},
      {"sender", Record(With(good, "8316", "PRAX_EDV")), "", 95,
       "  Sender-Identifikation (8316):         FEHLER, Exit-Code 95"},
      {"sender check switched off", Record(With(good, "8316", "PRAX_EDV")),
       "expectfield8316gdtidsender=\r\n", 0,
       "  Sender-Identifikation (8316):         abgeschaltet (leerer Eintrag)"},
      {"receiver", Record(With(good, "8315", "ANDERS")), "", 94,
       "  Empf\xE4nger-Identifikation (8315):      FEHLER, Exit-Code 94"},
      {"device and method", Record(With(good, "8402", "EKG001")), "", 93,
       "  Ger\xE4t und Verfahren (8402):           FEHLER, Exit-Code 93"},
      {"device and method of a 6301", Record(With(With(good, "8402", "EKG001"), "8000", "6301")),
       "", 0, "  Ger\xE4t und Verfahren (8402):           entf\xE4llt"},
      {"length not a number", Record(With(good, "8100", "12x45")), "", 92,
       "  Satzl\xE4nge ist eine Zahl (8100):       FEHLER, Exit-Code 92"},
      {"length wrong", Record(With(good, "8100", "00999")), "", 91,
       "  Satzl\xE4nge gleich gelesenen Bytes:     FEHLER, Exit-Code 91"},
      {"length wrong, tolerantgdt", Record(With(good, "8100", "00999")), "tolerantgdt=1\r\n", 0,
       "  Die Satzl\xE4nge wird dennoch angenommen (tolerantgdt=1)."},
      {"two records", Record(good) + Record(good), "", 99, "Lesen: FEHLER, Exit-Code 99"},
      {"no patient number", Record(With(good, "3000", nullptr)), "", 90,
       "  Patientennummer (3000):               FEHLER, Exit-Code 90"},
      {"no patient number, not written", Record(With(good, "3000", nullptr)),
       "writeout3000pid=0\r\n", 0, "  Patientennummer (3000):               entf\xE4llt"},
      {"date of birth", Record(With(good, "3103", "1950-12-24")), "", 90,
       "  Geburtsdatum (3103):                  FEHLER, Exit-Code 90"},
      // A forgiven length leaves the patient's fields to their checks.
      {"length wrong, tolerantgdt, no last name",
       Record(With(With(good, "8100", "00999"), "3101", nullptr)), "tolerantgdt=1\r\n", 90,
       "  Nachname (3101):                      FEHLER, Exit-Code 90"},
      {"length in 8004, tolerantgdt", Record(With(With(good, "8100", nullptr), "8004", "00134")),
       "tolerantgdt=1\r\n", 0, "  Die Satzl\xE4nge steht in 8004 (tolerantgdt=1, kein 8100)."},
      {"no length field, tolerantgdt", Record(With(good, "8100", nullptr)), "tolerantgdt=1\r\n", 0,
       "  Der Satz ohne Satzl\xE4nge wird dennoch angenommen (tolerantgdt=1)."},
      // Skipped and not counted: the length of the rest still matches.
      {"a malformed line", Record(good) + "0123000Meier\r\n", "", 0,
       "Fehler: angegebene und gefundene Feld\xE4nge stimmen nicht \xFC"
       "berein:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string ini = "foundwaitingtime=0\r\nerrorwaitingtime=0\r\n" + row.ini;
    // Import and check get separate rigs because an import may change its disk; the check has to
    // start from the same untouched state. Run without arguments is the import.
    PatimpRig import(ini, &row.gdt);
    EXPECT_EQ(import.Run(), row.code);

    // These extra settings go only into the rig's own configuration, while the command names
    // other.ini, which holds the row's settings without them. Asking for confirmation would need a
    // key, and the check must not wait for one.
    PatimpRig check(ini + "askforconfirmation=1\r\ndebug=0\r\n", &row.gdt);
    check.fake.fs.AddFile("/work/other.ini", ini);
    EXPECT_EQ(check.Run({"/check", "VIREDUZE.000", "other.ini"}), row.code);
    const std::vector<std::string> lines = check.Lines();
    // std::find compares whole strings, so the verdict has to match a complete console line,
    // including the blanks that align the columns.
    EXPECT_NE(std::find(lines.begin(), lines.end(), row.verdict), lines.end());
    // The closing line must name the same code as the process returns; 0 and the other codes of
    // this table differ in the sentence that follows.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Ergebnis: Exit-Code " + std::to_string(row.code) +
                            (row.code == 0 ? " (ein Import w\xFCrde gelingen)."
                                           : " (ein Import w\xFCrde abbrechen).")),
              lines.end());
    EXPECT_EQ(check.fake.fs.Content(kGdtPath), row.gdt);
    EXPECT_EQ(check.Pid(), kPidBefore);
    // Comparing contents alone would miss a file that was created and deleted again, or rewritten
    // with the same bytes. Counting the calls catches that too. Probing is not in the list, since
    // the check may ask whether a file could be written.
    for (FakeOp op : {FakeOp::kCreate, FakeOp::kDelete, FakeOp::kRename, FakeOp::kMakeDir,
                      FakeOp::kAppend, FakeOp::kSync, FakeOp::kSyncDirectory}) {
      EXPECT_EQ(check.fake.fs.calls(op), 0) << static_cast<int>(op);
    }
    EXPECT_EQ(check.fake.fs.open_files(), 0);
    // Nothing waits: no key is read and no time passes.
    EXPECT_EQ(check.fake.terminal.waits, 0);
  }
}

// The fields, the .pid lines a run would write, and the settings of the file named.
TEST(PatimpCheckTest, ShowsTheFieldsAndThePidLines) {
  // Byte 0x81 is the u umlaut in code page 437. The console is expected to show it as 0xFC, its
  // Windows-1252 value, so this name also tests the recoding.
  const std::string gdt = Record(With(GoodFields(), "3101", "M\x81ller"));
  PatimpRig rig("writeout3110sex=1\r\nlabel3110sex=Geschlecht\r\nlogfile=patimp.log\r\n", &gdt);
  // A failed run would make the console comparisons below meaningless, hence ASSERT, which ends
  // the test here.
  ASSERT_EQ(rig.Run({"/check", "VIREDUZE.000"}), 0);
  EXPECT_TRUE(rig.Shows({"Eingelesene Felder:", "  8000: 6302", "  8100: 00134", "  8316: ZAVA_VOD",
                         "  8315: Kondiskp", "  9218: ", "  3000: 4711",
                         "  3100: ", "  3101: M\xFCller", "  3102: Anna", "  3103: 05031961"}));
  // The fields above are seen here as converted: 05031961 becomes 05.03.1961, and first and last
  // name join into one. The literal around 0xFC is split before "ft" because a hexadecimal escape
  // takes in every hex digit that follows, and f is one.
  EXPECT_TRUE(rig.Shows({"Ein Import schriebe in die .pid-Datei ab Zeile 5:", "  group/pid: 4711",
                         "  name:  Anna M\xFCller", "  date of birth: 05.03.1961", "  Geschlecht: ",
                         "", "Ergebnis: Exit-Code 0 (ein Import w\xFCrde gelingen).",
                         "Nur gepr\xFC"
                         "ft: nichts gel\xF6scht, keine .pid-Datei geschrieben."}));
  // The check is no run: the run log gets no line.
  EXPECT_FALSE(rig.fake.fs.Exists("/work/patimp.log"));
}

// Where the log is and whether a run could write it, asked without writing it.
TEST(PatimpCheckTest, SaysWhetherTheLogCanBeWritten) {
  // Relative log names are expected as full paths below /work, so a user can see which file is
  // meant. The rows without an entry and with a name the GDT search could match expect no
  // statement about write access.
  struct Row {
    const char* what;
    std::string ini;
    std::vector<std::string> lines;
  } rows[] = {
      {"none", "", {"Konfigurationsdatei: patimp.ini", "Protokolldatei (logfile): keine", ""}},
      {"there",
       "logfile=log/runs.log\r\n",
       {"Protokolldatei (logfile): /work/log/runs.log", "  kann geschrieben werden (vorhanden)",
        ""}},
      {"made by the first run",
       "logfile=log/new.log\r\n",
       {"Protokolldatei (logfile): /work/log/new.log", "  kann geschrieben werden (wird angelegt)",
        ""}},
      {"its folder missing",
       "logfile=/work/fehlt/patimp.log\r\n",
       {"Protokolldatei (logfile): /work/fehlt/patimp.log", "  FEHLER 3: Das Verzeichnis fehlt.",
        "  Ein Lauf schriebe keine Zeile hinein; sein Ergebnis bliebe dasselbe.", ""}},
      {"refused",
       "logfile=log/locked.log\r\n",
       {"Protokolldatei (logfile): /work/log/locked.log",
        "  FEHLER 5: Keine Datei, oder kein Schreibrecht.",
        "  Ein Lauf schriebe keine Zeile hinein; sein Ergebnis bliebe dasselbe.", ""}},
      {"a directory",
       "logfile=log\r\n",
       {"Protokolldatei (logfile): /work/log", "  FEHLER 5: Keine Datei, oder kein Schreibrecht.",
        "  Ein Lauf schriebe keine Zeile hinein; sein Ergebnis bliebe dasselbe.", ""}},
      {"under a GDT name",
       "logfile=VIREDUZE.log\r\n",
       {"Protokolldatei (logfile): /work/VIREDUZE.log",
        "  wird nie geschrieben: die GDT-Suche k\xF6nnte sie f\xFCr eine GDT-Datei halten.", ""}},
  };
  const std::string gdt = Record(GoodFields());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PatimpRig rig(row.ini, &gdt);
    // This file and the next are in every row's /work/log. The rows for a new log and for a
    // directory given as the log rely on that folder being there.
    rig.fake.fs.AddFile("/work/log/runs.log", "earlier\r\n");
    rig.fake.fs.AddFile("/work/log/locked.log", "");
    // Makes the probe of this one path fail with error 5, which the row "refused" expects on the
    // console. The row with a directory expects the same error without any injected failure.
    rig.fake.fs.FailPath(FakeOp::kProbe, "/work/log/locked.log", 5);
    // The exit code is 0 in every row, the failing ones included: an unwritable log is reported
    // but does not change the verdict on the GDT file.
    ASSERT_EQ(rig.Run({"/check", "VIREDUZE.000"}), 0);
    EXPECT_TRUE(rig.Shows(row.lines)) << testing::PrintToString(rig.Lines());
    // The existing log keeps its bytes and the one that could be created is still absent, although
    // both were reported as writable.
    EXPECT_EQ(rig.fake.fs.Content("/work/log/runs.log"), "earlier\r\n");
    EXPECT_FALSE(rig.fake.fs.Exists("/work/log/new.log"));
    EXPECT_EQ(rig.fake.fs.calls(FakeOp::kAppend), 0);
    EXPECT_EQ(rig.fake.fs.calls(FakeOp::kCreate), 0);
  }
}

// What an import's search would find: this file or not, the other candidates, the one taken;
// and maxgdtfileage, by this computer's clock (a time ahead of it is age 0).
TEST(PatimpCheckTest, TheSearchAndTheAgeOfAnImport) {
  const std::string gdt = Record(GoodFields());
  // Age is compared in seconds but shown in whole minutes: with a limit of 60 minutes, 3600
  // seconds pass and 3601 do not, yet both print as 60. Three days are 259200 seconds, shown as
  // 4320 minutes. Only the age of the checked file changes the exit code, to 89; a search that
  // would take another file leaves it at 0.
  struct Row {
    const char* what;
    std::string ini;
    std::string name;                                    // as given to /check
    std::vector<std::pair<std::string, int64_t>> files;  // beside /work/VIREDUZE.000: seconds old
    int code;
    std::vector<std::string> shown;
  } rows[] = {
      {"the file itself",
       "",
       "VIREDUZE.000",
       {},
       0,
       {"Suche eines Imports: VIREDUZE.000 bis .999", "  Vorhanden: VIREDUZE.000 (diese Datei)",
        "  Ein Import f\xE4nde diese Datei.", "Alter (maxgdtfileage=0): nicht begrenzt"}},
      {"another spelling of its path",
       "",
       "./../work/VIREDUZE.000",
       {},
       0,
       {"  Vorhanden: VIREDUZE.000 (diese Datei)", "  Ein Import f\xE4nde diese Datei."}},
      {"outside the search, a candidate there",
       "sourcedir=gdt/\r\n",
       "VIREDUZE.000",
       {{"/work/gdt/VIREDUZE.003", 0}},
       0,
       {"Suche eines Imports: gdt/VIREDUZE.000 bis .999", "  Vorhanden: gdt/VIREDUZE.003",
        "  Ein Import f\xE4nde diese Datei nicht.",
        "  Ein Import n\xE4hme gdt/VIREDUZE.003 (die niedrigste Nummer), nicht diese Datei."}},
      {"a lower number first",
       "maxgdtfileage=60\r\n",
       "VIREDUZE.001",
       {{"/work/VIREDUZE.001", 0}},
       0,
       {"  Vorhanden: VIREDUZE.000", "  Vorhanden: VIREDUZE.001 (diese Datei)",
        "  Ein Import f\xE4nde diese Datei.",
        "  Ein Import n\xE4hme VIREDUZE.000 (die niedrigste Nummer), nicht diese Datei.",
        "Alter (maxgdtfileage=60): in Ordnung, 0 Minuten alt"}},
      {"the lower number too old",
       "maxgdtfileage=60\r\n",
       "VIREDUZE.001",
       {{"/work/VIREDUZE.000", 3 * 24 * 3600}, {"/work/VIREDUZE.001", 59}},
       0,
       {"  Vorhanden: VIREDUZE.000 (w\xFCrde \xFC"
        "bergangen, 4320 Minuten alt)",
        "  Vorhanden: VIREDUZE.001 (diese Datei)", "  Ein Import f\xE4nde diese Datei.",
        "  Ein Import n\xE4hme VIREDUZE.001 (die niedrigste Nummer)."}},
      {"this file too old",
       "maxgdtfileage=60\r\n",
       "VIREDUZE.000",
       {{"/work/VIREDUZE.000", 3601}},
       89,
       {"  Vorhanden: VIREDUZE.000 (diese Datei, w\xFCrde \xFC"
        "bergangen, 60 Minuten alt)",
        "  Ein Import f\xE4nde diese Datei.",
        "  Ein Import \xFC"
        "berginge jede und wartete weiter.",
        "Alter (maxgdtfileage=60): w\xFCrde \xFC"
        "bergangen, 60 Minuten alt",
        "",
        "Ein Import \xFC"
        "berginge die Datei; in der .pid-Datei st\xFC"
        "nde ab Zeile 5:",
        "  group/pid:     (abort)", "  name:          (abort)", "  date of birth: (abort)", "",
        "Ergebnis: Exit-Code 89 (ein Import w\xFCrde die Datei \xFC"
        "bergehen und warten)."}},
      {"exactly as old as allowed",
       "maxgdtfileage=60\r\n",
       "VIREDUZE.000",
       {{"/work/VIREDUZE.000", 3600}},
       0,
       {"Alter (maxgdtfileage=60): in Ordnung, 60 Minuten alt"}},
      {"stamped a day ahead of this clock",
       "maxgdtfileage=60\r\n",
       "VIREDUZE.000",
       {{"/work/VIREDUZE.000", -24 * 3600}},
       0,
       {"Alter (maxgdtfileage=60): in Ordnung, 0 Minuten alt"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PatimpRig rig("errorwaitingtime=0\r\n" + row.ini, &gdt);
    for (const auto& [path, seconds] : row.files) {
      // The rig has already put VIREDUZE.000 into /work, so for that path only the age is set. It
      // is also why the rows that check VIREDUZE.001 have a lower-numbered rival.
      if (!rig.fake.fs.Exists(path)) {
        rig.fake.fs.AddDirectory("/work/gdt");
        rig.fake.fs.AddFile(path, gdt);
      }
      // A negative number puts the time stamp ahead of the clock; the last row uses it and expects
      // age 0.
      rig.fake.fs.SetModifiedSecondsAgo(path, seconds);
    }
    EXPECT_EQ(rig.Run({"/check", row.name}), row.code);
    // Gathered only for the failure message, so a mismatch shows the whole console.
    std::string console;
    for (const std::string& line : rig.Lines()) console += line + "\n";
    EXPECT_TRUE(rig.Shows(row.shown)) << console;
    EXPECT_EQ(rig.fake.fs.Content(kGdtPath), gdt);
  }
}

TEST(PatimpCheckTest, AFileOrConfigurationThatCannotBeRead) {
  // No record is passed, so the rig has no GDT file to offer. The long waiting time would show up
  // as a wait if the check honoured it; the count below must stay 0.
  PatimpRig missing("errorwaitingtime=60000\r\n");
  EXPECT_EQ(missing.Run({"/check", "VIREDUZE.007"}), 2);
  EXPECT_TRUE(
      missing.Shows({"Fehler 2 beim \xD6"
                     "ffnen der Datei VIREDUZE.007.",
                     "",
                     "Ergebnis: Exit-Code 2 (ein Import w\xFCrde weiter auf eine "
                     "lesbare Datei warten)."}));
  EXPECT_EQ(missing.fake.terminal.waits, 0);

  const std::string gdt = Record(GoodFields());
  PatimpRig config("", &gdt);
  // Both failures return 2, but the closing sentences differ: without a readable GDT file an
  // import would go on waiting, without its configuration it would stop.
  EXPECT_EQ(config.Run({"/check", "VIREDUZE.000", "/work/none.ini"}), 2);
  EXPECT_TRUE(config.Shows({"Fehler 2 beim Lesen der Konfigurationsdatei /work/none.ini.", "",
                            "Ergebnis: Exit-Code 2 (ein Import w\xFCrde abbrechen)."}));
  EXPECT_EQ(config.fake.terminal.waits, 0);
  EXPECT_EQ(config.fake.fs.Content(kGdtPath), gdt);
}

}  // namespace
