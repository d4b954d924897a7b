// Injected I/O faults: a whole ergexp conversion (GDT and LDT) and a whole patimp import over
// the fake platform, failing the k-th platform call for every k of the undisturbed run in
// turn, with several error numbers.
//
// Every run must end the way the failing step defines: unaffected (a retry or a fallback),
// the step's message with "Programm abgebrochen." and the error number as exit code, or the
// run-time report "Laufzeitfehler N". Whatever happens, no numbered output file is incomplete
// or changed, nothing is left behind in destdir, and patimp leaves no patient content in the
// .pid file after a failure.
//
// The same runs also meet a power cut before each of their calls in turn and after their end
// (the fake's model of what reaches the disk): destdir then holds no new numbered file or the
// complete one, the .pid holds a whole content, and what a run reported as done is there.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ergexp/ergexp.h"
#include "patimp/patimp.h"
#include "platform/fake/fake_platform.h"

namespace {

// The error numbers each call is failed with.
constexpr int kErrors[] = {2, 5, 100, 101};

struct Call {
  FakeOp op;
  std::string path;
  std::string file;    // the name without directory
  int opens_before;    // opens of the same file name before this call
  int creates_before;  // creates of the same file name before this call
  bool gdt_seen;       // whether a call on the GDT file came before (patimp)
  int reads_in_open;   // reads of the same file name since its last open, before this call
};

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

const char* OpName(FakeOp op) {
  static const char* const kNames[] = {"open",    "create", "read",    "write", "close",
                                       "delete",  "rename", "find",    "mkdir", "sync",
                                       "syncdir", "append", "identify"};
  return kNames[static_cast<int>(op)];
}

// Records every call of a run.
void Recorder(FakeFileSystem& fs, std::vector<Call>* calls) {
  fs.on_call = [calls, opens = std::map<std::string, int>(), creates = std::map<std::string, int>(),
                reads = std::map<std::string, int>(),
                gdt = false](FakeOp op, std::string_view path) mutable {
    std::string file = NameOf(std::string(path));
    calls->push_back({op, std::string(path), file, opens[file], creates[file], gdt, reads[file]});
    if (op == FakeOp::kOpen) {
      ++opens[file];
      reads[file] = 0;
    }
    if (op == FakeOp::kRead) ++reads[file];
    if (op == FakeOp::kCreate) ++creates[file];
    if (file.find("VIREDUZE") != std::string::npos) gdt = true;
  };
}

// What a run with one failed call may end as.
enum class End { kUnaffected, kAbort, kRunTime };
struct Outcome {
  End end;
  int code = 0;
  std::string line;     // a console line the run must have written
  bool prefix = false;  // `line` is the beginning of that console line
  // The failure came after the complete output got its number: it stays (ergexp).
  bool published = false;
};

Outcome Unaffected() { return {End::kUnaffected, 0, "", false}; }
Outcome Abort(int code, std::string line, bool prefix = false) {
  return {End::kAbort, code, std::move(line), prefix};
}
Outcome RunTime(int code) {
  return {End::kRunTime, code, "Laufzeitfehler " + std::to_string(code)};
}

bool HasLine(const std::vector<std::string>& lines, const Outcome& o) {
  for (const std::string& line : lines) {
    if (o.prefix ? line.compare(0, o.line.size(), o.line) == 0 : line == o.line) return true;
  }
  return false;
}

std::string Describe(const Outcome& o) {
  const char* kinds[] = {"unaffected", "abort", "run-time failure"};
  return std::string(kinds[static_cast<int>(o.end)]) + " " + std::to_string(o.code) + " \"" +
         o.line + "\"";
}

// ---------------------------------------------------------------------------------------------
// ergexp

constexpr const char* kResultFile =
    "Velmar Frabina for Windows 5.2\r\n"
    "[patient identification]\r\n"
    "group/pid: 4711\r\n"
    "name: Hans M\xFCller\r\n"
    "date of birth: 24.12.1950\r\n"
    "[time stamp]\r\n"
    "date of test: 05.03.2007\r\n"
    "start time: 14:05:00\r\n"
    "[HADS meta information]\r\n"
    "questionnaire language: Deutsch\r\n"
    "[HADS additional text information]\r\n"
    "Bemerkung: ohne Hilfe\r\n"
    "[HADS raw data]\r\n"
    "1: 2\r\n"
    "[HADS computed test results]\r\n"
    "Angst Score HADS-A: 9 Punkte\r\n"
    "[HADS computed test string results]\r\n"
    "Bewertung Angst: grenzwertig\r\n"
    "[end of file]\r\n";

constexpr const char* kOldOutput = "old output, never to be touched\r\n";

struct ErgexpCase {
  const char* name;
  bool ldt;
  const char* existing;  // an output file present before the run
  const char* next;      // the name the run's output gets
};

void PrintTo(const ErgexpCase& c, std::ostream* out) { *out << c.name; }

void SetUpErgexp(FakePlatform& p, const ErgexpCase& c) {
  p.fs.AddDirectory("/opt/praxis");
  p.fs.AddFile("/work/ergexp.ini",
               std::string("destdir=out/\r\n") + (c.ldt ? "synthesizeldt=1\r\n" : ""));
  p.fs.AddFile("/work/in.frb", kResultFile);
  p.fs.AddFile(std::string("/work/out/") + c.existing, kOldOutput);
}

int RunErgexpOnce(FakePlatform& p) {
  return RunErgexp({"/opt/praxis/ergexp", "in.frb"}, p.platform);
}

// The outcomes the failure of `call` with `e` may have.
std::vector<Outcome> ErgexpOutcomes(const Call& call, int e, const ErgexpCase& c) {
  const std::string fehler = "Fehler " + std::to_string(e);
  const std::string& f = call.file;
  const std::string temp = "/work/temp/00000000.tmp";
  const std::string next = c.next;
  if (call.op == FakeOp::kMakeDir && call.path == "temp" && e == 5) {
    // Error 5 means "temp" exists: the temporary file then cannot be created in it.
    return {Abort(3,
                  "Fehler 3 beim \xD6"
                  "ffnen der Datei " +
                      temp + ".")};
  }
  if (call.op == FakeOp::kMakeDir || call.op == FakeOp::kFind) {
    return {Unaffected()};  // no temp directory, or a name taken for free: the run goes on
  }
  // An exclusive create or move refused with 5 while nothing holds the name is tried again.
  const bool may_retry = e == 5;
  if (f == "ergexp.MSG") return {Unaffected()};  // built-in texts
  if (f == "ergexp.ini") {
    if (call.op == FakeOp::kOpen && e == 2) {
      return {Abort(2, fehler + " beim Lesen der Konfigurationsdatei /opt/praxis/ergexp.ini.")};
    }
    return {Abort(e, fehler + " beim Lesen der Konfigurationsdatei ergexp.ini.")};
  }
  if (f == "in.frb") {
    const Outcome open = Abort(e, fehler +
                                      " beim \xD6"
                                      "ffnen der Datei in.frb.");
    bool validating = call.opens_before < 2;
    switch (call.op) {
      case FakeOp::kOpen:
      case FakeOp::kRead:
        if (validating) return {open};
        return {Abort(e, fehler + " beim Konvertieren von in.frb nach ", true)};
      case FakeOp::kClose:
        if (validating) return {Unaffected(), open};  // closed before the reopen
        return {Abort(e, fehler + " beim Schlie\xDF"
                                  "en der Datei in.frb.")};
      default:
        break;
    }
  }
  if (f == "00000000.tmp") {
    const Outcome close = Abort(e, fehler +
                                       " beim Schlie\xDF"
                                       "en der Datei " +
                                       temp + ".");
    switch (call.op) {
      case FakeOp::kCreate:
        if (may_retry) return {Unaffected()};
        return {Abort(e, fehler +
                             " beim \xD6"
                             "ffnen der Datei " +
                             temp + ".")};
      case FakeOp::kWrite:
        return {RunTime(e), close};  // buffered field lines reach the file at the close
      case FakeOp::kClose:
        return {close};
      case FakeOp::kOpen:
      case FakeOp::kRead:
      case FakeOp::kDelete:
        return {RunTime(e)};
      default:
        break;
    }
  }
  if (f == "~00000000.tmp") {
    const Outcome open = Abort(e, fehler +
                                      " beim \xD6"
                                      "ffnen der Datei " +
                                      next + ".");
    const Outcome close = Abort(e, fehler +
                                       " beim Schlie\xDF"
                                       "en der Datei " +
                                       next + ".");
    switch (call.op) {
      case FakeOp::kCreate:
      case FakeOp::kRename:
        if (may_retry) return {Unaffected()};
        return {open};
      case FakeOp::kWrite:
        return {RunTime(e), close};
      case FakeOp::kSync:  // the last writes did not reach the disk
      case FakeOp::kClose:
        return {close};
      default:
        break;
    }
  }
  if (f.rfind("VUDIZ", 0) == 0 && (call.op == FakeOp::kOpen || call.op == FakeOp::kClose)) {
    return {Unaffected()};  // the number search: a file that cannot be opened counts as absent
  }
  if (f == next && call.op == FakeOp::kSyncDirectory) {
    // The new name may not be on the disk: reported, though the file is complete.
    Outcome close = Abort(e, fehler +
                                 " beim Schlie\xDF"
                                 "en der Datei " +
                                 next + ".");
    close.published = true;
    return {close};
  }
  ADD_FAILURE() << "no expectation for " << OpName(call.op) << " " << call.path;
  return {};
}

// Whether the run ended as one of `allowed`; `why` tells what was wrong otherwise.
bool ErgexpEndedWell(FakePlatform& p, int code, const std::vector<Outcome>& allowed,
                     const ErgexpCase& c, const std::string& clean_output, std::string* why) {
  std::vector<std::string> out_files, stray_temps;
  for (const std::string& path : p.fs.List()) {
    if (path.rfind("/work/out/", 0) == 0) out_files.push_back(NameOf(path));
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".tmp") == 0) {
      stray_temps.push_back(path);
    }
  }
  std::string old_name = c.existing;
  if (!p.fs.Exists("/work/out/" + old_name) ||
      p.fs.Content("/work/out/" + old_name) != kOldOutput) {
    *why = "the existing output file changed";
    return false;
  }
  if (p.fs.open_files() != 0) {
    *why = "files left open";
    return false;
  }
  std::vector<std::string> lines = p.terminal.Lines();
  std::string last = lines.empty() ? "" : lines.back();
  for (const Outcome& o : allowed) {
    if (o.end == End::kUnaffected) {
      if (code == 0 && out_files.size() == 2 && p.fs.Exists(std::string("/work/out/") + c.next) &&
          p.fs.Content(std::string("/work/out/") + c.next) == clean_output && stray_temps.empty() &&
          p.terminal.output.empty()) {
        return true;
      }
      continue;
    }
    // A failed run: only the existing file in destdir, nothing half-written beside it (or
    // beside them both, when the failure came after publishing).
    bool destdir_right =
        o.published ? out_files.size() == 2 && p.fs.Exists(std::string("/work/out/") + c.next) &&
                          p.fs.Content(std::string("/work/out/") + c.next) == clean_output
                    : out_files.size() == 1;
    if (code == o.code && destdir_right && HasLine(lines, o) &&
        (o.end == End::kRunTime ? last == o.line : last == "Programm abgebrochen.")) {
      bool temp_in_destdir = false;
      for (const std::string& t : stray_temps) temp_in_destdir |= t.rfind("/work/out/", 0) == 0;
      if (!temp_in_destdir) return true;
    }
  }
  *why = "exit " + std::to_string(code) + ", " + std::to_string(out_files.size()) +
         " files in destdir, " + std::to_string(stray_temps.size()) +
         " temporary files, console:\n" + p.terminal.output;
  return false;
}

// ---------------------------------------------------------------------------------------------
// patimp

std::string GdtLine(const std::string& id, const std::string& content) {
  std::string length = std::to_string(content.size() + 9);
  return std::string(3 - length.size(), '0') + length + id + content + "\r\n";
}

// A record the default settings accept, its 8100 stating its own length.
std::string GoodRecord() {
  std::string rest = GdtLine("8315", "Kondiskp") + GdtLine("8316", "ZAVA_VOD") +
                     GdtLine("3000", "4711") + GdtLine("3101", "Meier") + GdtLine("3102", "Eva") +
                     GdtLine("3103", "01021960") + GdtLine("8402", "ALLG00");
  std::string head = GdtLine("8000", "6302");
  size_t total = head.size() + 14 + rest.size();  // 14: the 8100 line with five digits
  std::string length = std::to_string(total);
  return head + GdtLine("8100", std::string(5 - length.size(), '0') + length) + rest;
}

constexpr const char* kPidBefore = "erste\r\nzweite\r\ndritte\r\nvierte\r\n";
constexpr const char* kPidAbort =
    "erste\r\nzweite\r\ndritte\r\n\r\n"
    "group/pid:     (abort)\r\nname:          (abort)\r\ndate of birth: (abort)\r\n";
constexpr const char* kPidPatient =
    "erste\r\nzweite\r\ndritte\r\n\r\n"
    "group/pid: 4711\r\nname:  Eva Meier\r\ndate of birth: 01.02.1960\r\n";
constexpr const char* kGdtPath = "/work/gdt/VIREDUZE.000";

void SetUpPatimp(FakePlatform& p) {
  p.fs.AddDirectory("/opt/praxis");
  p.fs.AddFile("/work/patimp.ini",
               "sourcedir=gdt/\r\nwaitingtime=0\r\nfoundwaitingtime=0\r\nerrorwaitingtime=1\r\n"
               "logfile=patimp.log\r\nlogpatientdata=1\r\n");
  p.fs.AddFile("/work/x.pid", kPidBefore);
  p.fs.AddFile(kGdtPath, GoodRecord());
  // The sibling of a run whose process has ended: the first write removes it.
  p.fs.AddFile("/work/~x.pid.PRAXIS-PC1-4713.tmp", "group/pid: 0815\r\n");
  p.fs.gone_processes = {4713};
  // A safety net only: the file is there from the start.
  p.terminal.on_wait = [&p, waits = 0](uint32_t) mutable {
    if (++waits == 100000) p.terminal.QueueKey(27);
  };
}

int RunPatimpOnce(FakePlatform& p) {
  return RunPatimp({"/opt/praxis/patimp", "x.pid"}, p.platform);
}

// What the .pid file may hold after the run.
enum class Pid { kBefore, kAbort, kPatient, kNoPatient };

struct PatimpOutcome {
  Outcome outcome;
  Pid pid;
  bool pid_block = false;  // the .pid failure block instead of the abort text
};

std::vector<PatimpOutcome> PatimpOutcomes(const Call& call, int e) {
  const std::string fehler = "Fehler " + std::to_string(e);
  const std::string& f = call.file;
  if (f == "patimp.ini") {
    if (call.op == FakeOp::kOpen && e == 2) {
      // Not beside the program either: reported as "file not open".
      return {{Abort(103, "Fehler 103 beim Lesen der Konfigurationsdatei /opt/praxis/patimp.ini."),
               Pid::kBefore}};
    }
    return {{Abort(e, fehler + " beim Lesen der Konfigurationsdatei patimp.ini."), Pid::kBefore}};
  }
  // The log's line: a log that cannot be written changes nothing; nor does a failed look at
  // its folder and sourcedir (the log's guard), after which the log goes where it is set.
  if (f == "patimp.log") return {{Unaffected(), Pid::kPatient}};
  if (call.op == FakeOp::kIdentify && (call.path == "gdt/" || call.path == ".")) {
    return {{Unaffected(), Pid::kPatient}};
  }
  if (f == "~x.pid.*.tmp" || f == "~x.pid.tmp" || f == "~x.pid.PRAXIS-PC1-4713.tmp") {
    // The look for siblings that ended runs left, and the removal of one: what fails stays
    // (for the next write to remove), the write goes on.
    return {{Unaffected(), Pid::kPatient}};
  }
  const char* sibling = "~x.pid.PRAXIS-PC1-4711.tmp";
  if (f == "x.pid" || f == sibling) {
    // Before the GDT file was looked at, the .pid holds what it held; after, the abort content.
    // A new content goes into the sibling first: until its rename the .pid keeps it whole.
    Pid before = call.gdt_seen ? Pid::kAbort : Pid::kBefore;
    const PatimpOutcome open{Abort(e, fehler + " beim \xD6"
                                               "ffnen der Datei x.pid."),
                             before, true};
    const PatimpOutcome write{Abort(e, fehler + " beim Schreiben nach x.pid."), before, true};
    const PatimpOutcome close{Abort(e, fehler + " beim Schlie\xDF"
                                                "en der Datei x.pid."),
                              before, true};
    if (f == sibling) {
      switch (call.op) {
        case FakeOp::kCreate:
          // A directory that refuses the sibling: the .pid is rewritten in place instead.
          if (e == 5) return {{Unaffected(), Pid::kPatient}};
          return {open};
        case FakeOp::kWrite:
        case FakeOp::kSync:
          return {call.gdt_seen ? write : close};  // the abort content's failure shows at the close
        case FakeOp::kClose:
        case FakeOp::kRename:
          return {close};
        default:
          break;
      }
    }
    switch (call.op) {
      case FakeOp::kOpen:
      case FakeOp::kRead:
        return {open};
      case FakeOp::kClose:
        // The reader's close after the three saved lines may go unnoticed.
        return {{Unaffected(), Pid::kPatient}, open};
      case FakeOp::kSyncDirectory:
        // The new content is in place, its name perhaps not on the disk: reported, and a
        // patient taken back.
        return {{close.outcome, Pid::kAbort, true}};
      default:
        break;
    }
  }
  if (f == "VIREDUZE.*" || f == "VIREDUZE.000") {
    const std::string name = "gdt/VIREDUZE.000";
    switch (call.op) {
      case FakeOp::kFind:
        return {{Unaffected(), Pid::kPatient}};  // searched again in the next pass
      case FakeOp::kOpen:
        if (call.opens_before == 0) return {{Unaffected(), Pid::kPatient}};  // tried again
        return {{Abort(e, fehler + " beim ", true), Pid::kAbort}, {RunTime(e), Pid::kAbort}};
      case FakeOp::kRead:
        // The first read of the first open serves the test line; the reads after it in that
        // open look through the rest of the file for its character set.
        if (call.opens_before == 1 && call.reads_in_open == 0) {
          return {{Abort(e, fehler + " beim Lesen aus der Datei " + name + "."), Pid::kAbort}};
        }
        return {{RunTime(e), Pid::kAbort},
                {Abort(e, fehler + " beim Lesen aus der Datei " + name + "."), Pid::kAbort}};
      case FakeOp::kClose:
        if (call.opens_before == 1) {
          return {{Unaffected(), Pid::kPatient}, {Abort(e, fehler + " beim ", true), Pid::kAbort}};
        }
        return {{Abort(e, fehler +
                              " beim Schlie\xDF"
                              "en der Datei " +
                              name + "."),
                 Pid::kAbort}};
      case FakeOp::kIdentify:
        // A look that fails is no settled file (read again) and no file to delete (kept):
        // the patient is written either way.
        return {{Unaffected(), Pid::kPatient}};
      case FakeOp::kDelete:
        // A refused delete is tried again, and the next try goes through.
        if (e == 5) return {{Unaffected(), Pid::kPatient}};
        return {{Abort(e, fehler + " beim L\xF6schen der Datei " + name + "."), Pid::kAbort}};
      case FakeOp::kSyncDirectory:
        // Deleted already: the import goes on, since the patient's file no longer exists.
        return {{Unaffected(), Pid::kPatient}};
      default:
        break;
    }
  }
  ADD_FAILURE() << "no expectation for " << OpName(call.op) << " " << call.path;
  return {};
}

bool PidMatches(const std::string& pid, Pid want) {
  switch (want) {
    case Pid::kBefore:
      return pid == kPidBefore;
    case Pid::kAbort:
      return pid == kPidAbort;
    case Pid::kPatient:
      return pid == kPidPatient;
    case Pid::kNoPatient:
      return pid.find("4711") == std::string::npos && pid.find("Meier") == std::string::npos &&
             pid.find("01.02.1960") == std::string::npos;
  }
  return false;
}

bool PatimpEndedWell(FakePlatform& p, int code, const std::vector<PatimpOutcome>& allowed,
                     std::string* why) {
  std::string pid = p.fs.Exists("/work/x.pid") ? p.fs.Content("/work/x.pid") : "(gone)";
  bool gdt_there = p.fs.Exists(kGdtPath);
  std::vector<std::string> lines = p.terminal.Lines();
  for (const PatimpOutcome& a : allowed) {
    const Outcome& o = a.outcome;
    if (!PidMatches(pid, a.pid)) continue;
    if (o.end == End::kUnaffected) {
      if (code == 0 && !gdt_there) return true;
      continue;
    }
    if (code != o.code || !HasLine(lines, o)) continue;
    // A failure never after the patient content was in place; the request stays for the
    // next import, as its outcome was not delivered.
    if (!PidMatches(pid, Pid::kNoPatient) || !gdt_there) continue;
    if (a.pid_block) {
      if (HasLine(lines, Abort(0, "Achtung!"))) return true;
    } else if (o.end == End::kRunTime ||
               HasLine(lines, Abort(0, "GDT-Import abgebrochen.", true))) {
      return true;
    }
  }
  *why = "exit " + std::to_string(code) + ", GDT file " + (gdt_there ? "there" : "gone") +
         ", .pid:\n" + pid + "\nconsole:\n" + p.terminal.output;
  return false;
}

// ---------------------------------------------------------------------------------------------

struct Tally {
  int calls = 0;
  int runs = 0;
  int correct = 0;
};

void Report(const char* name, const Tally& t) {
  std::cout << "[ fault injection ] " << name << ": " << t.calls << " calls x "
            << std::size(kErrors) << " error numbers = " << t.runs << " runs, " << t.correct
            << " ended correctly\n";
}

class ErgexpFaults : public testing::TestWithParam<ErgexpCase> {};

TEST_P(ErgexpFaults, EveryCallOfAConversionFailedInTurn) {
  const ErgexpCase& c = GetParam();
  std::vector<Call> calls;
  std::string clean_output;
  {
    FakePlatform p;
    SetUpErgexp(p, c);
    Recorder(p.fs, &calls);
    ASSERT_EQ(RunErgexpOnce(p), 0) << p.terminal.output;
    clean_output = p.fs.Content(std::string("/work/out/") + c.next);
    ASSERT_EQ(clean_output.substr(0, 11), c.ldt ? "01380000020" : "01380006310");
  }
  Tally tally{static_cast<int>(calls.size()), 0, 0};
  for (size_t k = 1; k <= calls.size(); ++k) {
    for (int e : kErrors) {
      const Call& call = calls[k - 1];
      SCOPED_TRACE("call " + std::to_string(k) + " " + OpName(call.op) + " " + call.path +
                   " fails with " + std::to_string(e));
      std::vector<Outcome> allowed = ErgexpOutcomes(call, e, c);
      FakePlatform p;
      SetUpErgexp(p, c);
      p.fs.FailCall(static_cast<int>(k), e);
      int code = RunErgexpOnce(p);
      ++tally.runs;
      std::string why;
      if (ErgexpEndedWell(p, code, allowed, c, clean_output, &why)) {
        ++tally.correct;
      } else {
        std::string expected;
        for (const Outcome& o : allowed) expected += "\n  " + Describe(o);
        ADD_FAILURE() << why << "\nexpected one of:" << expected;
      }
    }
  }
  Report(c.name, tally);
  EXPECT_EQ(tally.correct, tally.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ErgexpFaults,
    testing::Values(ErgexpCase{"ergexp GDT", false, "VUDIZUVO.000", "VUDIZUVO.001"},
                    ErgexpCase{"ergexp LDT", true, "VUDIZ000.LDT", "VUDIZ001.LDT"}),
    [](const testing::TestParamInfo<ErgexpCase>& info) {
      return std::string(info.param.ldt ? "Ldt" : "Gdt");
    });

TEST(PatimpFaults, EveryCallOfAnImportFailedInTurn) {
  std::vector<Call> calls;
  {
    FakePlatform p;
    SetUpPatimp(p);
    Recorder(p.fs, &calls);
    ASSERT_EQ(RunPatimpOnce(p), 0) << p.terminal.output;
    ASSERT_EQ(p.fs.Content("/work/x.pid"), kPidPatient);
    ASSERT_FALSE(p.fs.Exists(kGdtPath));
  }
  Tally tally{static_cast<int>(calls.size()), 0, 0};
  for (size_t k = 1; k <= calls.size(); ++k) {
    for (int e : kErrors) {
      const Call& call = calls[k - 1];
      SCOPED_TRACE("call " + std::to_string(k) + " " + OpName(call.op) + " " + call.path +
                   " fails with " + std::to_string(e));
      std::vector<PatimpOutcome> allowed = PatimpOutcomes(call, e);
      FakePlatform p;
      SetUpPatimp(p);
      p.fs.FailCall(static_cast<int>(k), e);
      int code = RunPatimpOnce(p);
      ++tally.runs;
      std::string why;
      if (PatimpEndedWell(p, code, allowed, &why)) {
        ++tally.correct;
      } else {
        std::string expected;
        for (const PatimpOutcome& a : allowed) expected += "\n  " + Describe(a.outcome);
        ADD_FAILURE() << why << "\nexpected one of:" << expected;
      }
    }
  }
  Report("patimp", tally);
  EXPECT_EQ(tally.correct, tally.runs);
}

// ---------------------------------------------------------------------------------------------
// Power cuts

// The files a power cut before call `k` of the run leaves (k past the last call: after the
// run), and the run's exit code.
template <typename SetUp, typename RunOnce>
std::map<std::string, std::string> FilesAfterCut(int k, SetUp set_up, RunOnce run_once, int* code) {
  FakePlatform p;
  set_up(p);
  std::map<std::string, std::string> left;
  bool cut = false;
  p.fs.on_call = [&](FakeOp, std::string_view) {
    if (p.fs.calls() == k) {
      left = p.fs.FilesAfterPowerCut();
      cut = true;
    }
  };
  *code = run_once(p);
  if (!cut) left = p.fs.FilesAfterPowerCut();
  return left;
}

class ErgexpPowerCuts : public testing::TestWithParam<ErgexpCase> {};

TEST_P(ErgexpPowerCuts, NumberedFileIsAbsentOrCompleteAfterACutAnywhere) {
  const ErgexpCase& c = GetParam();
  std::string clean_output;
  int total = 0;
  {
    FakePlatform p;
    SetUpErgexp(p, c);
    ASSERT_EQ(RunErgexpOnce(p), 0) << p.terminal.output;
    clean_output = p.fs.Content(std::string("/work/out/") + c.next);
    total = p.fs.calls();
  }
  const std::string out = "/work/out/";
  int complete = 0;
  for (int k = 1; k <= total + 1; ++k) {
    SCOPED_TRACE("power cut before call " + std::to_string(k) + " of " + std::to_string(total));
    int code = -1;
    std::map<std::string, std::string> left = FilesAfterCut(
        k, [&c](FakePlatform& p) { SetUpErgexp(p, c); }, RunErgexpOnce, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(left[out + c.existing], kOldOutput);
    std::vector<std::string> numbered;
    for (const auto& [path, content] : left) {
      if (path.rfind(out, 0) != 0 || path == out + c.existing) continue;
      // A pending file may stay behind; it never counts as output.
      if (NameOf(path)[0] == '~') continue;
      numbered.push_back(path);
    }
    if (numbered.empty()) {
      // Nothing published: fine until the run has reported its success.
      EXPECT_LE(k, total) << "the run ended with 0 but its output is not on the disk";
      continue;
    }
    ASSERT_EQ(numbered, std::vector<std::string>{out + c.next});
    EXPECT_EQ(left[out + c.next], clean_output) << "an incomplete numbered file";
    ++complete;
  }
  // The output reaches the disk at one call and stays: the walk saw both sides.
  EXPECT_GE(complete, 1);
  EXPECT_LT(complete, total + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ErgexpPowerCuts,
    testing::Values(ErgexpCase{"ergexp GDT", false, "VUDIZUVO.000", "VUDIZUVO.001"},
                    ErgexpCase{"ergexp LDT", true, "VUDIZ000.LDT", "VUDIZ001.LDT"}),
    [](const testing::TestParamInfo<ErgexpCase>& info) {
      return std::string(info.param.ldt ? "Ldt" : "Gdt");
    });

TEST(PatimpPowerCuts, PidHoldsAWholeContentAfterACutAnywhere) {
  int total = 0;
  {
    FakePlatform p;
    SetUpPatimp(p);
    ASSERT_EQ(RunPatimpOnce(p), 0) << p.terminal.output;
    total = p.fs.calls();
  }
  const std::string pid_path = "/work/x.pid";
  std::map<std::string, int> seen;
  for (int k = 1; k <= total + 1; ++k) {
    SCOPED_TRACE("power cut before call " + std::to_string(k) + " of " + std::to_string(total));
    int code = -1;
    std::map<std::string, std::string> left = FilesAfterCut(k, SetUpPatimp, RunPatimpOnce, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(left.count(pid_path), 1u);
    const std::string& pid = left[pid_path];
    if (pid == kPidBefore) {
      ++seen["before"];
    } else if (pid == kPidAbort) {
      ++seen["abort"];
    } else if (pid == kPidPatient) {
      ++seen["patient"];
      // Between the patient's flush and the flush of the GDT file's deletion both are there:
      // the next run imports the same patient again, which is safe.
      if (left.count(kGdtPath) == 1) ++seen["patient and request"];
    } else {
      ADD_FAILURE() << "the .pid holds part of a content:\n" << pid;
    }
    // The request is consumed only once its outcome is on the disk.
    if (pid != kPidPatient) {
      EXPECT_EQ(left.count(kGdtPath), 1u) << "the request is lost";
    }
    if (k == total + 1) {
      EXPECT_EQ(pid, kPidPatient) << "the run ended with 0 but the patient is not on the disk";
      // The patient is taken: the GDT file must not come back and give the next run the same
      // patient again.
      EXPECT_EQ(left.count(kGdtPath), 0u);
    }
  }
  EXPECT_GE(seen["before"], 1);
  EXPECT_GE(seen["abort"], 1);
  EXPECT_GE(seen["patient"], 1);
  EXPECT_GE(seen["patient and request"], 1);
}

// An ending signal stops the run before any of its calls: whatever the .pid then holds under
// its name is what the questionnaire program reads (the run's own sibling is removed by the
// interruption cleanup, platform/internal/interrupt_cleanup.h).
TEST(PatimpInterruptions, PidHoldsAWholeContentWhenTheRunEndsAnywhere) {
  FakePlatform p;
  SetUpPatimp(p);
  std::map<std::string, int> seen;
  int calls = 0;
  p.fs.on_call = [&](FakeOp, std::string_view) {
    ++calls;
    const std::string pid = p.fs.Exists("/work/x.pid") ? p.fs.Content("/work/x.pid") : "(gone)";
    if (pid == kPidBefore) {
      ++seen["before"];
    } else if (pid == kPidAbort) {
      ++seen["abort"];
    } else if (pid == kPidPatient) {
      ++seen["patient"];
    } else {
      ADD_FAILURE() << "before call " << calls << " the .pid holds part of a content:\n" << pid;
    }
    // The request is consumed only once the patient is in place.
    if (pid != kPidPatient) {
      EXPECT_TRUE(p.fs.Exists(kGdtPath)) << "before call " << calls;
    }
  };
  ASSERT_EQ(RunPatimpOnce(p), 0) << p.terminal.output;
  EXPECT_GE(seen["before"], 1);
  EXPECT_GE(seen["abort"], 1);
  EXPECT_GE(seen["patient"], 1);
}

}  // namespace
