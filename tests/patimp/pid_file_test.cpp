// The .pid file: the kept lines, the abort content, the patient content for the settings
// that change its shape, and the failures of opening, writing and closing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patimp_test_support.h"

namespace {

using patimp_test::Fields;
using patimp_test::GoodFields;
using patimp_test::kPidAbort;
using patimp_test::kPidBefore;
using patimp_test::kPidHead;
using patimp_test::kPidPath;
using patimp_test::kPidSibling;
using patimp_test::PatimpRig;
using patimp_test::Record;
using patimp_test::With;

// A patient with every field the .pid file can show.
Fields FullPatient() {
  // Title, name prefix and town are filled in although the default settings leave them out, so a
  // row that expects them missing shows the setting at work and not an empty field. The blanks
  // around 3106 are there to be trimmed: a row with the postcode and town switched on expects
  // 10115 Berlin Mitte without them.
  return {{"8000", "6302"},        {"8100", "*"},          {"8315", "Kondiskp"},
          {"8316", "ZAVA_VOD"},    {"3000", "4711"},       {"3100", "von"},
          {"3101", "Muster"},      {"3102", "Anna"},       {"3103", "05031961"},
          {"3104", "Dr."},         {"3105", "A123456789"}, {"3106", "  10115 Berlin Mitte "},
          {"3107", "Hauptstr. 1"}, {"3108", "1"},          {"3110", "2"},
          {"3622", "170"},         {"3623", "65"},         {"3628", "deutsch"},
          {"8402", "ALLG00"},      {"8410", "FRAB01"}};
}

TEST(PatimpPidFileTest, PatientContent) {
  struct Row {
    const char* name;
    std::string ini;
    Fields fields;
    std::string content;  // from line 5 on
  };
  const Row rows[] = {
      {"defaults", "", FullPatient(),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n"},
      {"no patient number", "writeout3000pid=0\r\n", FullPatient(),
       "group/pid: \r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n"},
      {"all inline name parts off",
       "writeout3102firstnameinline=0\r\nwriteout3101lastnameinline=0\r\n", FullPatient(),
       "group/pid: 4711\r\nname: \r\ndate of birth: 05.03.1961\r\n"},
      {"all inline name parts on",
       "writeout3104titleinline=1\r\nwriteout3100nameprefixinline=1\r\n", FullPatient(),
       "group/pid: 4711\r\nname:  Dr. Anna von Muster\r\ndate of birth: 05.03.1961\r\n"},
      {"no date of birth, next item on its own line",
       "writeout3103dob=0\r\nwriteout3107address=1\r\n", FullPatient(),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: \r\naddress: Hauptstr. 1\r\n"},
      {"name parts on lines of their own, default labels",
       "writeout3100nameprefixseparate=1\r\nwriteout3101lastnameseparate=1\r\n"
       "writeout3102firstnameseparate=1\r\nwriteout3104titleseparate=1\r\n",
       FullPatient(),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n"
       "nameprefix: von\r\nlastname: Muster\r\nlastname: Anna\r\ntitle: Dr.\r\n"},
      {"title alone, then the address", "writeout3104titleseparate=1\r\nwriteout3107address=1\r\n",
       FullPatient(),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n"
       "title: Dr.\r\naddress: Hauptstr. 1\r\n"},
      {"postcode and town inline and separate",
       "writeout3106zipinline=1\r\nwriteout3106cityinline=1\r\n"
       "writeout3106zipseparate=1\r\nwriteout3106citiyseparate=1\r\n",
       FullPatient(),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n"
       "zipcity: 10115 Berlin Mitte\r\nzip: 10115\r\ncity: Berlin Mitte\r\n"},
      {"town without postcode",
       "writeout3106zipinline=1\r\nwriteout3106cityinline=1\r\n"
       "writeout3106zipseparate=1\r\nwriteout3106citiyseparate=1\r\n",
       With(FullPatient(), "3106", "Hamburg"),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n"
       "zipcity:  Hamburg\r\nzip: \r\ncity: Hamburg\r\n"},
      {"postcode inline only", "writeout3106zipinline=1\r\n", FullPatient(),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n"
       "zipcity: 10115\r\n"},
      {"town inline only", "writeout3106cityinline=1\r\n", FullPatient(),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n"
       "zipcity: Berlin Mitte\r\n"},
      {"no postcode and town field", "writeout3106zipseparate=1\r\nwriteout3106citiyseparate=1\r\n",
       With(FullPatient(), "3106", nullptr),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n"
       "zip: \r\ncity: \r\n"},
      // A date that is not eight digits is refused (PatimpGdtRecordTest.PatientFieldsRequired).
      {"date of birth already with points", "", With(FullPatient(), "3103", "24.12.1950"),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 24.12.1950\r\n"},
      {"unknown day and month stay zeros", "", With(FullPatient(), "3103", "00001950"),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 00.00.1950\r\n"},
      {"no date of birth in the record", "", With(FullPatient(), "3103", nullptr),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: \r\n"},
      {"every further item, in order",
       "writeout3107address=1\r\nwriteout3105insurednumber=1\r\nwriteout3108insuredtype=1\r\n"
       "writeout3110sex=1\r\nwriteout3622size=1\r\nwriteout3623weight=1\r\n"
       "writeout3628mothertongue=1\r\nwriteout8402devicemethod=1\r\nwriteout8410testident=1\r\n",
       FullPatient(),
       "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n"
       "address: Hauptstr. 1\r\ninsurednumber: A123456789\r\ninsuredtype: 1\r\nsex: 2\r\n"
       "size: 170\r\nweight: 65\r\nmothertongue: deutsch\r\ndevicemethod: ALLG00\r\n"
       "testident: FRAB01\r\n"},
      {"labels of their own",
       "label3000=Patientennummer\r\nlabel3104_3102_3100_3101_inline=Name\r\n"
       "label3103dob=Geburtsdatum\r\nlabel3102firstnameseparate=Vorname\r\n"
       "writeout3102firstnameseparate=1\r\nlabel3106zipcityinline=Ort\r\n"
       "writeout3106cityinline=1\r\nlabel3628mothertongue=Sprache\r\n"
       "writeout3628mothertongue=1\r\n",
       FullPatient(),
       "Patientennummer: 4711\r\nName:  Anna Muster\r\nGeburtsdatum: 05.03.1961\r\n"
       "Vorname: Anna\r\nOrt: Berlin Mitte\r\nSprache: deutsch\r\n"},
      {"umlauts from CP437", "", With(FullPatient(), "3101", "M\x81ller-L\x94we"),
       "group/pid: 4711\r\nname:  Anna M\xFCller-L\xF6we\r\ndate of birth: 05.03.1961\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string gdt = Record(row.fields);
    PatimpRig rig("foundwaitingtime=0\r\n" + row.ini, &gdt);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Pid(), kPidHead + row.content);
  }
}

// A long label and a long value: the line keeps both whole, though it is longer than 255.
TEST(PatimpPidFileTest, LongLabelAndValueAreNotCut) {
  std::string label(200, 'L');
  std::string value(248, 'v');  // the longest content a GDT line of 255 bytes can hold
  // A GDT line starts with three digits of length and four of field number, so 248 bytes of
  // content bring it to 255 without its CR LF.
  std::string gdt = Record(With(GoodFields(), "3000", value.c_str()));
  PatimpRig rig("foundwaitingtime=0\r\nlabel3000=" + label + "\r\n", &gdt);
  EXPECT_EQ(rig.Run(), 0);
  // The expected first line has 200 + 2 + 248 = 450 bytes before its line end, so building it in a
  // string limited to 255 bytes would lose most of the value.
  EXPECT_EQ(rig.Pid(), kPidHead + label + ": " + value +
                           "\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n");
}

TEST(PatimpPidFileTest, KeptLines) {
  const std::string abort =
      "group/pid:     (abort)\r\nname:          (abort)\r\ndate of birth: (abort)\r\n";
  const std::string patient =
      "group/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n";
  struct Row {
    const char* name;
    std::string before;
    std::string head;  // lines 1 to 4 afterwards
  };
  const std::string long_line(300, 'x');
  const Row rows[] = {
      {"one line", "ABC", "ABC\r\n\r\n\r\n\r\n"},
      {"one line with its line end", "ABC\r\n", "ABC\r\n\r\n\r\n\r\n"},
      {"empty file", "", "\r\n\r\n\r\n\r\n"},
      {"more than three lines", "1\r\n2\r\n3\r\n4\r\n5\r\n", "1\r\n2\r\n3\r\n\r\n"},
      {"LF alone stays inside the line", "a\nb\r\nc\r\n", "a\nb\r\nc\r\n\r\n\r\n"},
      {"CR alone ends a line", "a\rb\rc\rd", "a\r\nb\r\nc\r\n\r\n"},
      {"a long line keeps its first 255 bytes", long_line + "\r\nsecond\r\n",
       std::string(255, 'x') + "\r\nsecond\r\n\r\n\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The first group is watched: right after the start the file holds the abort content.
    std::string gdt = Record(GoodFields());
    PatimpRig rig("foundwaitingtime=0\r\n");
    rig.fake.fs.AddFile(kPidPath, row.before);
    std::string after_first_group;
    rig.fake.fs.on_call = [&](FakeOp op, std::string_view path) {
      if (op == FakeOp::kFind && !patimp_test::IsPidSiblingLookup(path) &&
          after_first_group.empty()) {
        after_first_group = rig.fake.fs.Content(kPidPath);
        rig.fake.fs.AddFile("/work/VIREDUZE.000", gdt);
      }
    };
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(after_first_group, row.head + abort);
    EXPECT_EQ(rig.Pid(), row.head + patient);
  }
}

// Only blanks at the two ends go. Tabs stay, even at the ends, and so do blanks between words; a
// text of nothing but blanks becomes empty.
TEST(PatimpPidFileTest, TrimBlanks) {
  struct Row {
    const char* text;
    const char* trimmed;
  };
  const Row rows[] = {
      {"", ""},           {"   ", ""},        {"a", "a"},
      {"  a b  ", "a b"}, {"\ta\t", "\ta\t"}, {" 10115 Berlin Mitte ", "10115 Berlin Mitte"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(TrimBlanks(row.text), row.trimmed);
  }
}

TEST(PatimpPidFileTest, DestDirIsPutInFront) {
  std::string gdt = Record(GoodFields());
  PatimpRig rig("foundwaitingtime=0\r\ndestdir=/daten/\r\n", &gdt);
  rig.fake.fs.AddFile("/daten/x.pid", "");
  EXPECT_EQ(rig.Run(), 0);
  // The target was empty, so its three kept lines come out empty, followed by the usual empty
  // fourth.
  EXPECT_EQ(
      rig.fake.fs.Content("/daten/x.pid"),
      "\r\n\r\n\r\n\r\ngroup/pid: 4711\r\nname:  Anna Muster\r\ndate of birth: 05.03.1961\r\n");
  EXPECT_EQ(rig.Pid(), kPidBefore);
}

// The new content reaches the file in a single write.
// Each content goes in one write into a fresh sibling, while the .pid itself still holds the
// whole content before it; the sibling is gone afterwards.
TEST(PatimpPidFileTest, ContentIsWrittenInOneWrite) {
  std::string gdt = Record(FullPatient());
  PatimpRig rig("foundwaitingtime=0\r\nwriteout3107address=1\r\nwriteout3110sex=1\r\n", &gdt);
  std::vector<std::string> writes;  // the sibling's content before each write to it
  std::vector<std::string> pid_meanwhile;
  int pid_writes = 0;
  rig.fake.fs.on_call = [&](FakeOp op, std::string_view path) {
    if (op == FakeOp::kWrite && path == kPidSibling) {
      ++pid_writes;
      writes.push_back(rig.fake.fs.Content(kPidSibling));
      pid_meanwhile.push_back(rig.fake.fs.Content(kPidPath));
    }
  };
  EXPECT_EQ(rig.Run(), 0);
  EXPECT_EQ(pid_writes, 2);  // the abort content, then the patient content
  EXPECT_EQ(writes, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(pid_meanwhile, (std::vector<std::string>{kPidBefore, kPidAbort}));
  EXPECT_FALSE(rig.fake.fs.Exists(kPidSibling));
}

TEST(PatimpPidFileTest, Failures) {
  const std::vector<std::string> warning = {
      "Programm abgebrochen.", "", "Achtung!",
      "Falls Frabina die Befragung nun ohne g\xFCltige Patienten-ID",
      "fortf\xFChrt, brechen Sie diese Befragungssitzung bitte sofort ab!"};
  const std::string kGone = "(gone)";
  // The three failure texts after "Fehler <error>".
  const char* kOpening =
      " beim \xD6"
      "ffnen der Datei x.pid.";
  const char* kWriting = " beim Schreiben nach x.pid.";
  const char* kClosing =
      " beim Schlie\xDF"
      "en der Datei x.pid.";
  // Every new content goes into the sibling, which is renamed over the .pid: the .pid keeps
  // its whole content until the rename.
  const std::string pid = kPidPath, sibling = kPidSibling;
  struct Row {
    const char* name;
    std::string ini;
    std::string path;  // the .pid or its sibling
    FakeOp op;         // failed on `path`, from this call of that kind on it on
    int call;          // 0: every call of that kind
    int error;
    const char* failure;    // kOpening, kWriting or kClosing
    bool first_group_done;  // whether the abort content was written before the failure
    std::string pid;        // the .pid file afterwards
  };
  const Row rows[] = {
      {"missing", "", pid, FakeOp::kOpen, 0, 2, kOpening, false, kGone},
      {"unreadable", "", pid, FakeOp::kRead, 0, 100, kOpening, false, kPidBefore},
      {"sibling cannot be created", "", sibling, FakeOp::kCreate, 0, 101, kOpening, false,
       kPidBefore},
      // The failed write of the abort content shows at the close.
      {"abort content cannot be written", "", sibling, FakeOp::kWrite, 1, 101, kClosing, false,
       kPidBefore},
      {"abort content cannot be synced", "", sibling, FakeOp::kSync, 1, 101, kClosing, false,
       kPidBefore},
      {"first close fails", "", sibling, FakeOp::kClose, 1, 5, kClosing, false, kPidBefore},
      {"first rename fails", "", sibling, FakeOp::kRename, 1, 5, kClosing, false, kPidBefore},
      // In place, but its name may not be on the disk.
      {"first directory sync fails", "", pid, FakeOp::kSyncDirectory, 1, 101, kClosing, false,
       kPidAbort},
      {"second open fails", "", pid, FakeOp::kOpen, 2, 5, kOpening, true, kPidAbort},
      {"second read fails", "", pid, FakeOp::kRead, 2, 100, kOpening, true, kPidAbort},
      {"second sibling cannot be created", "", sibling, FakeOp::kCreate, 2, 101, kOpening, true,
       kPidAbort},
      {"patient content cannot be written", "", sibling, FakeOp::kWrite, 2, 101, kWriting, true,
       kPidAbort},
      {"patient content cannot be synced", "", sibling, FakeOp::kSync, 2, 101, kWriting, true,
       kPidAbort},
      {"last close fails", "", sibling, FakeOp::kClose, 2, 5, kClosing, true, kPidAbort},
      {"last close fails, disk full", "", sibling, FakeOp::kClose, 2, 101, kClosing, true,
       kPidAbort},
      {"last rename fails", "", sibling, FakeOp::kRename, 2, 5, kClosing, true, kPidAbort},
      // The patient was in place: replaced by the abort content again.
      {"last directory sync fails", "", pid, FakeOp::kSyncDirectory, 2, 101, kClosing, true,
       kPidAbort},
      // The window comes up whatever errorwaitingtime says; the banner does not.
      {"missing, silent failures", "errorwaitingtime=0\r\n", pid, FakeOp::kOpen, 0, 2, kOpening,
       false, kGone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string gdt = Record(GoodFields());
    PatimpRig rig("foundwaitingtime=0\r\n" + row.ini, &gdt);
    if (row.op == FakeOp::kOpen && row.call == 0) rig.fake.fs.nodes_.erase(kPidPath);
    int calls = 0;
    bool gdt_opened = false;
    rig.fake.fs.on_call = [&](FakeOp op, std::string_view path) {
      if (op == FakeOp::kOpen && path.find("VIREDUZE.000") != std::string_view::npos) {
        gdt_opened = true;
      }
      if (op == row.op && rig.fake.fs.FullPath(path) == row.path && ++calls == row.call) {
        rig.fake.fs.FailPath(row.op, row.path, row.error);
      }
    };
    if (row.call == 0 && row.op != FakeOp::kOpen) rig.fake.fs.FailPath(row.op, row.path, row.error);
    EXPECT_EQ(rig.Run(), row.error);
    const std::string message = "Fehler " + std::to_string(row.error) + row.failure;
    std::vector<std::string> block = {message};
    block.insert(block.end(), warning.begin(), warning.end());
    EXPECT_TRUE(rig.Shows(block)) << rig.fake.terminal.output;
    EXPECT_EQ(rig.Lines().front(), row.ini.empty() ? std::string("patimp for Windows") : message);
    EXPECT_TRUE(rig.fake.terminal.shown);
    EXPECT_FALSE(rig.fake.terminal.closed);  // a plain end: the window stays open
    // The GDT file is read only after the abort content was written, and deleted only once
    // the final content is on the disk: every failure here leaves the request.
    EXPECT_EQ(gdt_opened, row.first_group_done);
    EXPECT_TRUE(rig.fake.fs.Exists("/work/VIREDUZE.000"));
    EXPECT_EQ(rig.fake.fs.Exists(kPidPath) ? rig.Pid() : kGone, row.pid);
    EXPECT_FALSE(rig.fake.fs.Exists(kPidSibling));
  }
}

// Where the sibling cannot be made (a directory that takes no new entry from this run: 5),
// the .pid is rewritten in place, as the only way left; a leftover of a killed run goes first.
TEST(PatimpPidFileTest, SiblingRefusedOrLeftOver) {
  struct Row {
    const char* name;
    bool refused;
    bool left_over;
  };
  const Row rows[] = {{"refused", true, false}, {"left over", false, true}, {"both", true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string gdt = Record(GoodFields());
    PatimpRig rig("foundwaitingtime=0\r\n", &gdt);
    if (row.refused) rig.fake.fs.FailPath(FakeOp::kCreate, kPidSibling, 5);
    if (row.left_over) rig.fake.fs.AddFile(kPidSibling, "group/pid: 0815\r\n");
    int in_place = 0;
    rig.fake.fs.on_call = [&](FakeOp op, std::string_view path) {
      if (op == FakeOp::kCreate && rig.fake.fs.FullPath(path) == kPidPath) ++in_place;
    };
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Pid(), kPidHead +
                             "group/pid: 4711\r\nname:  Anna Muster\r\n"
                             "date of birth: 05.03.1961\r\n");
    EXPECT_EQ(in_place, row.refused ? 2 : 0);
    EXPECT_FALSE(rig.fake.fs.Exists(kPidSibling));
    EXPECT_FALSE(rig.fake.fs.Exists("/work/VIREDUZE.000"));
  }
}

// A missing directory gives 3, where a missing file in an existing directory gives 2. The message
// names the file as it was passed, without destdir.
TEST(PatimpPidFileTest, MissingDirectoryGives3) {
  std::string gdt = Record(GoodFields());
  PatimpRig rig("destdir=/nirgends/\r\n", &gdt);
  EXPECT_EQ(rig.Run(), 3);
  EXPECT_TRUE(
      rig.Shows({"Fehler 3 beim \xD6"
                 "ffnen der Datei x.pid.",
                 "Programm abgebrochen."}));
}

TEST(PatimpPidFileTest, DirectoryAsTarget) {
  std::string gdt = Record(GoodFields());
  PatimpRig rig("", &gdt);
  // The file has to go first so that a directory can take its name.
  rig.fake.fs.nodes_.erase(kPidPath);
  rig.fake.fs.AddDirectory(kPidPath);
  EXPECT_EQ(rig.Run(), 5);
  EXPECT_TRUE(
      rig.Shows({"Fehler 5 beim \xD6"
                 "ffnen der Datei x.pid.",
                 "Programm abgebrochen.", "", "Achtung!"}));
  EXPECT_TRUE(rig.fake.fs.IsDirectory(kPidPath));
  // The run ended at the first opening of the .pid file, before the import, so the GDT file is
  // still there.
  EXPECT_TRUE(rig.fake.fs.Exists("/work/VIREDUZE.000"));
}

}  // namespace
