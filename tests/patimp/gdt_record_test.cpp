// Reading and checking the GDT record (gdt_record.h) and the file's end (gdt_file_end.h): the
// seven checks in their order with their messages and codes, malformed lines, recoding, the
// failures of reading, closing and deleting, and a file read again while it is being written.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "patimp_test_support.h"

namespace {

using patimp_test::AbortScreen;
using patimp_test::FieldLine;
using patimp_test::Fields;
using patimp_test::GoodFields;
using patimp_test::kGdtPath;
using patimp_test::kPidAbort;
using patimp_test::kPidHead;
using patimp_test::PatimpRig;
using patimp_test::Record;
using patimp_test::With;

// Every row's own ini text is appended after this, so a row adds to or overrides settings without
// repeating them. foundwaitingtime=0 removes the pause before a found file is opened, and a
// non-zero errorwaitingtime is what makes the abort screen appear.
const std::string kShowFailures = "errorwaitingtime=2000\r\nfoundwaitingtime=0\r\n";

// The expected codes fall from 99 to 91 as the checks proceed: several records, no type, wrong
// type, sender, receiver, method, unreadable length, wrong length. Rows with two or more wrong
// fields pin the order, because only the earliest failed check may be reported. Swapping two
// checks in the reader changes the code of one of these rows.
TEST(PatimpGdtRecordTest, ChecksInOrderWithTheirMessages) {
  struct Row {
    const char* name;
    std::string ini;  // after kShowFailures
    // The whole file content. An empty string still means a file that exists, which is why the
    // empty file row expects code 97 instead of a wait for a file.
    std::string gdt;
    int code;
    // One element per line of the window. The umlauts are written as ANSI bytes, since that is how
    // the program puts them out.
    std::vector<std::string> message;
  };
  // With() takes its fields by value, so each row alters a fresh copy. The 8100 field is refilled
  // by Record() after the change, so a row that changes another field still states a correct
  // length and fails only for the reason it names.
  const Fields good = GoodFields();
  // The type is compared with the start of each element of "6301,6302": 301 and 02 occur inside an
  // element but are refused with 96. The row with length 00100 expects 134 in its message, the
  // bytes of the unchanged record; five digits take 14 bytes in the 8100 line whatever they say.
  const Row rows[] = {
      {"second record type",
       "",
       Record(good) + Record(good),
       99,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt mehrere GDT-S\xE4tze.",
        "patimp kann jedoch nur einen Satz pro Datei verarbeiten"}},
      {"no record type",
       "",
       Record(With(good, "8000", nullptr)),
       97,
       {"Fehler: Die Datei VIREDUZE.000", "entspricht nicht dem erwarteten Format."}},
      {"empty file",
       "",
       "",
       97,
       {"Fehler: Die Datei VIREDUZE.000", "entspricht nicht dem erwarteten Format."}},
      {"record type not in the list",
       "",
       Record(With(good, "8000", "6310")),
       96,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt den GDT-Satztyp 6310,",
        "Erwartet wird jedoch einer der GDT-Satztypen 6301,6302."}},
      // Inside the list but not at the start of an element.
      {"record type inside an element",
       "",
       Record(With(good, "8000", "301")),
       96,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt den GDT-Satztyp 301,",
        "Erwartet wird jedoch einer der GDT-Satztypen 6301,6302."}},
      {"record type at the end of an element",
       "",
       Record(With(good, "8000", "02")),
       96,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt den GDT-Satztyp 02,",
        "Erwartet wird jedoch einer der GDT-Satztypen 6301,6302."}},
      {"record type not the one expected",
       "expectfield8000satzidentifikation=6301\r\n",
       Record(good),
       96,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt den GDT-Satztyp 6302,",
        "Erwartet wird jedoch der GDT-Satztyp 6301."}},
      {"sender",
       "",
       Record(With(good, "8316", "OTHER")),
       95,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt die GDT-Sender-Identifikation OTHER,",
        "Erwartet wird jedoch die GDT-Sender-Identifikation ZAVA_VOD."}},
      {"sender missing",
       "",
       Record(With(good, "8316", nullptr)),
       95,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt die GDT-Sender-Identifikation ,",
        "Erwartet wird jedoch die GDT-Sender-Identifikation ZAVA_VOD."}},
      {"sender differs in case only",
       "",
       Record(With(good, "8316", "zava_vod")),
       95,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt die GDT-Sender-Identifikation zava_vod,",
        "Erwartet wird jedoch die GDT-Sender-Identifikation ZAVA_VOD."}},
      {"receiver",
       "",
       Record(With(good, "8315", "Other")),
       94,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt die GDT-Empf\xE4nger-Identifikation Other,",
        "Erwartet wird jedoch die GDT-Empf\xE4nger-Identifikation Kondiskp."}},
      {"device and method in 6302",
       "",
       Record(With(good, "8402", "EKG01")),
       93,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt das spezifische Kennfeld EKG01,",
        "Erwartet wird jedoch das spezifische Kennfeld ALLG00."}},
      {"record length not a number",
       "",
       Record(With(good, "8100", "00x14")),
       92,
       {"Fehler: Die angegebene Satzl\xE4nge, 00x14, kann nicht ausgewertet werden."}},
      {"record length missing",
       "",
       Record(With(good, "8100", nullptr)),
       92,
       {"Fehler: Die angegebene Satzl\xE4nge, , kann nicht ausgewertet werden."}},
      {"record length wrong",
       "",
       Record(With(good, "8100", "00100")),
       91,
       {"Fehler: Die angegebene Satzl\xE4nge, 00100, entspricht nicht",
        "der Menge verarbeiteter Bytes aus der Datei, 134."}},
      // The first failed check is the one reported.
      {"type and sender wrong",
       "",
       Record(With(With(good, "8000", "6310"), "8316", "OTHER")),
       96,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt den GDT-Satztyp 6310,",
        "Erwartet wird jedoch einer der GDT-Satztypen 6301,6302."}},
      {"sender and receiver wrong",
       "",
       Record(With(With(good, "8315", "Other"), "8316", "OTHER")),
       95,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt die GDT-Sender-Identifikation OTHER,",
        "Erwartet wird jedoch die GDT-Sender-Identifikation ZAVA_VOD."}},
      {"receiver and method wrong, length wrong",
       "",
       Record(With(With(With(good, "8315", "Other"), "8402", "X"), "8100", "1")),
       94,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt die GDT-Empf\xE4nger-Identifikation Other,",
        "Erwartet wird jedoch die GDT-Empf\xE4nger-Identifikation Kondiskp."}},
      {"method and length wrong",
       "",
       Record(With(With(good, "8402", "X"), "8100", "1")),
       93,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt das spezifische Kennfeld X,",
        "Erwartet wird jedoch das spezifische Kennfeld ALLG00."}},
      // The second record type is found while reading, before any check.
      {"two records, the first without sender",
       "",
       Record(With(good, "8316", nullptr)) + Record(good),
       99,
       {"Fehler: Die Datei VIREDUZE.000", "enth\xE4lt mehrere GDT-S\xE4tze.",
        "patimp kann jedoch nur einen Satz pro Datei verarbeiten"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PatimpRig rig(kShowFailures + row.ini, &row.gdt);
    // Run() gives the program's exit code, which has to match the check that failed.
    EXPECT_EQ(rig.Run(), row.code);
    EXPECT_TRUE(rig.Shows(AbortScreen(row.message, "2")));
    EXPECT_EQ(rig.Pid(), kPidAbort);
    // The GDT file stays where it is.
    EXPECT_TRUE(rig.fake.fs.Exists(kGdtPath));
    // A failed check still ends in an orderly way with the window closed, unlike the run-time
    // failure in LaterLineUnreadable.
    EXPECT_TRUE(rig.fake.terminal.closed);
  }
}

// The fields of the patient that the .pid file is to name: missing or unusable ones are refused
// like a failed check (90), each only where the settings write it.
TEST(PatimpGdtRecordTest, PatientFieldsRequired) {
  const Fields good = GoodFields();
  const std::string file = "Fehler: Die Datei VIREDUZE.000";
  const std::string number = "Erwartet wird jedoch eine Patientennummer.";
  const std::string last_name = "Erwartet wird jedoch ein Nachname.";
  const std::string date = "Erwartet wird jedoch ein Geburtsdatum TTMMJJJJ oder TT.MM.JJJJ.";
  struct Row {
    const char* name;
    std::string ini;  // after kShowFailures
    Fields fields;
    std::vector<std::string> message;  // empty: accepted
  };
  const Row rows[] = {
      {"no 3000",
       "",
       With(good, "3000", nullptr),
       {file, "enth\xE4lt keine Patientennummer (3000),", number}},
      {"empty 3000",
       "",
       With(good, "3000", ""),
       {file, "enth\xE4lt eine leere Patientennummer (3000),", number}},
      {"3000 of blanks",
       "",
       With(good, "3000", "   "),
       {file, "enth\xE4lt eine leere Patientennummer (3000),", number}},
      {"no 3000, not written", "writeout3000pid=0\r\n", With(good, "3000", nullptr), {}},
      {"no 3101",
       "",
       With(good, "3101", nullptr),
       {file, "enth\xE4lt keinen Nachnamen (3101),", last_name}},
      {"empty 3101",
       "",
       With(good, "3101", ""),
       {file, "enth\xE4lt einen leeren Nachnamen (3101),", last_name}},
      {"no 3101, written on a line of its own",
       "writeout3101lastnameinline=0\r\nwriteout3101lastnameseparate=1\r\n",
       With(good, "3101", nullptr),
       {file, "enth\xE4lt keinen Nachnamen (3101),", last_name}},
      {"no 3101, not written", "writeout3101lastnameinline=0\r\n", With(good, "3101", nullptr), {}},
      {"no first name is no failure", "", With(good, "3102", nullptr), {}},
      {"3103 with points", "", With(good, "3103", "24.12.1950"), {}},
      {"3103 with unknown day and month", "", With(good, "3103", "00001950"), {}},
      {"no 3103", "", With(good, "3103", nullptr), {}},
      {"3103 ISO",
       "",
       With(good, "3103", "1950-12-24"),
       {file, "enth\xE4lt das Geburtsdatum (3103) 1950-12-24,", date}},
      {"3103 with a blank in front",
       "",
       With(good, "3103", " 24121950"),
       {file, "enth\xE4lt das Geburtsdatum (3103)  24121950,", date}},
      {"3103 short",
       "",
       With(good, "3103", "1961"),
       {file, "enth\xE4lt das Geburtsdatum (3103) 1961,", date}},
      {"3103 with points in other places",
       "",
       With(good, "3103", "2412.1950."),
       {file, "enth\xE4lt das Geburtsdatum (3103) 2412.1950.,", date}},
      {"empty 3103",
       "",
       With(good, "3103", ""),
       {file, "enth\xE4lt ein leeres Geburtsdatum (3103),", date}},
      {"3103 not written", "writeout3103dob=0\r\n", With(good, "3103", "1950-12-24"), {}},
      // The first of them is the one reported; every other check comes first.
      {"no 3000 and no 3101",
       "",
       With(With(good, "3000", nullptr), "3101", nullptr),
       {file, "enth\xE4lt keine Patientennummer (3000),", number}},
      {"no 3000 and a wrong sender",
       "",
       With(With(good, "3000", nullptr), "8316", "X"),
       {file, "enth\xE4lt die GDT-Sender-Identifikation X,",
        "Erwartet wird jedoch die GDT-Sender-Identifikation ZAVA_VOD."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string gdt = Record(row.fields);
    PatimpRig rig(kShowFailures + row.ini, &gdt);
    const int code = rig.Run();
    if (row.message.empty()) {
      EXPECT_EQ(code, 0);
      EXPECT_FALSE(rig.fake.fs.Exists(kGdtPath));
      continue;
    }
    EXPECT_EQ(code, row.message[2].find("Sender") == std::string::npos ? 90 : 95);
    EXPECT_TRUE(rig.Shows(AbortScreen(row.message, "2")));
    EXPECT_EQ(rig.Pid(), kPidAbort);
    EXPECT_TRUE(rig.fake.fs.Exists(kGdtPath));
  }
}

// The counterpart of the failure table: each row must give the same .pid content, because none of
// them touches the number, name or birth date. Each also has to leave the GDT file deleted and no
// handle open.
TEST(PatimpGdtRecordTest, AcceptedRecords) {
  const Fields good = GoodFields();
  struct Row {
    const char* name;
    std::string ini;
    std::string gdt;
  };
  // An empty expect setting switches its check off, even for a missing field. 630 is accepted
  // because it starts the element 6301. The byte count is not the file size: with the empty lines
  // added the file has 140 bytes, and without its last line end 132, yet both must count as the
  // stated 134.
  const Row rows[] = {
      {"defaults", "", Record(good)},
      {"a prefix of a list element", "expectfield8000satzidentifikation=6301,6302\r\n",
       Record(With(good, "8000", "630"))},
      {"type check off", "expectfield8000satzidentifikation=\r\n",
       Record(With(good, "8000", "9999"))},
      {"sender check off", "expectfield8316gdtidsender=\r\n", Record(With(good, "8316", nullptr))},
      {"receiver check off", "expectfield8315gdtidreceiver=\r\n",
       Record(With(good, "8315", "anything"))},
      {"8402 is not checked in 6301", "", Record(With(With(good, "8000", "6301"), "8402", "X"))},
      {"method check off", "expectfield8402devicemethod=\r\n", Record(With(good, "8402", "X"))},
      {"unknown identifiers are counted", "", Record(With(good, "9999", "whatever"))},
      {"empty lines are skipped, not counted", "", "\r\n" + Record(good) + "\r\n\r\n"},
      {"a Ctrl+Z ends the file", "",
       Record(good) + "\x1a"
                      "0138000630\r\n"},
      {"last line without its line end", "", Record(good).substr(0, Record(good).size() - 2)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PatimpRig rig(kShowFailures + row.ini, &row.gdt);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Pid(), kPidHead +
                             "group/pid: 4711\r\nname:  Anna Muster\r\n"
                             "date of birth: 05.03.1961\r\n");
    // Deletion is the default after success; DeleteInFileOffKeepsTheFile covers the setting that
    // prevents it.
    EXPECT_FALSE(rig.fake.fs.Exists(kGdtPath));
    EXPECT_EQ(rig.fake.fs.open_files(), 0);
  }
}

// A malformed line is not fatal by itself: it is shown and left out of the byte count. Whether the
// run then succeeds depends on whether the stated record length included that line, so both cases
// are tested.
TEST(PatimpGdtRecordTest, MalformedLinesAreReportedAndSkipped) {
  const Fields good = GoodFields();
  struct Row {
    const char* name;
    std::string line;  // put after the record's last line
    std::vector<std::string> message;
  };
  // A line's length covers three digits, four identifier characters, the content and CR LF:
  // 0123000Meier has 3+4+5+2=14 bytes but states 12. The two identifier rows state a correct 014,
  // so only the identifier can be at fault. The literals are split after \xFC because the b that
  // follows would be read as another hex digit.
  const Row rows[] = {
      {"stated length too small",
       "0123000Meier\r\n",
       {"Fehler: angegebene und gefundene Feld\xE4nge stimmen nicht \xFC"
        "berein:",
        "0123000Meier"}},
      {"stated length not a number",
       "0x73000Meier\r\n",
       {"Fehler: angegebene und gefundene Feld\xE4nge stimmen nicht \xFC"
        "berein:",
        "0x73000Meier"}},
      {"line shorter than the length digits",
       "1\r\n",
       {"Fehler: angegebene und gefundene Feld\xE4nge stimmen nicht \xFC"
        "berein:",
        "1"}},
      {"identifier not a number",
       "01400x1Meier\r\n",
       {"Fehler: kein g\xFCltiger Feldtyp angegeben:", "01400x1Meier"}},
      {"identifier zero",
       "0140000Meier\r\n",
       {"Fehler: kein g\xFCltiger Feldtyp angegeben:", "0140000Meier"}},
      // An LF alone does not end a line: the two lines are one, and its length is wrong.
      {"LF line end",
       "0133101Abc\n0133102Def\r\n",
       {"Fehler: angegebene und gefundene Feld\xE4nge stimmen nicht \xFC"
        "berein:",
        "0133101Abc", "0133102Def"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string gdt = Record(good) + row.line;
    // errorwaitingtime=0 shows that these messages do not depend on the setting that controls the
    // abort screen.
    PatimpRig rig("errorwaitingtime=0\r\nfoundwaitingtime=0\r\n", &gdt);
    // The record itself is right: the skipped line is not counted, so it is accepted.
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_TRUE(rig.Shows(row.message)) << rig.fake.terminal.output;
  }

  // Inside a record the skipped line makes the record length fail (whatever errorwaitingtime
  // says, the line's own message is shown). The writer counted it: 13+14+17+17+15+14 = 90.
  std::string gdt = Record({{"8000", "6302"},
                            {"8100", "00090"},
                            {"8315", "Kondiskp"},
                            {"8316", "ZAVA_VOD"},
                            {"8402", "ALLG00"}}) +
                    "0123000Meier\r\n";
  PatimpRig rig("errorwaitingtime=0\r\nfoundwaitingtime=0\r\n", &gdt);
  // The five good lines add up to 76 bytes, the record states 90, and the 14 bytes of the skipped
  // line are the difference.
  EXPECT_EQ(rig.Run(), 91);
  // The comparison is with the complete output: with errorwaitingtime=0 the failed length check
  // adds no text of its own, and only the exit code and the .pid file tell of it.
  EXPECT_EQ(rig.Lines(), (std::vector<std::string>{
                             "Fehler: angegebene und gefundene Feld\xE4nge stimmen nicht \xFC"
                             "berein:",
                             "0123000Meier"}));
  EXPECT_EQ(rig.Pid(), kPidAbort);
}

// Recoding and the replacement of control characters are separate settings, so the rows cover each
// alone, both together and neither.
TEST(PatimpGdtRecordTest, CapturedFieldsAndRecoding) {
  struct Row {
    const char* name;
    std::string ini;
    std::string content;   // of field 3101, as in the file
    std::string captured;  // as it reaches the .pid file
  };
  // The 128 that replaces a tab must arrive in the .pid file as 128 even with recoding on, so it
  // must not be recoded afterwards. Both 0 and n switch a setting off.
  const Row rows[] = {
      {"CP437 u umlaut", "", "M\x81ller", "M\xFCller"},
      {"CP437 sharp s and capitals", "", "\x8E\x99\x9A\xE1", "\xC4\xD6\xDC\xDF"},
      {"box drawing and others", "", "\xB3\xC4\xED\xF9\xFE\x9F\xE6\xB0",
       "\x7C\xAD\xF8\xB7\xFE\x80\x80\x80"},
      {"tab becomes 128", "", "A\tB",
       "A\x80"
       "B"},
      {"recoding off", "konvertCP437toANSI=0\r\n", "M\x81ller\tX", "M\x81ller\x80X"},
      {"control replacement off", "replaceCharsBelow32by128=0\r\n", "A\tB\x01", "A\tB\x01"},
      {"both off", "konvertCP437toANSI=n\r\nreplaceCharsBelow32by128=n\r\n", "\x81\t", "\x81\t"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // With() takes a C string, so a row's content would end at a zero byte; the lowest byte used
    // here is 01.
    std::string gdt = Record(With(GoodFields(), "3101", row.content.c_str()));
    PatimpRig rig("foundwaitingtime=0\r\n" + row.ini, &gdt);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Pid(), kPidHead + "group/pid: 4711\r\nname:  Anna " + row.captured +
                             "\r\ndate of birth: 05.03.1961\r\n");
  }
}

// A repeated 3101 is accepted and overwrites the earlier value, whereas a second 8000 ends the run
// with 99.
TEST(PatimpGdtRecordTest, LastValueOfAFieldWins) {
  Fields fields = GoodFields();
  // Appended directly because With() would replace the existing 3101 instead of adding a second
  // one. Record() includes the extra 15 bytes in the length, so the length check still passes.
  fields.emplace_back("3101", "Zweite");
  std::string gdt = Record(fields);
  PatimpRig rig("foundwaitingtime=0\r\n", &gdt);
  EXPECT_EQ(rig.Run(), 0);
  EXPECT_EQ(rig.Pid(), kPidHead +
                           "group/pid: 4711\r\nname:  Anna Zweite\r\n"
                           "date of birth: 05.03.1961\r\n");
}

TEST(PatimpGdtRecordTest, DeleteInFileOffKeepsTheFile) {
  std::string gdt = Record(GoodFields());
  PatimpRig rig("foundwaitingtime=0\r\ndeleteinfile=0\r\n", &gdt);
  EXPECT_EQ(rig.Run(), 0);
  // Compares the content, not just the existence, so the file must also be left unchanged.
  EXPECT_EQ(rig.fake.fs.Content(kGdtPath), gdt);
}

// Here the very first read fails, which the program handles itself: it names the error in an abort
// screen, returns the error number as its exit code and closes the window.
TEST(PatimpGdtRecordTest, FirstLineUnreadable) {
  std::string gdt = Record(GoodFields());
  PatimpRig rig(kShowFailures, &gdt);
  rig.fake.fs.FailPath(FakeOp::kRead, kGdtPath, 100);
  EXPECT_EQ(rig.Run(), 100);
  EXPECT_TRUE(rig.Shows(AbortScreen({"Fehler 100 beim Lesen aus der Datei VIREDUZE.000."}, "2")));
  EXPECT_EQ(rig.Pid(), kPidAbort);
  EXPECT_TRUE(rig.fake.fs.Exists(kGdtPath));
  EXPECT_TRUE(rig.fake.terminal.closed);
}

// A later read fails: a run-time failure, the window left open.
TEST(PatimpGdtRecordTest, LaterLineUnreadable) {
  std::string gdt = Record(GoodFields());
  PatimpRig rig(kShowFailures, &gdt);
  // Small chunks spread the 134 bytes over several reads; otherwise the file could be taken in
  // before a third read happens.
  rig.fake.fs.read_chunk = 20;
  int gdt_reads = 0;
  // The hook runs before the fake carries out the call, so a failure set during read 3 already
  // hits that read.
  rig.fake.fs.on_call = [&](FakeOp op, std::string_view path) {
    // Read 1 serves the test line, read 2 the first chunk of the reopened file; from read 3
    // on the file is unreadable.
    if (op == FakeOp::kRead && path == kGdtPath && ++gdt_reads == 3) {
      rig.fake.fs.FailPath(FakeOp::kRead, kGdtPath, 100);
    }
  };
  EXPECT_EQ(rig.Run(), 100);
  // Only the last line is checked, as the run-time error message comes after whatever was shown
  // before.
  EXPECT_EQ(rig.Lines().back(), "Laufzeitfehler 100");
  EXPECT_FALSE(rig.fake.terminal.closed);
  EXPECT_TRUE(rig.fake.terminal.shown);
  EXPECT_EQ(rig.Pid(), kPidAbort);
  EXPECT_TRUE(rig.fake.fs.Exists(kGdtPath));
}

// By the time of the close and the delete, the record has passed its checks. A failure there must
// still give the abort content in the .pid file, so patient data may not remain in it until both
// steps have succeeded.
TEST(PatimpGdtRecordTest, CloseAndDeleteFailures) {
  struct Row {
    FakeOp op;
    int error;
    const char* message;
  };
  // The literals are split after \xDF because the e that follows would otherwise be read as part
  // of the hex escape.
  const Row rows[] = {
      {FakeOp::kClose, 5,
       "Fehler 5 beim Schlie\xDF"
       "en der Datei VIREDUZE.000."},
      {FakeOp::kClose, 101,
       "Fehler 101 beim Schlie\xDF"
       "en der Datei VIREDUZE.000."},
      {FakeOp::kDelete, 5, "Fehler 5 beim L\xF6schen der Datei VIREDUZE.000."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    std::string gdt = Record(GoodFields());
    PatimpRig rig(kShowFailures, &gdt);
    // The test read closes nothing: the first close of the GDT file is the one after the checks.
    rig.fake.fs.FailPath(row.op, kGdtPath, row.error);
    // The error number itself becomes the exit code, for closing and deleting alike.
    EXPECT_EQ(rig.Run(), row.error);
    EXPECT_TRUE(rig.Shows(AbortScreen({row.message}, "2")));
    EXPECT_EQ(rig.Pid(), kPidAbort);
    EXPECT_TRUE(rig.fake.fs.Exists(kGdtPath));
  }
}

TEST(PatimpGdtRecordTest, DebugTrace) {
  std::string gdt = FieldLine("8000", "6302") + FieldLine("3101", "M\x81ller");
  PatimpRig rig("debug=1\r\nfoundwaitingtime=0\r\nerrorwaitingtime=0\r\n", &gdt);
  // A key for each of the two stops, long after the pause before the second read (keys typed
  // during a pause go to it).
  rig.fake.terminal.input_ends = false;
  const uint32_t start = rig.fake.clock.now_ms;
  rig.fake.terminal.on_wait = [&](uint32_t now) {
    if (now - start == 10000 || now - start == 20000) rig.fake.terminal.QueueKey('a');
  };
  EXPECT_EQ(rig.Run(), 95);
  EXPECT_TRUE(rig.Shows({"Lese GDT-Datei...", "<013 8000 6302>", "<015 3101 M\xFCller>",
                         "Datei vollst\xE4ndig eingelesen."}))
      << rig.fake.terminal.output;
}

}  // namespace

namespace {

// Writes `whole` into the GDT file as a practice system that is slow about it: `first` bytes
// at once, then `step` bytes every `every_ms` from `after_ms` after the start on (never more
// when `step` is 0). The file system's clock of the modification times goes with the fake
// clock, `skew_seconds` ahead of it (the exchange folder on a server whose clock differs).
struct SlowWriter {
  SlowWriter(PatimpRig& rig, std::string whole, size_t first, uint32_t after_ms, size_t step,
             uint32_t every_ms, int64_t skew_seconds = 0)
      : whole(std::move(whole)), written(first) {
    rig.fake.fs.AddFile(kGdtPath, this->whole.substr(0, written));
    rig.fake.fs.SetModifiedSecondsAgo(kGdtPath, -skew_seconds);
    const uint32_t start = rig.fake.clock.now_ms;
    const int64_t start_seconds = rig.fake.fs.now_seconds;
    rig.fake.terminal.on_wait = [this, &rig, start, start_seconds, after_ms, step, every_ms,
                                 skew_seconds](uint32_t now) {
      rig.fake.fs.now_seconds = start_seconds + (now - start) / 1000;
      if (step == 0 || written >= this->whole.size() || now - start < after_ms) return;
      if ((now - start - after_ms) % every_ms != 0) return;
      written = std::min(this->whole.size(), written + step);
      rig.fake.fs.AddFile(kGdtPath, this->whole.substr(0, written));
      rig.fake.fs.SetModifiedSecondsAgo(kGdtPath, -skew_seconds);
    };
  }
  std::string whole;
  size_t written;
};

int GdtOpens(PatimpRig& rig, const std::function<int()>& run) {
  int opens = 0;
  rig.fake.fs.on_call = [&opens](FakeOp op, std::string_view path) {
    if (op == FakeOp::kOpen && path == "VIREDUZE.000") ++opens;
  };
  int code = run();
  EXPECT_GT(code, -1);
  return opens;
}

// File times ahead of the workstation's clock, behind it, an hour behind: none of them may
// change what patimp makes of a file, which it judges by what it saw itself.
constexpr int64_t kSkews[] = {0, 60, -60, -3600};

}  // namespace

// A file found while the practice system is still writing it is read again until it has
// settled (the same file, size and time at two looks at least foundwaitingtime apart, at least
// 500 ms), whatever the file's time says; only the last read speaks.
TEST(PatimpGdtRecordTest, FileStillBeingWrittenIsReadAgain) {
  const std::string whole = Record(GoodFields());  // 134 bytes
  const std::string patient = kPidHead +
                              "group/pid: 4711\r\nname:  Anna Muster\r\n"
                              "date of birth: 05.03.1961\r\n";
  struct Row {
    const char* name;
    std::string ini;
    size_t first, step;
    uint32_t after_ms, every_ms;
  };
  const Row rows[] = {
      // The first 100 bytes end after the 3102 line: without 3103 and 8402 it would fail 93.
      // The pause before opening outlasts the writer's.
      {"the rest 1.5 s later", "foundwaitingtime=2000\r\n", 100, 34, 1500, 1},
      {"byte by byte over 2 s", "foundwaitingtime=1000\r\n", 1, 1, 15, 15},
      // Empty when found; 67 bytes 0.2 s later, opened and read at 0.3 s; the rest at 0.6 s.
      {"two parts after it was found", "foundwaitingtime=300\r\n", 0, 67, 200, 400},
      // Cut inside the 8315 line when read at 0.3 s (a malformed line, then no sender): the
      // rest at 0.4 s. The second read succeeds, and nothing of the first is shown.
      {"cut inside a line, then whole", "foundwaitingtime=300\r\n", 40, 94, 400, 1},
  };
  for (const Row& row : rows) {
    for (int64_t skew : kSkews) {
      SCOPED_TRACE(std::string(row.name) + ", file times " + std::to_string(skew) + " s ahead");
      PatimpRig rig(kShowFailures + row.ini);
      SlowWriter writer(rig, whole, row.first, row.after_ms, row.step, row.every_ms, skew);
      EXPECT_EQ(rig.Run(), 0) << rig.fake.terminal.output;
      EXPECT_EQ(rig.Pid(), patient);
      EXPECT_FALSE(rig.fake.fs.Exists(kGdtPath));
      // An import that succeeds shows no error of an earlier read.
      EXPECT_EQ(rig.fake.terminal.output.find("Fehler"), std::string::npos)
          << rig.fake.terminal.output;
    }
  }
}

TEST(PatimpGdtRecordTest, FailureOfAFileThatNoLongerChangesStands) {
  const std::string whole = Record(GoodFields());
  const std::vector<std::string> cut_line = {
      "Fehler: angegebene und gefundene Feld\xE4nge stimmen nicht \xFC"
      "berein:",
      "0178315Kondis"};
  const std::vector<std::string> sender = {
      "Fehler: Die Datei VIREDUZE.000", "enth\xE4lt die GDT-Sender-Identifikation ,",
      "Erwartet wird jedoch die GDT-Sender-Identifikation ZAVA_VOD."};
  struct Row {
    const char* name;
    std::string ini;
    int opens;  // of the GDT file: two for each read (the test line, then the lines)
  };
  const Row rows[] = {
      // Found at 0, read at 0.3 s: not yet settled; read again at 0.5 s, when it has.
      {"pause of 0.3 s", "foundwaitingtime=300\r\n", 4},
      // Found at 0, read at 1 s: settled at the first read.
      {"pause of 1 s", "foundwaitingtime=1000\r\n", 2},
      {"no pause", "foundwaitingtime=0\r\n", 4},
  };
  for (const Row& row : rows) {
    for (int64_t skew : kSkews) {
      SCOPED_TRACE(std::string(row.name) + ", file times " + std::to_string(skew) + " s ahead");
      PatimpRig rig(kShowFailures + row.ini);
      SlowWriter writer(rig, whole, 40, 0, 0, 1, skew);
      int code = 0;
      EXPECT_EQ(GdtOpens(rig, [&] { return code = rig.Run(); }), row.opens);
      EXPECT_EQ(code, 95);
      // The messages of the last read, the one of the cut line once.
      std::vector<std::string> lines = rig.Lines();
      EXPECT_EQ(std::count(lines.begin(), lines.end(), cut_line[1]), 1);
      EXPECT_TRUE(rig.Shows(cut_line));
      EXPECT_TRUE(rig.Shows(AbortScreen(sender, "2")));
      EXPECT_EQ(rig.Pid(), kPidAbort);
      EXPECT_TRUE(rig.fake.fs.Exists(kGdtPath));
    }
  }
}

// A writer that pauses longer than foundwaitingtime leaves a file that looks finished: its
// failure stands (as the guide says, foundwaitingtime is the writer's time). One that never
// stops writing is read again for about 3 s, then its failure stands.
TEST(PatimpGdtRecordTest, RereadingEndsAfterAboutThreeSeconds) {
  const std::string whole = Record(GoodFields());
  {
    PatimpRig rig(kShowFailures + "foundwaitingtime=300\r\n");
    SlowWriter writer(rig, whole, 100, 1500, 34, 1);
    int code = 0;
    EXPECT_EQ(GdtOpens(rig, [&] { return code = rig.Run(); }), 4);
    EXPECT_EQ(code, 93);
    EXPECT_TRUE(rig.fake.fs.Exists(kGdtPath));
  }
  // 40 bytes at once, then a byte every 10 ms, for far longer than the rereading.
  std::string endless = whole.substr(0, 40) + std::string(1000, 'x');
  PatimpRig rig(kShowFailures + "foundwaitingtime=300\r\n");
  SlowWriter writer(rig, endless, 40, 10, 1, 10);
  std::vector<uint32_t> reads;
  rig.fake.fs.on_call = [&](FakeOp op, std::string_view path) {
    if (op == FakeOp::kOpen && path == "VIREDUZE.000") reads.push_back(rig.fake.clock.now_ms);
  };
  EXPECT_EQ(rig.Run(), 95);
  // Read at 0.3 s, then every 0.5 s until 3 s after the first read: seven reads.
  ASSERT_EQ(reads.size(), 14u);
  EXPECT_EQ(reads.back() - reads.front(), 3000u);
  std::vector<std::string> lines = rig.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "0178315Kondis"), 0);
}

// tolerantgdt: an LF alone ends a line too (counted as if it were CR LF), and a wrong 8100 is
// forgiven when every line was right and the file no longer changes.
TEST(PatimpGdtRecordTest, TolerantReading) {
  const Fields good = GoodFields();
  auto lf_only = [](std::string crlf) {
    std::string lf;
    for (char c : crlf) {
      if (c != '\r') lf += c;
    }
    return lf;
  };
  const std::string forgiven = "Der Satz wird dennoch angenommen (tolerantgdt=1).";
  struct Row {
    const char* name;
    std::string ini;
    std::string gdt;
    int code;
    bool note;  // the console says that a wrong length was forgiven
  };
  const Row rows[] = {
      {"LF only, 8100 as with CR LF", "tolerantgdt=1\r\n", lf_only(Record(good)), 0, false},
      // The writer counted its own line ends: 134 less 9 bytes.
      {"LF only, 8100 of the file's bytes", "tolerantgdt=1\r\n",
       lf_only(Record(With(good, "8100", "00125"))), 0, true},
      {"CR LF, wrong 8100", "tolerantgdt=1\r\n", Record(With(good, "8100", "00999")), 0, true},
      {"a skipped line: the length stands", "tolerantgdt=1\r\n",
       Record(With(good, "8100", "00999")) + "0123000Meier\r\n", 91, false},
      {"8100 not a number stands", "tolerantgdt=1\r\n", Record(With(good, "8100", "x")), 92, false},
      {"other checks stand", "tolerantgdt=1\r\n",
       Record(With(With(good, "8100", "00999"), "8316", "X")), 95, false},
      {"strict: LF only is one line", "", lf_only(Record(good)), 97, false},
      {"strict: wrong 8100", "", Record(With(good, "8100", "00999")), 91, false},
      // A forgiven length does not forgive the patient's fields.
      {"wrong 8100 and no 3000", "tolerantgdt=1\r\n",
       Record(With(With(good, "8100", "00999"), "3000", nullptr)), 90, false},
      {"cut after 9218", "tolerantgdt=1\r\n",
       Record({{"8000", "6301"},
               {"8100", "00141"},
               {"8315", "Kondiskp"},
               {"8316", "ZAVA_VOD"},
               {"9218", "02.10"}}),
       90, false},
      // Some GDT 3 writers state the length in 8004 instead of 8100.
      {"8004 right", "tolerantgdt=1\r\n",
       Record(With(With(good, "8100", nullptr), "8004", "00134")), 0, false},
      {"8004 wrong, forgiven as 8100", "tolerantgdt=1\r\n",
       Record(With(With(good, "8100", nullptr), "8004", "00999")), 0, true},
      {"8004 not a number stands", "tolerantgdt=1\r\n",
       Record(With(With(good, "8100", nullptr), "8004", "x")), 92, false},
      {"8004 beside 8100: 8100 counts", "tolerantgdt=1\r\n",
       Record(With(With(good, "8100", "x"), "8004", "00148")), 92, false},
      {"strict: 8004 counts for nothing", "",
       Record(With(With(good, "8100", nullptr), "8004", "00134")), 92, false},
      {"no length field", "tolerantgdt=1\r\n", Record(With(good, "8100", nullptr)), 0, true},
      {"no length field and a skipped line", "tolerantgdt=1\r\n",
       Record(With(good, "8100", nullptr)) + "0123000Meier\r\n", 92, false},
      {"no length field and no 3101", "tolerantgdt=1\r\n",
       Record(With(With(good, "8100", nullptr), "3101", nullptr)), 90, false},
      {"an empty 8100 is no missing one", "tolerantgdt=1\r\n", Record(With(good, "8100", "")), 92,
       false},
      {"strict: no length field", "", Record(With(good, "8100", nullptr)), 92, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PatimpRig rig(kShowFailures + "foundwaitingtime=0\r\n" + row.ini);
    rig.fake.fs.AddFile(kGdtPath, row.gdt);
    rig.fake.fs.SetModifiedSecondsAgo(kGdtPath, 3600);
    EXPECT_EQ(rig.Run(), row.code);
    std::vector<std::string> lines = rig.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), forgiven), row.note ? 1 : 0);
    // The note names the length that was forgiven, or that there was none.
    if (row.note) {
      EXPECT_TRUE(rig.Shows({"Hinweis: Der Satz nennt keine Satzl\xE4nge (8100 oder 8004)."}) ||
                  rig.Shows({"Hinweis: Die angegebene Satzl\xE4nge, 00999, entspricht nicht"}) ||
                  rig.Shows({"Hinweis: Die angegebene Satzl\xE4nge, 00125, entspricht nicht"}));
    }
    if (row.code == 0) {
      EXPECT_EQ(rig.Pid(), kPidHead +
                               "group/pid: 4711\r\nname:  Anna Muster\r\n"
                               "date of birth: 05.03.1961\r\n");
    } else {
      EXPECT_EQ(rig.Pid(), kPidAbort);
    }
  }

  // A file that keeps growing by right lines through every read: the wrong length stands.
  std::string growing = Record(With(good, "8100", "00999"));
  for (int i = 0; i < 100; ++i) growing += "0129999abc\r\n";
  PatimpRig rig(kShowFailures + "foundwaitingtime=0\r\ntolerantgdt=1\r\n");
  SlowWriter writer(rig, growing, 134, 0, 12, 50);
  EXPECT_EQ(rig.Run(), 91);
  EXPECT_TRUE(rig.Shows({"Fehler: Die angegebene Satzl\xE4nge, 00999, entspricht nicht"}));
}
