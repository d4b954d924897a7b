// The real ergexp binary in scratch directories, for what a case folder cannot hold: names
// of a share or a mapped drive, the record lengths of real output files, many runs at once.
// Every exit code and message a run on a disk can produce: the case folders beside this file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

// The minimal result file of the case folders and the GDT file it gives.
const std::string kMinimalFile = CaseFile("ergexp/common/minimal.frb");
const std::string kMinimalGdt = CaseFile("ergexp/common/minimal.gdt");

// A file of field lines: each line's identifier, content and length.
struct FieldLine {
  std::string id;
  std::string content;
  size_t length;
};

std::vector<FieldLine> FieldLines(const std::string& file) {
  std::vector<FieldLine> lines;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "line without CR LF at " << start;
    if (end == std::string::npos) break;
    std::string line = file.substr(start, end - start);
    EXPECT_GE(line.size(), 7u);
    EXPECT_EQ(std::stoul(line.substr(0, 3)), line.size() + 2) << line;
    lines.push_back({line.substr(3, 4), line.substr(7), line.size() + 2});
    start = end + 2;
  }
  return lines;
}

// The length of every record (from its 8000 line to the next), by record type, in order.
std::vector<std::pair<std::string, size_t>> RecordLengths(const std::vector<FieldLine>& lines) {
  std::vector<std::pair<std::string, size_t>> records;
  for (const FieldLine& line : lines) {
    if (line.id == "8000") records.emplace_back(line.content, 0);
    if (!records.empty()) records.back().second += line.length;
  }
  return records;
}

// Names as practices write them on Windows: a share ("\\\\server\\share\\GDT\\") or a mapped
// drive letter in the configuration file's name, the result file's name and destdir.
TEST(ErgexpFiles, SharesAndMappedDrivesInEveryName) {
  if (!WindowsPrograms()) GTEST_SKIP() << "Windows names, for the programs under wine";
  ScratchDir dir;
  WineShare share(dir.path());
  ASSERT_TRUE(share.ok());
  int number = 0;
  for (const std::string& root : {share.unc(), share.drive()}) {
    SCOPED_TRACE(root);
    dir.Write("praxis.ini", "destdir=" + root + "GDT\\\r\n");
    dir.Write("Befragung.frb", kMinimalFile);
    std::filesystem::create_directories(dir / "GDT");
    RunResult r =
        RunProgram(ERGEXP_BINARY, {root + "praxis.ini", root + "Befragung.frb"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::string name = "VUDIZUVO.00" + std::to_string(number++);
    EXPECT_EQ(dir.Read("GDT/" + name), kMinimalGdt);
  }
  EXPECT_EQ(dir.List("GDT"), (std::vector<std::string>{"VUDIZUVO.000", "VUDIZUVO.001"}));
}

// Names on the disk that are not UTF-8: a destdir "Pr\374fung/" in Latin-1 bytes named
// "Prüfung/" in a Windows-1252 configuration, the number scan over its Latin-1
// "\334bersicht.000", and a result file in a Latin-1 folder named by a Latin-1 shell. The new
// output gets its name in UTF-8, as every name this system makes.
TEST(ErgexpFiles, NamesOnTheDiskThatAreNotUtf8) {
  if (WindowsPrograms()) GTEST_SKIP() << "POSIX names; under wine the names are Unicode";
  ScratchDir dir;
  dir.Write("praxis.ini", "destdir=Pr\374fung/\r\noutfilename=\334bersicht\r\n");
  dir.Write("M\xFCller/X.FRB", kMinimalFile);
  dir.Write("Pr\374fung/\334bersicht.000", "older\r\n");
  RunResult result = RunProgram(ERGEXP_BINARY, {"praxis.ini", "M\xFCller/X.FRB"}, dir.path());
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(dir.List("Pr\374fung"),
            (std::vector<std::string>{"\xC3\234bersicht.001", "\334bersicht.000"}));
  EXPECT_EQ(dir.Read("Pr\374fung/\xC3\234bersicht.001"), kMinimalGdt);
  EXPECT_EQ(dir.Read("Pr\374fung/\334bersicht.000"), "older\r\n");
}

// Started in a folder with an umlaut: the start directory comes back from the system in
// Windows-1252, and the work folders and the output made from it land in that folder.
TEST(ErgexpFiles, StartDirectoryWithAnUmlaut) {
  ScratchDir dir;
  const std::string start = "Pr\303\274fung";
  dir.Write(start + "/praxis.ini", "destdir=out/\r\n");
  dir.Write(start + "/X.FRB", kMinimalFile);
  dir.Write(start + "/out/.keep", "");
  RunResult result = RunProgram(ERGEXP_BINARY, {"praxis.ini", "X.FRB"}, dir / start);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(dir.Read(start + "/out/VUDIZUVO.000"), kMinimalGdt);
  EXPECT_TRUE(dir.Exists(start + "/temp"));
  EXPECT_EQ(dir.List(), std::vector<std::string>{start});
}

TEST(ErgexpFiles, ExampleGivesAGdtFileWhoseLengthIsItsSize) {
  ScratchDir dir;
  fs::copy_file(std::string(EXAMPLES_DIR) + "/ergexp.ini", dir / "ergexp.ini");
  fs::copy_file(std::string(EXAMPLES_DIR) + "/befragung.frb", dir / "befragung.frb");
  fs::create_directories(dir / "out");
  RunResult result = RunProgram(ERGEXP_BINARY, {"befragung.frb"}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
  std::string file = dir.Read("out/VUDIZUVO.000");
  std::vector<FieldLine> lines = FieldLines(file);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].id, "8000");
  EXPECT_EQ(lines[0].content, "6310");
  EXPECT_EQ(lines[1].id, "8100");
  EXPECT_EQ(std::stoul(lines[1].content), file.size());
  EXPECT_EQ(lines[1].content.size(), 5u);
  EXPECT_EQ(lines[2].id, "8315");
  EXPECT_EQ(lines[3].id, "8316");
  EXPECT_EQ(lines[4].id, "9218");
  EXPECT_EQ(dir.List("temp"), std::vector<std::string>{"00000000.und"});
}

// What runs that died left behind, on a real disk: old pending and temporary files go before
// the run takes its names; a fresh one, another name and a link (never followed) stay.
TEST(ErgexpFiles, LeftoversOfDeadRunsAreRemoved) {
  ScratchDir dir;
  dir.Write("ergexp.ini", "destdir=out/\r\n");
  dir.Write("x.frb", kMinimalFile);
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(25);
  struct Row {
    const char* name;
    bool removed;
  };
  std::vector<Row> rows = {{"out/~00000000.tmp", true},  {"out/~00000001.tmp", false},
                           {"out/~0000000x.tmp", false}, {"out/VUDIZUVO.tmp", false},
                           {"temp/00000000.tmp", true},  {"temp/00000001.tmp", false},
                           {"victim.tmp", false}};
  for (const Row& row : rows) dir.Write(row.name, "left behind");
  for (const Row& row : rows) {
    if (std::string(row.name) != "out/~00000001.tmp" &&
        std::string(row.name) != "temp/00000001.tmp") {
      fs::last_write_time(dir / row.name, old_time);
    }
  }
  if (!WindowsPrograms()) {
    // A link whose own time and whose target's are old.
    fs::create_symlink("../victim.tmp", dir / "out/~00000002.tmp");
    const std::string link = dir / "out/~00000002.tmp";
    timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 90000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, link.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    rows.push_back({"out/~00000002.tmp", false});
  }
  RunResult result = RunProgram(ERGEXP_BINARY, {"x.frb"}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(dir.Exists(row.name), !row.removed);
  }
  EXPECT_EQ(dir.Read("victim.tmp"), "left behind");
  EXPECT_EQ(dir.Read("out/VUDIZUVO.000"), kMinimalGdt);
}

// The permission bits of `path` (a link not followed), 0 when it is missing.
unsigned ModeOf(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 07777) : 0;
}

// Under the usual umask (022): patient data that no other program takes over (the log with
// patient data, the copy of the survey that a failed run keeps, the work directory) only for
// the user who ran it, from its creation on; the output and a log without patient data as the
// umask makes them.
TEST(ErgexpFiles, PatientDataIsForTheOwnerOnly) {
  if (WindowsPrograms()) GTEST_SKIP() << "POSIX permission bits";
  struct Row {
    const char* name;
    const char* log_keys;
    unsigned log_mode;
  };
  const Row rows[] = {
      {"with patient data", "logpatientdata=1\r\n", 0600},
      {"without patient data", "", 0644},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    dir.Write("ergexp.ini",
              std::string("destdir=out/\r\nlogfile=log/ergexp.log\r\n") + row.log_keys);
    dir.Write("x.frb", kMinimalFile);
    dir.Write("log/.keep", "");
    dir.Write("out/.keep", "");
    const std::string command = "umask 022; exec " + Quoted(ERGEXP_BINARY) + " x.frb";
    RunResult good = RunProgram("/bin/sh", {"-c", command}, dir.path());
    EXPECT_EQ(good.exit_code, 0) << good.output;
    EXPECT_EQ(ModeOf(dir / "out/VUDIZUVO.000"), 0644u);
    EXPECT_EQ(ModeOf(dir / "log/ergexp.log"), row.log_mode);
    std::vector<std::string> temp = dir.List("temp");
    ASSERT_EQ(temp.size(), 1u);
    EXPECT_EQ(ModeOf(dir / ("temp/" + temp[0])), 0700u) << temp[0];
    EXPECT_EQ(ModeOf(dir / "temp"), 0755u);

    // A full series: the run ends with 95 and keeps its copy of the survey.
    dir.Write("out/VUDIZUVO.999", "x");
    RunResult full = RunProgram("/bin/sh", {"-c", command}, dir.path());
    EXPECT_EQ(full.exit_code, 95) << full.output;
    int copies = 0;
    for (const std::string& name : dir.List("temp")) {
      if (name.size() < 4 || name.substr(name.size() - 4) != ".tmp") continue;
      ++copies;
      EXPECT_EQ(ModeOf(dir / ("temp/" + name)), 0600u) << name;
    }
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(ModeOf(dir / "log/ergexp.log"), row.log_mode);
  }
}

// The log near a file-size limit (prlimit --fsize): the line that does not fit is cut off
// again, the limit reached exactly refuses the write (no signal ends the run), and the run
// ends as it would without a log; the next run's line follows the last whole one.
TEST(ErgexpFiles, LogNearAFileSizeLimitKeepsWholeLines) {
  if (WindowsPrograms()) GTEST_SKIP() << "POSIX file-size limit";
  if (!Have("prlimit")) GTEST_SKIP() << "no prlimit";
  std::string before;
  while (before.size() < 2000) before += "2027-01-01 20:18:19\tPRAXIS\tergexp\tx.frb\t\t0\t\r\n";
  for (size_t room : {size_t{20}, size_t{0}}) {
    SCOPED_TRACE(room);
    ScratchDir dir;
    dir.Write("ergexp.ini", "destdir=out/\r\nlogfile=ergexp.log\r\n");
    dir.Write("x.frb", kMinimalFile);
    dir.Write("out/.keep", "");
    dir.Write("ergexp.log", before);
    RunResult limited = RunProgram(
        "prlimit", {"--fsize=" + std::to_string(before.size() + room), ERGEXP_BINARY, "x.frb"},
        dir.path());
    EXPECT_EQ(limited.exit_code, 0) << limited.output;
    EXPECT_EQ(dir.Read("out/VUDIZUVO.000"), kMinimalGdt);
    EXPECT_EQ(dir.Read("ergexp.log"), before);

    RunResult next = RunProgram(ERGEXP_BINARY, {"x.frb"}, dir.path());
    EXPECT_EQ(next.exit_code, 0) << next.output;
    const std::string log = dir.Read("ergexp.log");
    ASSERT_GT(log.size(), before.size());
    EXPECT_EQ(log.substr(0, before.size()), before);
    const std::string line = log.substr(before.size());
    EXPECT_EQ(line.find("\r\n"), line.size() - 2) << line;
    EXPECT_NE(line.find("\tx.frb\tout/VUDIZUVO.001\t0\t"), std::string::npos) << line;
  }
}

TEST(ErgexpFiles, LdtFileWithItsRecordLengths) {
  ScratchDir dir;
  dir.Write("x.frb", kMinimalFile);
  dir.Write("ergexp.ini",
            "synthesizeldt=1\r\ntransferpidevenforldt=1\r\n"
            "field0203receiverarztname=Dr. med. J\xFCrgen Beispiel\r\n"
            "field8300labor=\r\n");
  RunResult result = RunProgram(ERGEXP_BINARY, {"x.frb"}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
  std::string file = dir.Read("VUDIZ000.LDT");
  std::vector<FieldLine> lines = FieldLines(file);
  std::vector<std::pair<std::string, size_t>> records = RecordLengths(lines);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0], std::make_pair(std::string("0020"), size_t{39}));
  EXPECT_EQ(records[1].first, "8220");
  EXPECT_EQ(records[2].first, "8201");
  EXPECT_EQ(records[3], std::make_pair(std::string("8221"), size_t{44}));
  EXPECT_EQ(records[4], std::make_pair(std::string("0021"), size_t{27}));
  size_t total = 0;
  for (const auto& record : records) total += record.second;
  EXPECT_EQ(total, file.size());
  // Every 8100 holds the length of its record; 9202 the length of the file.
  size_t record = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].id == "8000" && i > 0) ++record;
    if (lines[i].id == "8100") {
      EXPECT_EQ(std::stoul(lines[i].content), records[record].second);
    }
    if (lines[i].id == "9202") {
      EXPECT_EQ(lines[i].content.size(), 8u);
      EXPECT_EQ(std::stoul(lines[i].content), file.size());
    }
  }
  EXPECT_NE(file.find("0330203Dr. med. J\x81rgen Beispiel\r\n"), std::string::npos);
  EXPECT_NE(file.find("0098300\r\n"), std::string::npos);
  EXPECT_NE(file.find("01330004711\r\n"), std::string::npos);
}

TEST(ErgexpConcurrency, FiftyRunsAtOnceGiveFiftyCompleteFiles) {
  constexpr int kRuns = 50;
  ScratchDir dir;
  ScratchDir logs;
  dir.Write("x.frb", kMinimalFile);
  dir.Write("ergexp.ini", "destdir=out/\r\n");
  fs::create_directories(dir / "out");
  std::vector<pid_t> pids;
  for (int i = 0; i < kRuns; ++i) {
    pid_t pid = SpawnToLog(ProgramCommand(ERGEXP_BINARY, {"x.frb"}), dir.path(),
                           logs / ("run" + std::to_string(i)));
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    EXPECT_TRUE(WaitWithDeadline(pid, 120, &status)) << "still running after 120 s";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  for (int i = 0; i < kRuns; ++i) EXPECT_EQ(logs.Read("run" + std::to_string(i)), "");

  std::vector<std::string> names = dir.List("out");
  ASSERT_EQ(names.size(), static_cast<size_t>(kRuns));
  for (int i = 0; i < kRuns; ++i) {
    std::string name = "VUDIZUVO.0" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    EXPECT_EQ(names[static_cast<size_t>(i)], name);
    EXPECT_EQ(dir.Read("out/" + name), kMinimalGdt) << name;
  }
  // Every temporary file is gone; only work directories are left in temp. (Runs that start
  // at the same moment may pick the same work directory name; only one of them makes it.)
  std::vector<std::string> temp = dir.List("temp");
  EXPECT_FALSE(temp.empty());
  for (const std::string& name : temp) EXPECT_EQ(name.substr(8), ".und") << name;
}

// The run log of runs that end at the same moment: every run's line whole, none mixed into
// another. Half of the runs fail (their result file is missing), so that lines differ.
TEST(ErgexpConcurrency, TwentyRunsAtOnceGiveTwentyWholeLogLines) {
  constexpr int kRuns = 20;
  ScratchDir dir;
  ScratchDir logs;
  dir.Write("x.frb", kMinimalFile);
  dir.Write("ergexp.ini", "destdir=out/\r\nlogfile=log/ergexp.log\r\nlogpatientdata=1\r\n");
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "log");
  std::vector<pid_t> pids;
  for (int i = 0; i < kRuns; ++i) {
    const std::string result_file = i % 2 == 0 ? "x.frb" : "fehlt" + std::to_string(i) + ".frb";
    pid_t pid = SpawnToLog(ProgramCommand(ERGEXP_BINARY, {result_file}), dir.path(),
                           logs / ("run" + std::to_string(i)));
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
  }
  for (size_t i = 0; i < pids.size(); ++i) {
    int status = 0;
    ASSERT_EQ(waitpid(pids[i], &status, 0), pids[i]);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), i % 2 == 0 ? 0 : 2);
  }

  const std::string log = dir.Read("log/ergexp.log");
  std::vector<std::string> lines;
  for (size_t at = 0; at < log.size();) {
    size_t end = log.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a line without CR LF at byte " << at;
    lines.push_back(log.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), static_cast<size_t>(kRuns)) << log;
  const std::string program = "\t" + ProgramSideComputerName() + "\tergexp " PACKAGE_VERSION "\t";
  std::vector<std::string> outputs, failures;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    ASSERT_GT(line.size(), 19u);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    std::string rest = line.substr(19);
    ASSERT_EQ(rest.compare(0, program.size(), program), 0);
    rest = rest.substr(program.size());
    if (rest.compare(0, 6, "x.frb\t") == 0) {
      EXPECT_EQ(rest.substr(22), "\t0\t\t4711\tM\xFCller\tHans\t24121950");
      outputs.push_back(rest.substr(6, 16));
    } else {
      failures.push_back(rest);
    }
  }
  std::sort(outputs.begin(), outputs.end());
  std::sort(failures.begin(), failures.end());
  ASSERT_EQ(outputs.size(), static_cast<size_t>(kRuns / 2));
  ASSERT_EQ(failures.size(), static_cast<size_t>(kRuns / 2));
  for (int i = 0; i < kRuns / 2; ++i) {
    EXPECT_EQ(outputs[static_cast<size_t>(i)], "out/VUDIZUVO.00" + std::to_string(i));
  }
  std::vector<std::string> expected_failures;
  for (int i = 1; i < kRuns; i += 2) {
    const std::string name = "fehlt" + std::to_string(i) + ".frb";
    expected_failures.push_back(name + "\t\t2\tFehler 2 beim \326ffnen der Datei " + name +
                                ".\t\t\t\t");
  }
  std::sort(expected_failures.begin(), expected_failures.end());
  EXPECT_EQ(failures, expected_failures);
}

}  // namespace
