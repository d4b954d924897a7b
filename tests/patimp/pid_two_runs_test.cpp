// Two patimp runs on one .pid (two workstations whose calls name the same file, each with its
// own sourcedir): the second runs whole while the first is held at one step of a .pid write.
// Each run writes and renames only its own sibling, so a run that ends with 0 had its own
// patient in the .pid when its rename completed, and the .pid always holds one content whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdt_record_builder.h"
#include "patimp/patimp.h"
#include "patimp_test_support.h"

namespace {

using patimp_test::Fields;
using patimp_test::kPidBefore;
using patimp_test::kPidHead;
using patimp_test::kPidPath;
using patimp_test::PatimpRig;
using patimp_test::Record;
using patimp_test::With;

constexpr const char* kSiblingA = "/work/~x.pid.PRAXIS-PC1-4711.tmp";
constexpr const char* kSiblingB = "/work/~x.pid.PRAXIS-PC1-4712.tmp";

std::string PatientPid(const std::string& number, const std::string& surname) {
  return kPidHead + "group/pid: " + number + "\r\nname:  Anna " + surname +
         "\r\ndate of birth: 05.03.1961\r\n";
}

std::string GdtOf(const std::string& number, const std::string& surname) {
  Fields fields = patimp_test::GoodFields();
  fields = With(fields, "3000", number.c_str());
  return Record(With(fields, "3101", surname.c_str()));
}

// Where run B comes: at the `nth` call of `op` on A's sibling (or, for kSyncDirectory and
// kDelete, on the .pid's directory and A's request), counted over A's whole run.
struct Point {
  const char* name;
  FakeOp op;
  int nth;
  bool b_renames_last;  // B's rename lands after A's patient rename
};

TEST(PatimpTwoRunsTest, EachRunRenamesItsOwnContent) {
  const Point points[] = {
      {"A opens its sibling for the abort content", FakeOp::kCreate, 1, false},
      {"A writes the abort content", FakeOp::kWrite, 1, false},
      {"A flushes the abort content", FakeOp::kSync, 1, false},
      {"A renames the abort content", FakeOp::kRename, 1, false},
      {"A opens its sibling for the patient", FakeOp::kCreate, 2, false},
      {"A writes the patient", FakeOp::kWrite, 2, false},
      {"A flushes the patient", FakeOp::kSync, 2, false},
      {"A renames the patient", FakeOp::kRename, 2, false},
      // Between A's rename and A's end: B's patient is the last one.
      {"A flushes the directory after its patient", FakeOp::kSyncDirectory, 2, true},
      {"A deletes its request", FakeOp::kDelete, 1, true},
  };
  for (const Point& point : points) {
    SCOPED_TRACE(point.name);
    const std::string gdt_a = GdtOf("4711", "Anfang"), gdt_b = GdtOf("815", "Beispiel");
    PatimpRig rig;
    FakeFileSystem& fs = rig.fake.fs;
    fs.AddFile("/work/a.ini", "sourcedir=a/\r\nfoundwaitingtime=0\r\n");
    fs.AddFile("/work/b.ini", "sourcedir=b/\r\nfoundwaitingtime=0\r\n");
    fs.AddFile("/work/a/VIREDUZE.000", gdt_a);
    fs.AddFile("/work/b/VIREDUZE.000", gdt_b);

    // Run B: the other workstation, process 4712, over the same files.
    FakeClock clock_b;
    FakeTerminal terminal_b(clock_b);
    FakeEnvironment env_b(fs);
    env_b.program_path = patimp_test::kProgram;
    Platform platform_b{fs, terminal_b, clock_b, env_b};
    int code_b = -1;
    bool in_b = false, b_done = false, a_sibling_removed = false;
    int a_hits = 0, a_directory_syncs = 0, b_directory_syncs = 0;
    std::string pid_at_rename_a, pid_at_rename_b;
    const std::string target = point.op == FakeOp::kSyncDirectory ? kPidPath
                               : point.op == FakeOp::kDelete      ? "/work/a/VIREDUZE.000"
                                                                  : kSiblingA;
    fs.on_call = [&](FakeOp op, std::string_view path) {
      const std::string full(fs.FullPath(path).view());
      // The directory flush right after a rename: the .pid as that rename left it.
      const bool after_rename = op == FakeOp::kSyncDirectory && full == kPidPath;
      if (in_b) {
        if (after_rename && ++b_directory_syncs == 2) pid_at_rename_b = fs.Content(kPidPath);
        if (op == FakeOp::kDelete && full == kSiblingA) a_sibling_removed = true;
        return;
      }
      if (after_rename && ++a_directory_syncs == 2) pid_at_rename_a = fs.Content(kPidPath);
      if (op != point.op || full != target || ++a_hits != point.nth || b_done) return;
      in_b = true;
      fs.process_id = 4712;
      code_b = RunPatimp({patimp_test::kProgram, "b.ini", "x.pid"}, platform_b);
      fs.process_id = 4711;
      in_b = false;
      b_done = true;
    };
    const int code_a = rig.Run({"a.ini", "x.pid"});

    ASSERT_TRUE(b_done);
    EXPECT_EQ(code_a, 0) << rig.fake.terminal.output;
    EXPECT_EQ(code_b, 0) << terminal_b.output;
    EXPECT_FALSE(a_sibling_removed);
    // Each run had its own patient in the .pid when its rename completed.
    EXPECT_EQ(pid_at_rename_a, PatientPid("4711", "Anfang"));
    EXPECT_EQ(pid_at_rename_b, PatientPid("815", "Beispiel"));
    // The last rename wins, whole, and on the disk.
    const std::string last =
        point.b_renames_last ? PatientPid("815", "Beispiel") : PatientPid("4711", "Anfang");
    EXPECT_EQ(rig.Pid(), last);
    EXPECT_EQ(fs.FilesAfterPowerCut()[kPidPath], last);
    EXPECT_FALSE(fs.Exists("/work/a/VIREDUZE.000"));
    EXPECT_FALSE(fs.Exists("/work/b/VIREDUZE.000"));
    for (const std::string& path : fs.List()) EXPECT_NE(path.rfind("/work/~", 0), 0u) << path;
  }
}

// What ended runs left beside the .pid goes; what a running one may still write stays.
TEST(PatimpTwoRunsTest, LeftoversOfEndedRunsGoAndRunningOnesStay) {
  constexpr int64_t kDay = 24 * 3600;
  struct Row {
    const char* name;
    int64_t age;
    bool stays;
  };
  const Row rows[] = {
      {"/work/~x.pid.PRAXIS-PC1-4712.tmp", 0, true},          // running here
      {"/work/~x.pid.PRAXIS-PC1-4712.tmp", kDay + 1, false},  // running, but a day old
      {"/work/~x.pid.PRAXIS-PC1-4713.tmp", 0, false},         // its process is gone
      {"/work/~x.pid.PRAXIS-PC1-4711.tmp", 0, false},         // this run's number
      {"/work/~x.pid.PRAXIS-PC2-4713.tmp", 0, true},          // another computer's
      {"/work/~x.pid.PRAXIS-PC2-4713.tmp", kDay, false},      // ... a day old
      {"/work/~x.pid.PRAXIS-PC2-4713.tmp", kDay - 1, true},   // ... not quite
      {"/work/~x.pid.tmp", 0, true},                          // an earlier version's
      {"/work/~x.pid.tmp", kDay + 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.age));
    std::string gdt = Record(patimp_test::GoodFields());
    PatimpRig rig("foundwaitingtime=0\r\n", &gdt);
    rig.fake.fs.gone_processes = {4713};
    rig.fake.fs.AddFile(row.name, "group/pid: 0815\r\n");
    if (row.age != 0) rig.fake.fs.SetModifiedSecondsAgo(row.name, row.age);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Pid(), PatientPid("4711", "Muster"));
    EXPECT_EQ(rig.fake.fs.Exists(row.name), row.stays);
  }
}

}  // namespace
