// The real patimp binary in scratch directories: exit codes, .pid bytes, keys from standard
// input, a GDT file that arrives while it waits, and the real practice-management files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../patimp/gdt_record_builder.h"
#include "e2e_support.h"

namespace {

// Short pauses; failures silent unless a case says otherwise.
const std::string kQuickIni = "waitingtime=50\r\nfoundwaitingtime=50\r\nerrorwaitingtime=0\r\n";

const std::string kPidBefore = "[Frabina]\r\nsession=17\r\nkeep me\r\n\r\nold\r\n";
const std::string kPidHead = "[Frabina]\r\nsession=17\r\nkeep me\r\n\r\n";
const std::string kPidAbort =
    kPidHead + "group/pid:     (abort)\r\nname:          (abort)\r\ndate of birth: (abort)\r\n";
const std::string kPatient =
    kPidHead + "group/pid: 4711\r\nname:  Anna M\xFCller\r\ndate of birth: 05.03.1961\r\n";

using patimp_test::Fields;
using patimp_test::Record;
using patimp_test::With;

// 6302 with an umlaut in CP437 (0x81, u umlaut) in the last name.
Fields GoodFields() {
  return {{"8000", "6302"},     {"8100", "*"},        {"8315", "Kondiskp"},
          {"8316", "ZAVA_VOD"}, {"3000", "4711"},     {"3101", "M\x81ller"},
          {"3102", "Anna"},     {"3103", "05031961"}, {"8402", "ALLG00"}};
}

struct PatimpCase {
  explicit PatimpCase(const std::string& ini = kQuickIni) {
    if (!ini.empty()) dir.Write("patimp.ini", ini);
    dir.Write("x.pid", kPidBefore);
  }
  RunResult Run(const std::vector<std::string>& args = {"x.pid"}, const std::string& input = "",
                int timeout_seconds = 30) {
    return RunProgram(PATIMP_BINARY, args, dir.path(), input, timeout_seconds);
  }
  ScratchDir dir;
};

bool Contains(const std::string& output, const std::string& cp1252) {
  return output.find(Utf8(cp1252)) != std::string::npos;
}

TEST(PatimpE2eTest, Help) {
  PatimpCase c;
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"a", "b", "c"}}) {
    RunResult r = c.Run(args);
    EXPECT_EQ(r.exit_code, 96);
    EXPECT_TRUE(Contains(r.output,
                         "patimp for Windows\nVersion 0.3\n\npatimp ist ein "
                         "Konvertierungsprogramm"))
        << r.output;
    EXPECT_TRUE(Contains(r.output, "Aufruf: patimp [konfigurationsdatei.ini] zieldatei.pid\n"));
    EXPECT_TRUE(Contains(r.output, "kann mit einem Text-Editor gelesen und ver\xE4ndert werden."));
  }
  EXPECT_EQ(c.dir.Read("x.pid"), kPidBefore);
}

TEST(PatimpE2eTest, NoTargetFile) {
  PatimpCase c;
  c.dir.Write("a.ini", kQuickIni);
  RunResult r = c.Run({"a.ini", "b.txt"});
  EXPECT_EQ(r.exit_code, 91);
  EXPECT_EQ(r.output, Utf8("Nur Dateinamen mit der Endung *.pid oder *.PID k\xF6nnen als "
                           "Ausgabedatei\nangegeben werden.\nProgramm abgebrochen\n"));
  EXPECT_EQ(c.dir.Read("x.pid"), kPidBefore);
  EXPECT_EQ(c.Run({"x.Pid"}).exit_code, 91);
}

TEST(PatimpE2eTest, TargetFileFailures) {
  const std::string warning =
      "Programm abgebrochen.\n\nAchtung!\nFalls Frabina die Befragung nun ohne g\xFCltige "
      "Patienten-ID\nfortf\xFChrt, brechen Sie diese Befragungssitzung bitte sofort ab!\n";
  struct Row {
    const char* name;
    std::string extra_ini;
    int code;
  };
  const Row rows[] = {
      {"missing", "", 2},
      {"missing directory", "destdir=nodir/\r\n", 3},
      {"a directory", "destdir=dir/\r\n", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PatimpCase c(kQuickIni + row.extra_ini);
    std::filesystem::remove(c.dir / "x.pid");
    std::filesystem::create_directories(c.dir / "dir/x.pid");
    c.dir.Write("VIREDUZE.000", Record(GoodFields()));
    RunResult r = c.Run();
    EXPECT_EQ(r.exit_code, row.code);
    EXPECT_EQ(r.output, Utf8("Fehler " + std::to_string(row.code) +
                             " beim \xD6"
                             "ffnen der Datei x.pid.\n" +
                             warning));
    // Nothing was read: the GDT file waits for the next run.
    EXPECT_TRUE(c.dir.Exists("VIREDUZE.000"));
  }
}

TEST(PatimpE2eTest, ConfigurationFailures) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* shown_name;  // nullptr: the program's own directory
  };
  const Row rows[] = {
      {"nowhere", {"x.pid"}, 103, nullptr},
      {"with a directory part", {"sub/my.ini", "x.pid"}, 2, "sub/my.ini"},
      {"with a missing directory", {"nodir/my.ini", "x.pid"}, 3, "nodir/my.ini"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PatimpCase c("");
    std::filesystem::create_directories(c.dir / "sub");
    // errorwaitingtime keeps its default: the failure shows, a key closes the window.
    RunResult r = c.Run(row.args, "k");
    EXPECT_EQ(r.exit_code, row.code);
    std::string name =
        row.shown_name != nullptr
            ? row.shown_name
            : ProgramSidePath(std::filesystem::path(PATIMP_BINARY).parent_path().string() +
                              "/patimp.ini");
    std::string message =
        "Fehler " + std::to_string(row.code) + " beim Lesen der Konfigurationsdatei " + name + ".";
    // Even a line longer than the console's 80 columns is one line: a pipe gets whole lines.
    EXPECT_TRUE(Contains(r.output, "patimp for Windows\nVersion 0.3\n\n" + message + "\n"))
        << r.output;
    EXPECT_TRUE(Contains(r.output,
                         "Dieses Fenster schlie\xDFt sich nach 60 Sekunden oder auf "
                         "Tastendruck."));
    EXPECT_EQ(c.dir.Read("x.pid"), kPidBefore);
  }
}

TEST(PatimpE2eTest, Success) {
  PatimpCase c;
  const std::string gdt = Record(GoodFields());
  c.dir.Write("VIREDUZE.000", gdt);
  RunResult r = c.Run();
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, "");  // never shown, so nothing reaches the terminal
  EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
  EXPECT_FALSE(c.dir.Exists("VIREDUZE.000"));
  EXPECT_EQ(c.dir.List(), (std::vector<std::string>{"patimp.ini", "x.pid"}));
}

// Names as practices write them on Windows: a share ("\\\\server\\share\\GDT\\") or a mapped
// drive letter in the configuration file's name, sourcedir and destdir.
TEST(PatimpE2eTest, SharesAndMappedDrivesInEveryName) {
  if (!WindowsPrograms()) GTEST_SKIP() << "Windows names, for the programs under wine";
  PatimpCase c("");
  WineShare share(c.dir.path());
  ASSERT_TRUE(share.ok());
  for (const std::string& root : {share.unc(), share.drive()}) {
    SCOPED_TRACE(root);
    c.dir.Write("praxis.ini",
                kQuickIni + "sourcedir=" + root + "GDT\\\r\ndestdir=" + root + "Frabina\\\r\n");
    c.dir.Write("Frabina/x.pid", kPidBefore);
    c.dir.Write("GDT/VIREDUZE.000", Record(GoodFields()));
    RunResult r = c.Run({root + "praxis.ini", "x.pid"});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(c.dir.Read("Frabina/x.pid"), kPatient);
    EXPECT_FALSE(c.dir.Exists("GDT/VIREDUZE.000"));
  }
}

TEST(PatimpE2eTest, SuccessWithDeleteOffAndUpperCaseTarget) {
  PatimpCase c(kQuickIni + "deleteinfile=0\r\n");
  c.dir.Write("x.PID", "");
  c.dir.Write("VIREDUZE.000", Record(GoodFields()));
  RunResult r = c.Run({"x.PID", "patimp.ini"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(c.dir.Read("x.PID"),
            "\r\n\r\n\r\n\r\ngroup/pid: 4711\r\nname:  Anna M\xFCller\r\n"
            "date of birth: 05.03.1961\r\n");
  EXPECT_TRUE(c.dir.Exists("VIREDUZE.000"));
  EXPECT_EQ(c.dir.Read("x.pid"), kPidBefore);
}

TEST(PatimpE2eTest, EscapeWhileWaiting) {
  PatimpCase c;
  RunResult r = c.Run({"x.pid"}, "\x1b");
  EXPECT_EQ(r.exit_code, 98);
  EXPECT_EQ(c.dir.Read("x.pid"), kPidAbort);
}

TEST(PatimpE2eTest, EscapeBeforeOpeningLeavesTheFile) {
  PatimpCase c("waitingtime=50\r\nfoundwaitingtime=20000\r\nerrorwaitingtime=0\r\n");
  const std::string gdt = Record(GoodFields());
  c.dir.Write("VIREDUZE.000", gdt);
  RunResult r = c.Run({"x.pid"}, "\x1b");
  EXPECT_EQ(r.exit_code, 98);
  EXPECT_EQ(c.dir.Read("x.pid"), kPidAbort);
  EXPECT_EQ(c.dir.Read("VIREDUZE.000"), gdt);
}

TEST(PatimpE2eTest, RecordChecks) {
  const Fields good = GoodFields();
  struct Row {
    const char* name;
    std::string gdt;
    int code;
    const char* first_message_line;
  };
  const Row rows[] = {
      {"two records", Record(good) + Record(good), 99, "enth\xE4lt mehrere GDT-S\xE4tze."},
      {"empty file", "", 97, "entspricht nicht dem erwarteten Format."},
      {"no record type", Record(With(good, "8000", nullptr)), 97,
       "entspricht nicht dem erwarteten Format."},
      {"record type", Record(With(good, "8000", "6310")), 96, "enth\xE4lt den GDT-Satztyp 6310,"},
      {"sender", Record(With(good, "8316", "PRAX_EDV")), 95,
       "enth\xE4lt die GDT-Sender-Identifikation PRAX_EDV,"},
      {"receiver", Record(With(good, "8315", "EKG_TYP1")), 94,
       "enth\xE4lt die GDT-Empf\xE4nger-Identifikation EKG_TYP1,"},
      {"device and method", Record(With(good, "8402", "EKG01")), 93,
       "enth\xE4lt das spezifische Kennfeld EKG01,"},
      {"record length not a number", Record(With(good, "8100", "0013x")), 92,
       "Fehler: Die angegebene Satzl\xE4nge, 0013x, kann nicht ausgewertet werden."},
      {"record length wrong", Record(With(good, "8100", "00133")), 91,
       "Fehler: Die angegebene Satzl\xE4nge, 00133, entspricht nicht"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PatimpCase c("waitingtime=50\r\nfoundwaitingtime=50\r\nerrorwaitingtime=1\r\n");
    c.dir.Write("VIREDUZE.000", row.gdt);
    RunResult r = c.Run();
    EXPECT_EQ(r.exit_code, row.code);
    EXPECT_TRUE(Contains(r.output, row.first_message_line)) << r.output;
    EXPECT_TRUE(Contains(r.output, "Dieses Fenster schlie\xDFt sich nach 0 Sekunden"));
    EXPECT_EQ(c.dir.Read("x.pid"), kPidAbort);
    EXPECT_EQ(c.dir.Read("VIREDUZE.000"), row.gdt);
  }
}

// A GDT file that was still being written when it was opened never becomes patient data.
TEST(PatimpE2eTest, PartialRecordIsRejected) {
  // Even with the sender and receiver checks off, as some practices run it.
  const std::string ini = kQuickIni +
                          "expectfield8316gdtidsender=\r\nexpectfield8315gdtidreceiver=\r\n"
                          "expectfield8402devicemethod=\r\n";
  const std::string whole = Record(GoodFields());
  struct Row {
    const char* name;
    size_t bytes;
    int code;
  };
  const Row rows[] = {
      {"first line only", 13, 92},
      {"cut after a line", 13 + 14 + 17 + 17 + 13, 91},
      {"cut inside a line", 13 + 14 + 17 + 17 + 13 + 7, 91},
      {"cut inside the last line", whole.size() - 3, 91},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PatimpCase c(ini);
    c.dir.Write("VIREDUZE.000", whole.substr(0, row.bytes));
    RunResult r = c.Run();
    EXPECT_EQ(r.exit_code, row.code);
    EXPECT_EQ(c.dir.Read("x.pid"), kPidAbort);
    EXPECT_TRUE(c.dir.Exists("VIREDUZE.000"));
  }
}

// The file is missing the last LF only: every byte the record states was there.
TEST(PatimpE2eTest, MissingFinalLineFeedStillHasTheWholeRecord) {
  PatimpCase c;
  const std::string whole = Record(GoodFields());
  c.dir.Write("VIREDUZE.000", whole.substr(0, whole.size() - 1));
  EXPECT_EQ(c.Run().exit_code, 0);
  EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
}

TEST(PatimpE2eTest, DeleteFailure) {
  if (geteuid() == 0) GTEST_SKIP() << "root may delete from a read-only directory";
  PatimpCase c(kQuickIni + "sourcedir=in/\r\nerrorwaitingtime=1\r\n");
  c.dir.Write("in/VIREDUZE.000", Record(GoodFields()));
  chmod((c.dir / "in").c_str(), 0555);
  RunResult r = c.Run();
  chmod((c.dir / "in").c_str(), 0755);
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_TRUE(Contains(r.output, "Fehler 5 beim L\xF6schen der Datei in/VIREDUZE.000."));
  EXPECT_EQ(c.dir.Read("x.pid"), kPidAbort);
  EXPECT_TRUE(c.dir.Exists("in/VIREDUZE.000"));
}

// Standard input at its end from the start (as from a script or service): the run waits and
// imports as usual.
TEST(PatimpE2eTest, EndedInputWaitsAndImports) {
  PatimpCase c("waitingtime=50\r\nfoundwaitingtime=300\r\n");  // errorwaitingtime default
  c.dir.Write("VIREDUZE.000", Record(GoodFields()));
  RunResult r = c.Run({"x.pid"}, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
}

TEST(PatimpE2eTest, FileArrivingWhileWaiting) {
  PatimpCase c("waitingtime=100\r\nfoundwaitingtime=300\r\nerrorwaitingtime=0\r\n");
  const std::string path = c.dir / "VIREDUZE.004";
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Written under another name and renamed, so the run sees it whole or not at all.
    std::string temp = c.dir / "incoming.tmp";
    std::ofstream(temp, std::ios::binary) << Record(GoodFields());
    std::filesystem::rename(temp, path);
  });
  RunResult r = c.Run();
  writer.join();
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
  EXPECT_FALSE(c.dir.Exists("VIREDUZE.004"));
}

TEST(PatimpE2eTest, ConfirmationKeys) {
  struct Row {
    const char* keys;  // the first one ends the pause before opening
    int code;
    std::string pid;
  };
  const Row rows[] = {
      {"xq\r\x1bt", 0, kPatient},
      {"xq\r\x1b"
       "f",
       0, kPidAbort},
      {"xJ", 0, kPatient},
      {"xN", 0, kPidAbort},
      {"xq\r\x1b", 255, kPidAbort},  // no answer ever comes
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keys);
    PatimpCase c(kQuickIni + "askforconfirmation=1\r\n");
    c.dir.Write("VIREDUZE.000", Record(GoodFields()));
    RunResult r = c.Run({"x.pid"}, row.keys);
    EXPECT_EQ(r.exit_code, row.code);
    EXPECT_EQ(c.dir.Read("x.pid"), row.pid);
    EXPECT_TRUE(Contains(r.output, "Anzeige der eingelesenen Daten:\n\n8000: 6302\n8100: 00134\n"))
        << r.output;
    EXPECT_TRUE(Contains(r.output, "3101: M\xFCller\n3102: Anna\n3103: 05031961\n"));
    EXPECT_TRUE(Contains(r.output,
                         "Soll die Befragung f\xFCr diesen Patienten durchgef\xFChrt "
                         "werden? (J/N) "));
    EXPECT_FALSE(c.dir.Exists("VIREDUZE.000"));
  }
}

// The files a real practice-management system wrote.
class PatimpSamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(GDT_SAMPLES_DIR)) GTEST_SKIP() << "no GDT samples";
  }
  static std::string Sample(const std::string& name) {
    std::ifstream in(std::string(GDT_SAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
};

TEST_F(PatimpSamplesTest, RecordsWithCorrectLengthsAreAccepted) {
  struct Row {
    const char* file;
    std::string ini;  // sender and receiver expectations
    std::string pid;  // from line 5 on
  };
  const Row rows[] = {
      {"test_examples_gdt2_1-1.txt",
       "expectfield8316gdtidsender=PRAX_EDV\r\nexpectfield8315gdtidreceiver=EKG_TYP1\r\n",
       "group/pid: 02345\r\nname:  Franz Mustermann\r\ndate of birth: 01.10.1945\r\n"
       "zip: \r\ncity: \r\n"},
      {"test_examples_gdt2_0-1.txt",
       "expectfield8316gdtidsender=QPCnet\r\nexpectfield8315gdtidreceiver=Example\r\n",
       "group/pid: 98\r\nname:  Rudolph Sierra\r\ndate of birth: 13.04.1928\r\n"
       "zip: 4000\r\ncity: D\xFCsseldorf 12\r\n"},
      {"test_examples_qpcn.gdt", "expectfield8316gdtidsender=\r\nexpectfield8315gdtidreceiver=\r\n",
       "group/pid: 98\r\nname:  Rudolph Sierra\r\ndate of birth: 13.04.1928\r\n"
       "zip: 4000\r\ncity: D\xFCsseldorf 12\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    PatimpCase c(kQuickIni + row.ini +
                 "writeout3106zipseparate=1\r\nwriteout3106citiyseparate=1\r\n");
    c.dir.Write("VIREDUZE.000", Sample(row.file));
    RunResult r = c.Run();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(c.dir.Read("x.pid"), kPidHead + row.pid);
    EXPECT_FALSE(c.dir.Exists("VIREDUZE.000"));
  }
}

TEST_F(PatimpSamplesTest, RecordsWithWrongLengthsAreRejected) {
  struct Row {
    const char* file;
    std::string ini;
    int code;
    const char* message;
  };
  const Row rows[] = {
      {"test_examples_example3.gdt.txt",
       "expectfield8316gdtidsender=TurboMed\r\nexpectfield8315gdtidreceiver=receiver\r\n"
       "expectfield8402devicemethod=\r\n",
       91, "Fehler: Die angegebene Satzl\xE4nge, 00349, entspricht nicht"},
      // Its 8316 and 8315 lines are among those with a wrong stated length: skipped.
      {"test_examples_gdt2_1-2.txt",
       "expectfield8000satzidentifikation=6310\r\nexpectfield8316gdtidsender=\r\n"
       "expectfield8315gdtidreceiver=\r\n",
       91, "Fehler: Die angegebene Satzl\xE4nge, 00962, entspricht nicht"},
      // Lines end in LF alone, which ends no line in an exchange file: no record type.
      {"test_examples_example1.gdt.txt",
       "expectfield8316gdtidsender=\r\nexpectfield8315gdtidreceiver=\r\n", 97,
       "entspricht nicht dem erwarteten Format."},
      {"test_examples_example2.latin1.gdt.txt",
       "expectfield8316gdtidsender=\r\nexpectfield8315gdtidreceiver=\r\n", 97,
       "entspricht nicht dem erwarteten Format."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    PatimpCase c("waitingtime=50\r\nfoundwaitingtime=50\r\nerrorwaitingtime=1\r\n" + row.ini);
    c.dir.Write("VIREDUZE.000", Sample(row.file));
    RunResult r = c.Run();
    EXPECT_EQ(r.exit_code, row.code);
    EXPECT_TRUE(Contains(r.output, row.message)) << r.output;
    EXPECT_EQ(c.dir.Read("x.pid"), kPidAbort);
    EXPECT_TRUE(c.dir.Exists("VIREDUZE.000"));
  }
}

}  // namespace

namespace {

// The bundled example: its configuration and its GDT file import as the README shows.
TEST(PatimpE2eTest, BundledExample) {
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  };
  PatimpCase c("");
  c.dir.Write("patimp.ini", read(std::string(EXAMPLES_DIR) + "/patimp.ini"));
  c.dir.Write("x.pid", "");
  c.dir.Write("VIREDUZE.000", read(std::string(EXAMPLES_DIR) + "/gdt/VIREDUZE.000"));
  RunResult r = c.Run({"patimp.ini", "x.pid"}, "xj");  // x ends the pause, j answers yes
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(c.dir.Read("x.pid"),
            "\r\n\r\n\r\n\r\ngroup/pid: 4711\r\nname:  J\xFCrgen M\xFCller\r\n"
            "date of birth: 05.03.1961\r\n");
  EXPECT_TRUE(Contains(r.output,
                       "3106: 50667 K\xF6ln\n3107: Hauptstra\xDF"
                       "e 1\n"));
  EXPECT_FALSE(c.dir.Exists("VIREDUZE.000"));
}

}  // namespace
