// The real patimp binary in scratch directories, for what a case folder cannot hold: names of
// a share or a mapped drive, a directory it may not delete from, a GDT file that arrives while
// it waits, and the real practice-management files. Exit codes, .pid bytes and keys from
// standard input: the case folders beside this file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace {

// The texts the case folders share: short pauses with failures silent, the .pid file before
// a run and after an import or an abort, a GDT record of 6302 (an umlaut in CP437 in the last
// name).
const std::string kQuickIni = CaseFile("patimp/common/quick.ini");
const std::string kPidBefore = CaseFile("patimp/common/before.pid");
const std::string kPidHead = "[Frabina]\r\nsession=17\r\nkeep me\r\n\r\n";
const std::string kPidAbort = CaseFile("patimp/common/abort.pid");
const std::string kPatient = CaseFile("patimp/common/patient.pid");
const std::string kGoodRecord = CaseFile("patimp/common/good.gdt");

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

// `record` with the patient number 4711 replaced by `number` (of the same length).
std::string ReplacedNumber(std::string record, const std::string& number) {
  record.replace(record.find("4711"), number.size(), number);
  return record;
}

bool Contains(const std::string& output, const std::string& cp1252) {
  return output.find(Utf8(cp1252)) != std::string::npos;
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
    c.dir.Write("GDT/VIREDUZE.000", kGoodRecord);
    RunResult r = c.Run({root + "praxis.ini", "x.pid"});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(c.dir.Read("Frabina/x.pid"), kPatient);
    EXPECT_FALSE(c.dir.Exists("GDT/VIREDUZE.000"));
  }
}

// As root (CI) the run is an ordinary user's, for whom the directory's bits count.
TEST(PatimpE2eTest, DeleteFailure) {
  // Wine keeps its prefix for the user who made it: no other user can run it.
  if (WindowsPrograms() && geteuid() == 0) GTEST_SKIP() << "wine runs only for its own user";
  PatimpCase c(kQuickIni + "sourcedir=in/\r\nerrorwaitingtime=1\r\n");
  c.dir.Write("in/VIREDUZE.000", kGoodRecord);
  chmod((c.dir / "in").c_str(), 0555);
  const std::vector<std::string> command = AsOrdinaryUser({PATIMP_BINARY, "x.pid"}, c.dir.path());
  ASSERT_FALSE(command.empty()) << "no ordinary user to run as";
  RunResult r = RunProgram(command[0], {command.begin() + 1, command.end()}, c.dir.path());
  chmod((c.dir / "in").c_str(), 0755);
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_TRUE(Contains(r.output, "Fehler 5 beim L\xF6schen der Datei in/VIREDUZE.000."));
  EXPECT_EQ(c.dir.Read("x.pid"), kPidAbort);
  EXPECT_TRUE(c.dir.Exists("in/VIREDUZE.000"));
}

// One .ini for every workstation: on POSIX, where COMPUTERNAME is not set, the name of the
// computer stands in for it.
TEST(PatimpE2eTest, ComputerNameInAPath) {
  if (WindowsPrograms()) GTEST_SKIP() << "under wine the system sets COMPUTERNAME itself";
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const char* set = getenv("COMPUTERNAME");
  const std::string saved = set != nullptr ? set : "";
  unsetenv("COMPUTERNAME");
  PatimpCase c(kQuickIni + "sourcedir=gdt/%COMPUTERNAME%/\r\ndestdir=%COMPUTERNAME%-\r\n");
  c.dir.Write(std::string("gdt/") + host + "/VIREDUZE.000", kGoodRecord);
  c.dir.Write(std::string(host) + "-x.pid", kPidBefore);
  RunResult r = c.Run();
  if (set != nullptr) setenv("COMPUTERNAME", saved.c_str(), 1);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(c.dir.Read(std::string(host) + "-x.pid"), kPatient);
  EXPECT_FALSE(c.dir.Exists(std::string("gdt/") + host + "/VIREDUZE.000"));
}

// Names on the disk that are not UTF-8, as an old share or a copy from a Latin-1 system holds
// them: a folder "M\374ller" (Latin-1 bytes) named "Müller/" in a UTF-8 configuration, the
// request "\334bersicht.000" in Latin-1 found by the search for "Übersicht.*", read and
// deleted under that name, the .pid in a Latin-1 folder named by a Latin-1 shell. The UTF-8
// "Übersicht.001" beside it stays for the next import.
TEST(PatimpE2eTest, NamesOnTheDiskThatAreNotUtf8) {
  if (WindowsPrograms()) GTEST_SKIP() << "POSIX names; under wine the names are Unicode";
  PatimpCase c(kQuickIni +
               "sourcedir=M\xC3\xBCller/\r\ninfilename=\xC3\234bersicht\r\n"
               "logfile=protokoll.log\r\n");
  c.dir.Write("M\xFCller/\334bersicht.000", kGoodRecord);
  c.dir.Write("M\xFCller/\xC3\234bersicht.001", kGoodRecord);
  c.dir.Write("Pr\374fung/x.pid", kPidBefore);
  RunResult r = c.Run({"Pr\374fung/x.pid"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(c.dir.Read("Pr\374fung/x.pid"), kPatient);
  EXPECT_EQ(c.dir.List("M\xFCller"), std::vector<std::string>{"\xC3\234bersicht.001"});
  EXPECT_EQ(c.dir.List(), (std::vector<std::string>{"M\xFCller", "Pr\374fung", "patimp.ini",
                                                    "protokoll.log", "x.pid"}));
  // The log names them as the programs hold every text, in Windows-1252.
  const std::string log = c.dir.Read("protokoll.log");
  EXPECT_NE(log.find("\tM\xFCller/\334bersicht.000\tPr\374fung/x.pid\t0\t"), std::string::npos)
      << log;
}

// The program in a folder with an umlaut finds the settings beside it: its own path comes back
// from the system in Windows-1252 and goes to it again in the system's bytes.
TEST(PatimpE2eTest, ProgramInAFolderWithAnUmlaut) {
  PatimpCase c("");
  const std::string folder = "Pr\xC3\274fung/bin";
  const std::string program =
      c.dir / (folder + "/" + std::filesystem::path(PATIMP_BINARY).filename().string());
  std::filesystem::create_directories(c.dir / folder);
  std::filesystem::copy_file(PATIMP_BINARY, program);
  c.dir.Write(folder + "/patimp.ini", kQuickIni + "infilename=NEBENAN\r\n");
  c.dir.Write("NEBENAN.000", kGoodRecord);
  RunResult r = RunProgram(program, {"x.pid"}, c.dir.path(), "", 10);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
  EXPECT_FALSE(c.dir.Exists("NEBENAN.000"));
}

TEST(PatimpE2eTest, FileArrivingWhileWaiting) {
  PatimpCase c("waitingtime=100\r\nfoundwaitingtime=300\r\nerrorwaitingtime=0\r\n");
  const std::string path = c.dir / "VIREDUZE.004";
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Written under another name and renamed, so the run sees it whole or not at all.
    std::string temp = c.dir / "incoming.tmp";
    std::ofstream(temp, std::ios::binary) << kGoodRecord;
    std::filesystem::rename(temp, path);
  });
  RunResult r = c.Run();
  writer.join();
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
  EXPECT_FALSE(c.dir.Exists("VIREDUZE.004"));
}

// A file that the practice system is still writing when patimp opens it: the record is read
// again until it is whole.
TEST(PatimpE2eTest, FileStillBeingWritten) {
  struct Row {
    const char* name;
    const char* found_wait;
    size_t first;        // bytes there at the start
    size_t step;         // then this many bytes at a time
    int first_delay_ms;  // before the first step
    int step_delay_ms;   // between the steps
  };
  const Row rows[] = {
      // The pause before opening outlasts the writer's: a file unchanged for foundwaitingtime
      // counts as finished.
      {"the rest 1.5 s later", "2000", 100, 1000, 1500, 0},
      {"byte by byte over 2 s", "1000", 1, 1, 15, 15},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PatimpCase c("waitingtime=50\r\nerrorwaitingtime=0\r\nfoundwaitingtime=" +
                 std::string(row.found_wait) + "\r\n");
    const std::string path = c.dir / "VIREDUZE.000";
    std::ofstream out(path, std::ios::binary);
    out << kGoodRecord.substr(0, row.first) << std::flush;
    std::thread writer([&] {
      // Each step at its moment from the start, so that a loaded machine's late wake-ups do
      // not add up and stretch the writing beyond the reads.
      auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(row.first_delay_ms);
      for (size_t at = row.first; at < kGoodRecord.size(); at += row.step) {
        std::this_thread::sleep_until(next);
        out << kGoodRecord.substr(at, row.step) << std::flush;
        next += std::chrono::milliseconds(row.step_delay_ms);
      }
      out.close();
    });
    RunResult r = c.Run();
    writer.join();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
    EXPECT_FALSE(c.dir.Exists("VIREDUZE.000"));
  }
}

// A second practice system writes the next patient's request under the same name while the
// person still answers the question: the answer writes the patient that was read, and the new
// request stays for the next import, whole (the log says so).
TEST(PatimpE2eTest, RequestReplacedDuringTheConfirmationSurvives) {
  const std::string next = ReplacedNumber(kGoodRecord, "4712");
  const char* const kWays[] = {"removed and written anew", "renamed over it", "rewritten in place"};
  for (const char* way : kWays) {
    SCOPED_TRACE(way);
    PatimpCase c(kQuickIni + "askforconfirmation=1\r\nlogfile=run.log\r\n");
    c.dir.Write("VIREDUZE.000", kGoodRecord);
    int in[2];
    ASSERT_TRUE(Pipe(in));
    const std::string log = c.dir / "out.txt";
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    pid_t child = Spawn(ProgramCommand(PATIMP_BINARY, {"x.pid"}), c.dir.path(), {in[0], out, out});
    close(in[0]);
    close(out);
    ASSERT_GT(child, 0);
    // The confirmation shows the record's last field line before its question.
    bool asked = false;
    for (int i = 0; i < 3000 && !asked; ++i) {
      asked = ReadBytes(log).find("8410: ") != std::string::npos;
      if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(asked) << ReadBytes(log);
    const std::string gdt = c.dir / "VIREDUZE.000";
    if (std::string(way) == kWays[0]) {
      std::filesystem::remove(gdt);
      c.dir.Write("VIREDUZE.000", next);
    } else if (std::string(way) == kWays[1]) {
      c.dir.Write("next.tmp", next);
      std::filesystem::rename(c.dir / "next.tmp", gdt);
    } else {
      std::ofstream(gdt, std::ios::binary | std::ios::trunc) << next;
    }
    EXPECT_EQ(write(in[1], "j", 1), 1);
    close(in[1]);
    int status = 0;
    EXPECT_TRUE(WaitWithDeadline(child, 30, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(log);
    EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
    EXPECT_EQ(c.dir.Read("VIREDUZE.000"), next);
    EXPECT_NE(c.dir.Read("run.log").find("\t0\tNeue Anforderung behalten: GDT-Datei nach dem "
                                         "Lesen ersetzt oder ge\xE4ndert\r\n"),
              std::string::npos)
        << c.dir.Read("run.log");
  }
}

// The log never goes where the GDT search looks, however its folder is spelt: through a link
// to sourcedir, or through "..".
TEST(PatimpE2eTest, LogGuardedByTheFolderItself) {
  const char* const kLogs[] = {"lnk/VIREDUZE.000", "lnk/VIREDUZE.log", "other/../in/VIREDUZE.001",
                               "in/sub/../VIREDUZE.log"};
  for (const char* logfile : kLogs) {
    SCOPED_TRACE(logfile);
    PatimpCase c(kQuickIni + "sourcedir=in/\r\nlogfile=" + logfile + "\r\n");
    c.dir.Write("in/VIREDUZE.000", kGoodRecord);
    std::filesystem::create_directories(c.dir / "other");
    std::filesystem::create_directories(c.dir / "in/sub");
    std::filesystem::create_directory_symlink("in", c.dir / "lnk");
    RunResult r = c.Run();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
    // Nothing in sourcedir but what was there: the request is gone, no log was written.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(c.dir / "in")) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"sub"});
  }
  // A log elsewhere is written as ever.
  PatimpCase c(kQuickIni + "sourcedir=in/\r\nlogfile=lnk/../VIREDUZE.log\r\n");
  c.dir.Write("in/VIREDUZE.000", kGoodRecord);
  std::filesystem::create_directory_symlink("in", c.dir / "lnk");
  EXPECT_EQ(c.Run().exit_code, 0);
  EXPECT_TRUE(c.dir.Exists("VIREDUZE.log"));
}

// A scanner or backup that holds the GDT file for a second, made with the immutable flag: the
// delete is refused while it is set and tried again until it goes through.
TEST(PatimpE2eTest, DeleteRefusedForASecond) {
  if (!Have("chattr")) GTEST_SKIP() << "no chattr to make a file undeletable for a while";
  if (WindowsPrograms()) {
    // Seen with wine: DeleteFile of the immutable file reports success and the file stays.
    GTEST_SKIP() << "wine reports a delete that the file system refuses as done";
  }
  PatimpCase c("waitingtime=50\r\nfoundwaitingtime=50\r\nerrorwaitingtime=0\r\n");
  const std::string gdt = c.dir / "VIREDUZE.000";
  c.dir.Write("VIREDUZE.000", kGoodRecord);
  if (std::system(("chattr +i " + Quoted(gdt) + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "chattr +i refused here (not root, or a file system without the flag)";
  }
  bool held_at_delete = false;
  std::thread holder([&] {
    // The .pid gets the patient right before the delete; then the file is held a second.
    for (int i = 0; i < 3000 && ReadBytes(c.dir / "x.pid") != kPatient; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    held_at_delete = c.dir.Exists("VIREDUZE.000");
    std::system(("chattr -i " + Quoted(gdt)).c_str());
  });
  RunResult r = c.Run();
  holder.join();
  std::system(("chattr -i " + Quoted(gdt) + " 2>/dev/null").c_str());
  EXPECT_TRUE(held_at_delete);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
  EXPECT_FALSE(c.dir.Exists("VIREDUZE.000"));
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

// With tolerantgdt=1 the files whose lines end in LF alone, or whose 8100 a real system
// counted otherwise, are read; ISO 8859-1 as their 9206 declares it.
TEST_F(PatimpSamplesTest, TolerantReadingTakesTheFilesOfLfAndWrongLengths) {
  struct Row {
    const char* file;
    std::string pid;  // from line 5 on
  };
  const Row rows[] = {
      // LF alone, 8100 counted as with CR LF; 9206=2.
      {"test_examples_example1.gdt.txt",
       "group/pid: 3-1\r\nname:  Gerhard Auge\r\ndate of birth: 31.03.1956\r\n"
       "address: Lindenallee 1\r\n"},
      // LF alone, 9206=3: the street's ü is the ISO 8859-1 byte FC; its 8100 is one short.
      {"test_examples_example2.latin1.gdt.txt",
       "group/pid: 8\r\nname:  Ursula Konietzki\r\ndate of birth: 04.04.1942\r\n"
       "address: Sch\xFCtzenwall 59\r\n"},
      // CR LF, a real system's 8100 of 349 for 353 bytes.
      {"test_examples_example3.gdt.txt",
       "group/pid: 6-1\r\nname:  Heinrich Appeldorn\r\ndate of birth: 02.10.1940\r\n"
       "address: Hurleweg 17a\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    PatimpCase c(kQuickIni +
                 "expectfield8316gdtidsender=\r\nexpectfield8315gdtidreceiver=\r\n"
                 "expectfield8402devicemethod=\r\ntolerantgdt=1\r\nwriteout3107address=1\r\n");
    c.dir.Write("VIREDUZE.000", Sample(row.file));
    RunResult r = c.Run();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(c.dir.Read("x.pid"), kPidHead + row.pid);
    EXPECT_FALSE(c.dir.Exists("VIREDUZE.000"));
  }

  // Lines with a wrong stated length are still skipped, and then the length stands.
  PatimpCase c(
      "waitingtime=50\r\nfoundwaitingtime=50\r\nerrorwaitingtime=1\r\ntolerantgdt=1\r\n"
      "expectfield8000satzidentifikation=6310\r\nexpectfield8316gdtidsender=\r\n"
      "expectfield8315gdtidreceiver=\r\n");
  c.dir.Write("VIREDUZE.000", Sample("test_examples_gdt2_1-2.txt"));
  RunResult r = c.Run();
  EXPECT_EQ(r.exit_code, 91);
  EXPECT_EQ(c.dir.Read("x.pid"), kPidAbort);
}

}  // namespace
