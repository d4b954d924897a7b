// The real patimp ended by a signal at every step of the .pid's replacement: strace delivers
// the signal right at one system call of the run (the k-th open, write, sync or rename of the
// sibling, the sync of the .pid's directory, the delete of the GDT file). Whatever the step,
// the .pid then holds its old content, the abort content or the whole patient content, byte
// for byte; the GDT file is there unless the patient is; the sibling is gone (after SIGKILL,
// which nothing can catch, by the next run).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

const std::string kQuickIni = CaseFile("patimp/common/quick.ini");
const std::string kPidBefore = CaseFile("patimp/common/before.pid");
const std::string kPidAbort = CaseFile("patimp/common/abort.pid");
const std::string kPatient = CaseFile("patimp/common/patient.pid");
const std::string kGoodRecord = CaseFile("patimp/common/good.gdt");

// Where the signal comes: right at the `when`-th call of `syscall` on the file `on`.
struct Point {
  const char* name;
  const char* on;       // "sibling", "directory" (the .pid's) or "gdt"
  const char* syscall;  // the system calls that count, as strace names them
  int when;
};

// The first of each pair hits the abort content written at the start, the second the
// patient content at the end.
constexpr Point kPoints[] = {
    {"sibling made, abort content", "sibling", "openat", 1},
    {"sibling made, patient content", "sibling", "openat", 2},
    {"abort content written", "sibling", "write", 1},
    {"patient content written", "sibling", "write", 2},
    {"abort content synced", "sibling", "fsync", 1},
    {"patient content synced", "sibling", "fsync", 2},
    {"abort content renamed", "sibling", "rename,renameat,renameat2", 1},
    {"patient content renamed", "sibling", "rename,renameat,renameat2", 2},
    {"abort content's name synced", "directory", "fsync", 1},
    {"patient content's name synced", "directory", "fsync", 2},
    {"GDT file deleted", "gdt", "unlink,unlinkat", 1},
};

struct Ending {
  const char* name;
  int signal_number;
  int exit_code;  // as RunResult gives it
};

constexpr Ending kEndings[] = {
    {"SIGTERM", SIGTERM, 128 + SIGTERM},
    {"SIGHUP", SIGHUP, 255},  // the terminal went away
    {"SIGKILL", SIGKILL, 128 + SIGKILL},
};

class PatimpPidReplaceTest : public testing::Test {
 protected:
  void SetUp() override {
    if (WindowsPrograms()) GTEST_SKIP() << "POSIX signals";
    if (!Have("strace")) GTEST_SKIP() << "no strace";
  }
};

// The computer's part of the run's own sibling name: the host name up to its first ".", at
// most 15 bytes, other bytes than letters, digits, "-" and "_" as "_".
std::string ComputerPart() {
  std::string part;
  for (char c : ProgramSideComputerName()) {
    if (c == '.' || part.size() == 15) break;
    const bool kept = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    part.push_back(kept ? c : '_');
  }
  return part;
}

// In a path of PathOf, stands for the process number of the run.
constexpr const char* kRunProcess = "@PROCESS@";

// strace's run of patimp in `dir` with `ending` at the `when`-th of the `calls` on `path`
// (relative to `dir`; empty: the directory itself). A path is matched as the program names it
// (relative) and as its descriptors name it (absolute), so both are given. The run's own
// sibling is named after its process number, known before the start only this way: the
// shell's process becomes strace (exec) and strace's tracee (-D: the tracer is the child).
RunResult RunWithSignalAt(const ScratchDir& dir, const std::string& path, const std::string& calls,
                          int when, const Ending& ending, const std::string& extra = "") {
  std::string command = "exec strace -D -f -qq -o /dev/null";
  for (const std::string& name : {path.empty() ? dir.path() : dir / path, path}) {
    if (name.empty()) continue;
    std::string shell_name = Quoted(name);
    const size_t at = shell_name.find(kRunProcess);
    if (at != std::string::npos) {
      shell_name.replace(at, std::string(kRunProcess).size(), "'$$'");
    }
    command += " -P " + shell_name;
  }
  command += " -e " + Quoted("trace=" + calls) + " -e " +
             Quoted("inject=" + calls + ":" +
                    (extra.empty() ? "signal=" + std::string(ending.name) : extra) +
                    ":when=" + std::to_string(when)) +
             " " + Quoted(PATIMP_BINARY) + " x.pid";
  return RunProgram("/bin/sh", {"-c", command}, dir.path());
}

// The file of `point`, relative to the scratch directory (with `in/` as the GDT directory).
std::string PathOf(const Point& point) {
  const std::string on = point.on;
  if (on == "sibling") return "~x.pid." + ComputerPart() + "-" + kRunProcess + ".tmp";
  if (on == "directory") return "";
  if (on == "pid") return "x.pid";
  return "in/VIREDUZE.000";
}

TEST_F(PatimpPidReplaceTest, SignalAtEveryStepLeavesAWholeContent) {
  int patient = 0, abort = 0, before = 0;
  for (const Point& point : kPoints) {
    for (const Ending& ending : kEndings) {
      SCOPED_TRACE(std::string(ending.name) + " when " + point.name);
      ScratchDir dir;
      dir.Write("patimp.ini", kQuickIni + "sourcedir=in/\r\n");
      dir.Write("x.pid", kPidBefore);
      dir.Write("in/VIREDUZE.000", kGoodRecord);
      RunResult r = RunWithSignalAt(dir, PathOf(point), point.syscall, point.when, ending);
      ASSERT_FALSE(r.timed_out) << r.output;
      EXPECT_EQ(r.exit_code, ending.exit_code) << r.output;

      const std::string pid = dir.Read("x.pid");
      if (pid == kPatient) {
        ++patient;
      } else if (pid == kPidAbort) {
        ++abort;
      } else if (pid == kPidBefore) {
        ++before;
      } else {
        ADD_FAILURE() << "the .pid holds part of a content:\n" << pid;
      }
      if (pid != kPatient) {
        EXPECT_EQ(dir.Read("in/VIREDUZE.000"), kGoodRecord) << "the request is lost";
      }
      if (ending.signal_number != SIGKILL) {
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"in", "patimp.ini", "x.pid"}));
        continue;
      }
      // Killed: a sibling may be left; the next run removes it and imports as usual.
      if (!dir.Exists("in/VIREDUZE.000")) dir.Write("in/VIREDUZE.000", kGoodRecord);
      RunResult next = RunProgram(PATIMP_BINARY, {"x.pid"}, dir.path());
      EXPECT_EQ(next.exit_code, 0) << next.output;
      EXPECT_EQ(dir.Read("x.pid"), kPatient);
      EXPECT_EQ(dir.List(), (std::vector<std::string>{"in", "patimp.ini", "x.pid"}));
      EXPECT_EQ(dir.List("in"), std::vector<std::string>{});
    }
  }
  // Every kind of content was seen: the points lie before, between and after the writes.
  EXPECT_GT(before, 0);
  EXPECT_GT(abort, 0);
  EXPECT_GT(patient, 0);
}

// A .pid with two names is rewritten in place, with the signals that end a run held from
// its opening to its sync: a signal at any of those steps comes only after them.
TEST_F(PatimpPidReplaceTest, FileWithTwoNamesIsNeverLeftPartWritten) {
  const Point points[] = {
      {"opened", "pid", "openat", 2},  // the first open reads the kept lines
      {"written", "pid", "write", 1},
      {"synced", "pid", "fsync", 1},
  };
  for (const Point& point : points) {
    for (const Ending& ending : {kEndings[0], kEndings[1]}) {
      SCOPED_TRACE(std::string(ending.name) + " when " + point.name);
      ScratchDir dir;
      dir.Write("patimp.ini", kQuickIni + "sourcedir=in/\r\n");
      dir.Write("x.pid", kPidBefore);
      ASSERT_EQ(link((dir / "x.pid").c_str(), (dir / "other.pid").c_str()), 0);
      dir.Write("in/VIREDUZE.000", kGoodRecord);
      RunResult r = RunWithSignalAt(dir, PathOf(point), point.syscall, point.when, ending);
      ASSERT_FALSE(r.timed_out) << r.output;
      EXPECT_EQ(r.exit_code, ending.exit_code) << r.output;
      // The abort content went in whole before the signal could end the run.
      EXPECT_EQ(dir.Read("x.pid"), kPidAbort);
      EXPECT_EQ(dir.Read("other.pid"), kPidAbort);
      EXPECT_EQ(dir.Read("in/VIREDUZE.000"), kGoodRecord);
      EXPECT_EQ(dir.List(), (std::vector<std::string>{"in", "other.pid", "patimp.ini", "x.pid"}));
    }
  }
}

// Two real runs on one .pid, each from its own folder with its own sourcedir: run A is held
// by strace (a delay at one system call of its patient content's replacement, or right after
// it); run B runs whole meanwhile. Neither touches the other's sibling; a run that ends with 0
// had its patient in the .pid when its rename completed, and the last rename wins whole.
TEST_F(PatimpPidReplaceTest, TwoRunsOnOnePidEachRenameTheirOwn) {
  struct Hold {
    const char* name;
    const char* on;  // "sibling" or "directory" (the .pid's)
    const char* syscall;
    int when;
    bool sibling_held;    // A's sibling exists while A is held
    bool b_renames_last;  // B's rename lands after A's
  };
  const Hold holds[] = {
      {"open", "sibling", "openat", 2, false, false},
      {"write", "sibling", "write", 2, true, false},
      {"flush", "sibling", "fsync", 2, true, false},
      {"rename", "sibling", "rename,renameat,renameat2", 2, true, false},
      {"after the rename", "directory", "fsync", 2, false, true},
  };
  const std::string patient_b = [] {
    std::string pid = kPatient;
    pid.replace(pid.find("group/pid: 4711"), 15, "group/pid: 0815");
    return pid;
  }();
  std::string record_b = kGoodRecord;
  record_b.replace(record_b.find("01330004711"), 11, "01330000815");
  for (const Hold& hold : holds) {
    SCOPED_TRACE(hold.name);
    ScratchDir dir;
    dir.Write("x.pid", kPidBefore);
    for (const char* run : {"a", "b"}) {
      dir.Write(std::string(run) + "/patimp.ini", kQuickIni + "sourcedir=in/\r\ndestdir=../\r\n");
    }
    dir.Write("a/in/VIREDUZE.000", kGoodRecord);
    dir.Write("b/in/VIREDUZE.000", record_b);

    // A names its files from its folder ("../x.pid"); its descriptors name them absolute.
    const std::string sibling = "~x.pid." + ComputerPart() + "-";
    // A sanitized build's leak check cannot run under ptrace: it would end A with an error.
    std::string command =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\"; export ASAN_OPTIONS; "
        "exec strace -D -f -qq -o /dev/null";
    if (std::string(hold.on) == "sibling") {
      command += " -P " + Quoted(dir / sibling) + "$$.tmp -P ../" + Quoted(sibling) + "$$.tmp";
    } else {
      command += " -P " + Quoted(dir.path());
    }
    command += " -e " + Quoted(std::string("trace=") + hold.syscall) + " -e " +
               Quoted(std::string("inject=") + hold.syscall +
                      ":delay_enter=3000000:when=" + std::to_string(hold.when)) +
               " " + Quoted(PATIMP_BINARY) + " x.pid";
    const pid_t a = SpawnToLog({"/bin/sh", "-c", command}, dir / "a", dir / "a.log");
    ASSERT_GT(a, 0);
    // A has renamed its abort content (or, held after its patient's rename, that one).
    const std::string a_first = hold.b_renames_last ? kPatient : kPidAbort;
    const std::string a_sibling = dir / (sibling + std::to_string(a) + ".tmp");
    auto a_held = [&] {
      if (dir.Read("x.pid") != a_first) return false;
      return !hold.sibling_held || std::filesystem::exists(a_sibling);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!a_held() && std::chrono::steady_clock::now() < deadline) usleep(10000);
    ASSERT_TRUE(a_held()) << dir.Read("x.pid");

    RunResult b = RunProgram(PATIMP_BINARY, {"x.pid"}, dir / "b");
    EXPECT_EQ(b.exit_code, 0) << b.output;
    // B's patient at its rename: A is still held.
    EXPECT_EQ(dir.Read("x.pid"), patient_b);
    EXPECT_EQ(std::filesystem::exists(a_sibling), hold.sibling_held) << "A's sibling removed";

    int status = -1;
    ASSERT_TRUE(WaitWithDeadline(a, 60, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(dir / "a.log");
    EXPECT_EQ(dir.Read("x.pid"), hold.b_renames_last ? patient_b : kPatient);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "a.log", "b", "x.pid"}));
    EXPECT_EQ(dir.List("a/in"), std::vector<std::string>{});
    EXPECT_EQ(dir.List("b/in"), std::vector<std::string>{});
  }
}

}  // namespace
