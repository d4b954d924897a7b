// The real patimp against hostile GDT files and hostile directories: each case ends with its
// defined exit code, the .pid file then holds the abort content, and a rejected GDT file stays
// where it is; an acceptable record gives exactly its patient. Nothing crashes or hangs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../../recode_anchors.h"
#include "e2e_support.h"
#include "hostile_support.h"

namespace {

namespace fs = std::filesystem;
using hostile::GdtLine;
using hostile::GdtRecord;
using hostile::kPidAbort;
using hostile::kPidBefore;
using hostile::kPidHead;

const std::string kCheckedLines = GdtLine("8315", "Kondiskp") + GdtLine("8316", "ZAVA_VOD");
const std::string kPatientLines = GdtLine("3000", "4711") + GdtLine("3101", "Meier") +
                                  GdtLine("3102", "Eva") + GdtLine("3103", "01021960");
const std::string kGood = GdtRecord("6301", kCheckedLines + kPatientLines);
const std::string kPatient =
    kPidHead + "group/pid: 4711\r\nname:  Eva Meier\r\ndate of birth: 01.02.1960\r\n";

std::string Garbage(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

struct Case {
  explicit Case(const std::string& ini = hostile::kPatimpIni) {
    dir.Write("patimp.ini", ini);
    dir.Write("x.pid", kPidBefore);
    fs::create_directories(dir / "in");
  }
  RunResult Run(const std::string& input = "") {
    RunResult r = RunProgram(PATIMP_BINARY, {"x.pid"}, dir.path(), input, 60);
    EXPECT_FALSE(r.timed_out);
    EXPECT_LT(r.exit_code, 128) << "ended by a signal";
    return r;
  }
  ScratchDir dir;
};

TEST(PatimpHostile, GdtFilesThatHoldNoAcceptableRecord) {
  std::string lf_only;
  for (char c : kGood) {
    if (c != '\r') lf_only += c;
  }
  const size_t cut = kGood.find("0143101");
  // Codes: one of the record checks' codes; kAnyCheck: any of them (91 to 99); kEither: that,
  // or the record is accepted whole (malformed lines are skipped, the record length decides).
  constexpr int kAnyCheck = -1, kEither = -2;
  struct Row {
    const char* name;
    std::string content;
    int code;
  } rows[] = {
      {"empty file", "", 97},
      {"binary garbage", Garbage(65536, 7), kAnyCheck},
      {"NUL bytes only", std::string(4096, '\0'), 97},
      {"a single 1 MB line", std::string(1 << 20, '0'), 97},
      {"only CRs", std::string(100000, '\r'), 97},
      {"LF-only line ends", lf_only, 97},
      {"byte 26 in the middle", kGood.substr(0, cut) + "\x1A" + kGood.substr(cut), 91},
      {"a second record", kGood + kGood, 99},
      {"garbage after a good record", kGood + Garbage(4096, 8), kEither},
      {"a line with NUL bytes for its length",
       std::string("\0\0\0"
                   "8000"
                   "6301\r\n",
                   13) +
           kGood,
       kEither},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Case c;
    c.dir.Write("in/VIREDUZE.000", row.content);
    RunResult r = c.Run();
    if (row.code == kEither && r.exit_code == 0) {
      EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
      EXPECT_FALSE(c.dir.Exists("in/VIREDUZE.000"));
      continue;
    }
    if (row.code >= 0) {
      EXPECT_EQ(r.exit_code, row.code) << r.output;
    } else {
      EXPECT_GE(r.exit_code, 91) << r.output;
      EXPECT_LE(r.exit_code, 99) << r.output;
    }
    EXPECT_EQ(c.dir.Read("x.pid"), kPidAbort);
    EXPECT_EQ(c.dir.Read("in/VIREDUZE.000"), row.content) << "a rejected file was touched";
  }
}

TEST(PatimpHostile, HundredThousandLinesInTheRecord) {
  std::string filler;
  for (int i = 0; i < 100000; ++i) filler += GdtLine("6220", "Befund " + std::to_string(i));
  Case c;
  c.dir.Write("in/VIREDUZE.000", GdtRecord("6301", kCheckedLines + filler + kPatientLines));
  RunResult r = c.Run();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
  EXPECT_FALSE(c.dir.Exists("in/VIREDUZE.000"));
}

// Every byte value at the start, in the middle and at the end of the patient's fields: the
// record is accepted with the byte recoded from code page 437 (control characters as 128),
// except a CR, which breaks its line, and byte 26, which ends the file there.
TEST(PatimpHostile, EveryByteInEveryPositionOfAField) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE("byte " + std::to_string(value));
    const std::string b(1, static_cast<char>(value));
    Case c;
    c.dir.Write("in/VIREDUZE.000",
                GdtRecord("6301", kCheckedLines + GdtLine("3000", "47" + b + "1") +
                                      GdtLine("3101", b + "eier") + GdtLine("3102", "Ev" + b) +
                                      GdtLine("3103", "01021960")));
    RunResult r = c.Run();
    if (value == 13 || value == 26) {
      EXPECT_EQ(r.exit_code, 91) << r.output;
      EXPECT_EQ(c.dir.Read("x.pid"), kPidAbort);
      EXPECT_TRUE(c.dir.Exists("in/VIREDUZE.000"));
      continue;
    }
    unsigned char shown = static_cast<unsigned char>(value);
    shown = recode_anchors::Cp437ToAnsi(shown);
    if (shown < 32) shown = 128;
    const std::string s(1, static_cast<char>(shown));
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(c.dir.Read("x.pid"), kPidHead + "group/pid: 47" + s + "1\r\nname:  Ev" + s + " " + s +
                                       "eier\r\ndate of birth: 01.02.1960\r\n");
  }
}

TEST(PatimpHostile, DirectoriesWhereFilesAreExpected) {
  {
    SCOPED_TRACE("the first GDT name is a directory: the next file is taken");
    Case c;
    fs::create_directories(c.dir / "in/VIREDUZE.000");
    c.dir.Write("in/VIREDUZE.001", kGood);
    RunResult r = c.Run();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
    EXPECT_TRUE(fs::is_directory(c.dir / "in/VIREDUZE.000"));
    EXPECT_FALSE(c.dir.Exists("in/VIREDUZE.001"));
  }
  {
    SCOPED_TRACE("the .pid target is a directory");
    Case c;
    fs::remove(c.dir / "x.pid");
    fs::create_directories(c.dir / "x.pid");
    c.dir.Write("in/VIREDUZE.000", kGood);
    RunResult r = c.Run();
    EXPECT_EQ(r.exit_code, 5) << r.output;
    EXPECT_NE(r.output.find(Utf8("Fehler 5 beim \xD6"
                                 "ffnen der Datei x.pid.\n")),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(fs::is_directory(c.dir / "x.pid"));
    EXPECT_EQ(c.dir.Read("in/VIREDUZE.000"), kGood) << "the GDT file was read before the .pid";
  }
  {
    SCOPED_TRACE("the configuration file is a directory");
    Case c;
    fs::remove(c.dir / "patimp.ini");
    fs::create_directories(c.dir / "patimp.ini");
    c.dir.Write("in/VIREDUZE.000", kGood);
    // Without its configuration the failure shows for the default 60 s, or until a key.
    RunResult r = c.Run(" ");
    EXPECT_EQ(r.exit_code, 5) << r.output;
    EXPECT_NE(r.output.find("Fehler 5 beim Lesen der Konfigurationsdatei patimp.ini.\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(c.dir.Read("x.pid"), kPidBefore);
    EXPECT_EQ(c.dir.Read("in/VIREDUZE.000"), kGood);
  }
}

// Only regular files are read: a FIFO or a device under a GDT name is skipped as a directory
// is, and the next candidate is imported; as the configuration file it fails with 5.
TEST(PatimpHostile, FifosAndDevicesWhereFilesAreExpected) {
  if (WindowsPrograms()) GTEST_SKIP() << "POSIX FIFOs and devices; tests/win32 has NUL and pipes";
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "VIREDUZE.000 is a FIFO" : "VIREDUZE.000 is a link to /dev/zero");
    Case c;
    if (fifo) {
      ASSERT_EQ(mkfifo((c.dir / "in/VIREDUZE.000").c_str(), 0600), 0);
    } else {
      fs::create_symlink("/dev/zero", c.dir / "in/VIREDUZE.000");
    }
    c.dir.Write("in/VIREDUZE.001", kGood);
    RunResult r = c.Run();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
    EXPECT_TRUE(fs::exists(fs::symlink_status(c.dir / "in/VIREDUZE.000")));
    EXPECT_FALSE(c.dir.Exists("in/VIREDUZE.001"));
  }
  {
    SCOPED_TRACE("the configuration file is a FIFO");
    Case c;
    fs::remove(c.dir / "patimp.ini");
    ASSERT_EQ(mkfifo((c.dir / "patimp.ini").c_str(), 0600), 0);
    c.dir.Write("in/VIREDUZE.000", kGood);
    RunResult r = c.Run(" ");
    EXPECT_EQ(r.exit_code, 5) << r.output;
    EXPECT_NE(r.output.find("Fehler 5 beim Lesen der Konfigurationsdatei patimp.ini.\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(c.dir.Read("x.pid"), kPidBefore);
    EXPECT_EQ(c.dir.Read("in/VIREDUZE.000"), kGood);
  }
}

// A GDT file that grows after it was found: the pause before opening lets the writer finish.
TEST(PatimpHostile, FileStillBeingWrittenWhenFound) {
  Case c("sourcedir=in/\r\nwaitingtime=20\r\nfoundwaitingtime=1500\r\nerrorwaitingtime=0\r\n");
  const size_t half = kGood.size() / 2;
  c.dir.Write("in/VIREDUZE.000", kGood.substr(0, half));
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    c.dir.Write("in/VIREDUZE.000", kGood);
  });
  RunResult r = c.Run();
  writer.join();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(c.dir.Read("x.pid"), kPatient);
}

}  // namespace

namespace {

namespace path_lengths {

// "Fehler 3, Pfad länger als 255 Zeichen: " and the first 39 and last 40 bytes of `path`.
std::string TooLong(const std::string& path) {
  return "Fehler 3, Pfad l\xE4nger als 255 Zeichen: " + path.substr(0, 39) + "\x85" +
         path.substr(path.size() - 40);
}

// A relative directory of exactly `size` bytes, ending in "/".
std::string DirectoryOf(size_t size) {
  std::string dir;
  while (dir.size() < size) {
    const size_t part = std::min<size_t>(100, size - dir.size() - 1);
    dir += std::string(part, dir.empty() ? 'd' : 'e') + "/";
  }
  return dir;
}

}  // namespace path_lengths

// Every name formed from the settings fits 255 bytes or the run is refused with 3 before any
// file is touched: the .pid keeps its content, the request stays, no log. The .pid's longest
// name is its sibling in its longest form, "~x.pid." with a computer name of 15 bytes, "-", a
// process number of 10 digits and ".tmp" (37 bytes: destdir up to 218 bytes); the candidates'
// "VIREDUZE.000" (sourcedir up to 243).
TEST(PatimpHostile, NamesThatDoNotFitAreRefusedWhole) {
  using path_lengths::DirectoryOf;
  using path_lengths::TooLong;
  const std::string pid_fits = DirectoryOf(218);
  const std::string pid_over = DirectoryOf(219);
  const std::string sibling = "~x.pid.AAAAAAAAAAAAAAA-4294967295.tmp";
  const std::string source_fits = DirectoryOf(243);
  const std::string source_over = DirectoryOf(244);
  struct Row {
    std::string name;
    std::string destdir;  // "" for the start directory
    bool pid_there;       // the .pid in destdir (else destdir is missing)
    std::string sourcedir;
    std::string extra;     // more settings
    std::string variable;  // BIG's value; empty: unset
    int code;
    std::string message;  // empty: the patient is imported
  } rows[] = {
      {"the longest destdir that fits", pid_fits, true, "in/", "", "", 0, ""},
      {"one more", pid_over, true, "in/", "", "", 3, TooLong(pid_over + sibling)},
      {"a missing folder of that length", pid_over, false, "in/", "", "", 3,
       TooLong(pid_over + sibling)},
      {"a variable that makes destdir too long", pid_fits.substr(0, 200) + "%BIG%/", false, "in/",
       "", std::string(18, 'v'), 3,
       TooLong(pid_fits.substr(0, 200) + std::string(18, 'v') + "/" + sibling)},
      {"a variable of 100 KB", "out/%BIG%/", false, "in/", "", std::string(100 * 1024, 'B'), 3,
       TooLong("out/" + std::string(255, 'B') + "\x85/")},  // the variable holds 255 bytes
      {"the longest sourcedir that fits", "", true, source_fits, "", "", 0, ""},
      {"a sourcedir one more", "", true, source_over, "", "", 3,
       TooLong(source_over + "VIREDUZE.000")},
      {"a logfile line of 258 bytes", "", true, "in/", "logfile=" + std::string(250, 'l') + "\r\n",
       "", 3, TooLong(std::string(250, 'l'))},
      {"the log's .1 one too long", "", true, "in/", "logfile=%BIG%\r\n", std::string(254, 'l'), 3,
       TooLong(std::string(254, 'l') + ".1")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Case c("sourcedir=" + row.sourcedir + "\r\ndestdir=" + row.destdir +
           "\r\nwaitingtime=20\r\nfoundwaitingtime=0\r\nerrorwaitingtime=0\r\n" + row.extra);
    std::string pid = "x.pid";
    if (!row.destdir.empty() && row.pid_there) {
      fs::remove(c.dir / "x.pid");
      pid = row.destdir + "x.pid";
      c.dir.Write(pid, kPidBefore);
    }
    c.dir.Write(row.sourcedir + "VIREDUZE.000", kGood);
    if (row.variable.empty()) {
      unsetenv("BIG");
    } else {
      setenv("BIG", row.variable.c_str(), 1);
    }
    RunResult r = c.Run();
    unsetenv("BIG");
    EXPECT_EQ(r.exit_code, row.code) << r.output;
    if (row.message.empty()) {
      EXPECT_EQ(c.dir.Read(pid), kPatient);
      EXPECT_FALSE(c.dir.Exists(row.sourcedir + "VIREDUZE.000"));
      continue;
    }
    EXPECT_EQ(c.dir.Read(pid), kPidBefore);
    EXPECT_EQ(c.dir.Read(row.sourcedir + "VIREDUZE.000"), kGood);
    EXPECT_NE(r.output.find(Utf8(row.message)), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\nProgramm abgebrochen.\n"), std::string::npos) << r.output;
    // Nothing else was made: no log, no sibling.
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(c.dir.path())) {
      if (!entry.is_directory()) ++files;
    }
    EXPECT_EQ(files, 3u);  // patimp.ini, the .pid, the request
  }
}

}  // namespace
