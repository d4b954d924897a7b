// Whole patimp runs over real failures of the disk: the .pid's directory full (a file-size
// limit, a small tmpfs), a flush that cannot write, a directory that cannot be opened for its
// flush, a file system without renameat2. After a failure the .pid never offers patient data
// (it holds the abort content, or the content from before the run, whole), the practice
// system's request (the GDT file) is still there, and no file of the run's own (the .pid's
// sibling) is left beside them.
#include "disk_faults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../patimp/gdt_record_builder.h"
#include "e2e_support.h"

namespace {

using patimp_test::Record;

const std::string kQuickIni = CaseFile("patimp/common/quick.ini");
const std::string kPidBefore = CaseFile("patimp/common/before.pid");
const std::string kPidAbort = CaseFile("patimp/common/abort.pid");

// A patient whose content is longer than the abort content, so that a limit can let the one
// through and stop the other. The names in CP437 (0x81 = u-umlaut), in the .pid in 1252.
const std::string kLongRecord = Record({{"8000", "6302"},
                                        {"8100", "*"},
                                        {"8315", "Kondiskp"},
                                        {"8316", "ZAVA_VOD"},
                                        {"3000", "4711"},
                                        {"3101",
                                         "M\x81ller-L\x81"
                                         "denscheidt"},
                                        {"3102", "Anna-Katharina"},
                                        {"3103", "05031961"},
                                        {"8402", "ALLG00"}});
const std::string kPatient =
    "[Frabina]\r\nsession=17\r\nkeep me\r\n\r\n"
    "group/pid: 4711\r\n"
    "name:  Anna-Katharina M\xFCller-L\xFC"
    "denscheidt\r\n"
    "date of birth: 05.03.1961\r\n";

const std::string kWarning =
    "Programm abgebrochen.\n\nAchtung!\n"
    "Falls Frabina die Befragung nun ohne g\xFCltige Patienten-ID\n"
    "fortf\xFChrt, brechen Sie diese Befragungssitzung bitte sofort ab!\n";

// How a run ends.
enum class Outcome {
  kImported,   // exit 0, the patient in the .pid, the GDT file gone
  kAborted,    // the failure reported, the abort content in the .pid, the GDT file there
  kUnchanged,  // the failure reported, the .pid as before the run, the GDT file there
};

struct FaultRow {
  std::string fault;
  Outcome outcome;
  std::string message;  // the failure's line before the warning
};

// A run with destdir `destdir` ("" or "pid/") in `dir`, checked against `row`; `names` are
// the entries that destdir must hold afterwards.
void ExpectRun(const ScratchDir& dir, const std::string& destdir, const FaultRow& row,
               const std::vector<std::string>& names) {
  SCOPED_TRACE(row.fault);
  const std::string pid = destdir + "x.pid";
  dir.Write("patimp.ini", kQuickIni + "destdir=" + destdir + "\r\nsourcedir=gdt/\r\n");
  dir.Write(pid, kPidBefore);
  dir.Write("gdt/VIREDUZE.000", kLongRecord);
  RunResult r = RunWithFault(row.fault, PATIMP_BINARY, {"x.pid"}, dir.path());
  EXPECT_FALSE(r.timed_out);
  const std::string content = dir.Read(pid);
  if (row.outcome == Outcome::kImported) {
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(content, kPatient);
    EXPECT_EQ(dir.List("gdt"), std::vector<std::string>{});
  } else {
    EXPECT_EQ(r.exit_code, 101);
    EXPECT_NE(r.output.find(Utf8(row.message + "\n" + kWarning)), std::string::npos) << r.output;
    EXPECT_EQ(content, row.outcome == Outcome::kAborted ? kPidAbort : kPidBefore);
    EXPECT_EQ(dir.Read("gdt/VIREDUZE.000"), kLongRecord);
  }
  // Nothing of the run's own beside the .pid.
  EXPECT_EQ(dir.List(destdir), names);
}

TEST(PatimpDiskFaults, EveryFailureOfTheFileLayer) {
  if (std::string why = WhyNoPlantedFaults(); !why.empty()) GTEST_SKIP() << why;
  ScratchDir dir;
  ASSERT_GT(kPatient.size(), kPidAbort.size());
  const std::string writing = "Fehler 101 beim Schreiben nach x.pid.";
  const std::string closing =
      "Fehler 101 beim Schlie\xDF"
      "en der Datei x.pid.";
  const std::vector<FaultRow> rows = {
      // Room for the abort content, not for the patient's: the abort content stands.
      {"file-size=" + std::to_string(kPidAbort.size()), Outcome::kAborted, writing},
      // Not even room for the abort content: the .pid keeps what it had.
      {"file-size=60", Outcome::kUnchanged, closing},
      {"file-size=" + std::to_string(kPatient.size()), Outcome::kImported, ""},
      // The new content cannot be flushed: it never replaces the old one.
      {"fsync-fails", Outcome::kUnchanged, closing},
      // The abort content's new name cannot be flushed: the run stops there, before the
      // patient.
      {"directory-open-fails", Outcome::kAborted, closing},
      {"renameat2-einval", Outcome::kImported, ""},
      {"renameat2-enosys", Outcome::kImported, ""},
  };
  for (const FaultRow& row : rows) ExpectRun(dir, "", row, {"gdt", "patimp.ini", "x.pid"});
}

// The .pid's directory really full: a tmpfs with no byte left besides the .pid's own. The
// new content, which goes beside the old one, does not fit: the old one stays.
TEST(PatimpDiskFaults, PidOnAFullFileSystem) {
  if (WindowsPrograms()) GTEST_SKIP() << "a tmpfs for native programs only";
  ScratchDir dir;
  auto tmpfs = std::make_unique<SmallTmpfs>(dir / "pid", 64 * 1024);
  if (!tmpfs->ok()) GTEST_SKIP() << tmpfs->why();
  dir.Write("pid/x.pid", kPidBefore);
  tmpfs->Fill("filler");
  ExpectRun(dir, "pid/",
            {"", Outcome::kUnchanged,
             "Fehler 101 beim Schlie\xDF"
             "en der Datei x.pid."},
            {"filler", "x.pid"});
}

}  // namespace
