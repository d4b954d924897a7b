// Whole ergexp runs over real failures of the disk: the output's directory full (a file-size
// limit, a small tmpfs), a flush that cannot write, a directory that cannot be opened for its
// flush, a file system without renameat2. Each run ends with its code and message, and the
// PMS's directory never holds a numbered file that is not whole, nor a pending one.
#include "disk_faults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

const std::string kMinimalFile = CaseFile("ergexp/common/minimal.frb");
const std::string kBanner = "ergexp for Windows\nVersion 1.8 (GDT/LDT-Export)\n\n";

// The minimal result file with 3000 results: an output of some 280 KB.
std::string ManyResults() {
  const std::string head = kMinimalFile.substr(0, kMinimalFile.find("Score A"));
  std::string file = head;
  for (int i = 0; i < 3000; ++i) file += "Score " + std::to_string(i) + ": 12 Punkte\r\n";
  return file + "[end of file]\r\n";
}

// A scratch directory with destdir out/ and the result file, and the output a run without
// a fault gives.
struct Conversion {
  Conversion() {
    dir.Write("ergexp.ini", "destdir=out/\r\n");
    dir.Write("x.frb", ManyResults());
    dir.Write("out/.keep", "");
    RunResult clean = RunProgram(ERGEXP_BINARY, {"x.frb"}, dir.path());
    EXPECT_EQ(clean.exit_code, 0) << clean.output;
    whole = dir.Read("out/VUDIZUVO.000");
    std::filesystem::remove(dir / "out/VUDIZUVO.000");
    std::filesystem::remove(dir / "out/.keep");
  }
  ScratchDir dir;
  std::string whole;
};

struct FaultRow {
  std::string fault;
  int exit_code;
  std::string output;
  bool published;  // the whole output under its number
};

void ExpectRun(Conversion& c, const FaultRow& row) {
  SCOPED_TRACE(row.fault);
  RunResult r = RunWithFault(row.fault, ERGEXP_BINARY, {"x.frb"}, c.dir.path());
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, row.exit_code);
  EXPECT_EQ(r.output, Utf8(row.output));
  // Nothing pending, nothing torn: the whole output under its number, or nothing at all.
  std::vector<std::string> names = c.dir.List("out");
  if (row.published) {
    EXPECT_EQ(names, std::vector<std::string>{"VUDIZUVO.000"});
    EXPECT_EQ(c.dir.Read("out/VUDIZUVO.000"), c.whole);
  } else {
    EXPECT_EQ(names, std::vector<std::string>{});
  }
  for (const std::string& name : names) std::filesystem::remove(c.dir / ("out/" + name));
}

TEST(ErgexpDiskFaults, EveryFailureOfTheFileLayer) {
  if (std::string why = WhyNoPlantedFaults(); !why.empty()) GTEST_SKIP() << why;
  Conversion c;
  ASSERT_GT(c.whole.size(), 250000u);
  const std::string closing = kBanner +
                              "Fehler 101 beim Schlie\xDF"
                              "en der Datei VUDIZUVO.000.\n"
                              "Programm abgebrochen.\n";
  const std::vector<FaultRow> rows = {
      // The disk full while the temporary file is written, and only at the output's last
      // byte (the temporary file, shorter by the header, still fits).
      {"file-size=4096", 101, "Laufzeitfehler 101\n", false},
      {"file-size=" + std::to_string(c.whole.size() - 1), 101, "Laufzeitfehler 101\n", false},
      {"file-size=" + std::to_string(c.whole.size()), 0, "", true},
      // The output cannot be flushed before it gets its number.
      {"fsync-fails", 101, closing, false},
      // Its new name cannot be flushed: the file is whole under its number, and the run says
      // that the name may not survive a power cut.
      {"directory-open-fails", 101, closing, true},
      // Without renameat2 the move goes by a hard link.
      {"renameat2-einval", 0, "", true},
      {"renameat2-enosys", 0, "", true},
  };
  for (const FaultRow& row : rows) ExpectRun(c, row);
}

// The check where writing is refused, as for an ordinary user in the administrator's folders:
// each place a run writes to says so, the check ends as such a run would (temp/ not made: the
// temporary file's directory is missing), and nothing is made.
TEST(ErgexpDiskFaults, CheckWhereWritingIsRefused) {
  if (std::string why = WhyNoPlantedFaults(); !why.empty()) GTEST_SKIP() << why;
  ScratchDir dir;
  dir.Write("ergexp.ini", "destdir=out/\r\nlogfile=log/ergexp.log\r\n");
  dir.Write("x.frb", kMinimalFile);
  dir.Write("out/.keep", "");
  dir.Write("log/ergexp.log", "earlier\r\n");
  const std::vector<std::string> before = dir.List();
  RunResult r =
      RunWithFault("write-access-refused", ERGEXP_BINARY, {"/check", "x.frb"}, dir.path());
  EXPECT_EQ(r.exit_code, 3) << r.output;
  const std::string start = dir.path() + "/";
  for (const std::string& shown :
       {"  Zielverzeichnis (destdir): " + start +
            "out/\n    FEHLER 5: Kein Schreibrecht im "
            "Verzeichnis.\n",
        "  Tempor\u00e4res Verzeichnis: " + start +
            "temp\n    FEHLER 5: Kein Schreibrecht im "
            "Verzeichnis. (temp wird nicht angelegt)\n",
        "  Protokolldatei (logfile): " + start +
            "log/ergexp.log\n    FEHLER 5: Keine Datei, oder "
            "kein Schreibrecht.\n",
        std::string("Ergebnis: Exit-Code 3 (ein Lauf w\u00fcrde abbrechen).\n")}) {
    EXPECT_NE(r.output.find(shown), std::string::npos) << shown << "\nin\n" << r.output;
  }
  EXPECT_EQ(dir.List(), before);
  EXPECT_EQ(dir.List("out"), std::vector<std::string>{".keep"});
  EXPECT_EQ(dir.Read("log/ergexp.log"), "earlier\r\n");
}

// A destdir that is really full: a tmpfs far smaller than the output.
TEST(ErgexpDiskFaults, DestdirOnAFullFileSystem) {
  if (WindowsPrograms()) GTEST_SKIP() << "a tmpfs for native programs only";
  Conversion c;
  auto tmpfs = std::make_unique<SmallTmpfs>(c.dir / "out", 64 * 1024);
  if (!tmpfs->ok()) GTEST_SKIP() << tmpfs->why();
  ExpectRun(c, {"", 101, "Laufzeitfehler 101\n", false});
  // Room again: the next run publishes the whole output.
  tmpfs.reset();
  tmpfs = std::make_unique<SmallTmpfs>(c.dir / "out", 1024 * 1024);
  ASSERT_TRUE(tmpfs->ok()) << tmpfs->why();
  ExpectRun(c, {"", 0, "", true});
}

}  // namespace
