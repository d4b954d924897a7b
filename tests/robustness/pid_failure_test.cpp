// When writing the patient content into the .pid file fails, the questionnaire program must
// not find that content there: it learns of the failure only by the abort marker. A write or
// close that fails may have put some or all of the patient's lines on disk already (a close
// on a network share reports the write-back), so a partial patient number could otherwise
// pass for a patient.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patimp/patimp.h"
#include "platform/fake/fake_platform.h"

namespace {

constexpr const char* kGdt =
    "01380006302\r\n"
    "014810000131\r\n"
    "0178315Kondiskp\r\n"
    "0178316ZAVA_VOD\r\n"
    "0123000471\r\n"
    "0143101Meier\r\n"
    "0123102Eva\r\n"
    "017310301021960\r\n"
    "0158402ALLG00\r\n";

TEST(PidFailure, FailedFinalWriteLeavesNoPatientContent) {
  struct Row {
    const char* name;
    FakeOp op;
    int error;
    const char* message;
  } rows[] = {
      {"write fails with 101", FakeOp::kWrite, 101, "Fehler 101 beim Schreiben nach x.pid."},
      {"close fails with 101", FakeOp::kClose, 101,
       "Fehler 101 beim Schlie\xDF"
       "en der Datei x.pid."},
      {"close fails with 5", FakeOp::kClose, 5,
       "Fehler 5 beim Schlie\xDF"
       "en der Datei x.pid."},
      {"rename fails with 5", FakeOp::kRename, 5,
       "Fehler 5 beim Schlie\xDF"
       "en der Datei x.pid."},
      // The patient is under the name by then, though perhaps not on the disk.
      {"directory sync fails with 101", FakeOp::kSyncDirectory, 101,
       "Fehler 101 beim Schlie\xDF"
       "en der Datei x.pid."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakePlatform p;
    p.fs.AddDirectory("/opt/praxis");
    p.fs.AddFile("/work/patimp.ini", "sourcedir=gdt/\r\nfoundwaitingtime=0\r\n");
    p.fs.AddFile("/work/x.pid", "a\r\nb\r\nc\r\n");
    p.fs.AddFile("/work/gdt/VIREDUZE.000", kGdt);
    // The second group of .pid calls writes the patient content (into the sibling that is
    // renamed over the .pid): fail its next `row.op`.
    int creates = 0;
    p.fs.on_call = [&](FakeOp op, std::string_view path) {
      if (op == FakeOp::kCreate && path == "/work/~x.pid.PRAXIS-PC1-4711.tmp" && ++creates == 2) {
        p.fs.FailCall(row.op, p.fs.calls(row.op) + 1, row.error);
      }
    };
    int code = RunPatimp({"/opt/praxis/patimp", "x.pid"}, p.platform);

    EXPECT_EQ(code, row.error);
    std::vector<std::string> lines = p.terminal.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), row.message), lines.end()) << p.terminal.output;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Achtung!"), lines.end());
    // The abort content is back, as the first write of the run had put it there, and it is
    // on the disk: a power cut now must not bring the patient back, whose content may have
    // reached the disk before the failure. The request stays for the next import.
    const std::string abort =
        "a\r\nb\r\nc\r\n\r\n"
        "group/pid:     (abort)\r\nname:          (abort)\r\ndate of birth: (abort)\r\n";
    EXPECT_EQ(p.fs.Content("/work/x.pid"), abort);
    EXPECT_EQ(p.fs.FilesAfterPowerCut()["/work/x.pid"], abort);
    EXPECT_EQ(p.fs.Content("/work/gdt/VIREDUZE.000"), kGdt);
    EXPECT_FALSE(p.fs.Exists("/work/~x.pid.PRAXIS-PC1-4711.tmp"));
  }
}

}  // namespace
