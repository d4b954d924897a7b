// The real ergexp against hostile result files and hostile directories: each case ends with its
// defined message and exit code or a correct output file; none crashes or hangs, and destdir
// never holds a half-written or foreign file afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../../recode_anchors.h"
#include "e2e_support.h"
#include "hostile_support.h"

namespace {

namespace fs = std::filesystem;
using hostile::CheckXdtFile;
using hostile::kEnd;
using hostile::kHead;
using hostile::kResultFile;
using hostile::kSignature;

std::string Garbage(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string Sections(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "[S" + std::to_string(i) + " computed test results]\r\nWert: 1 Punkte\r\n";
  }
  return text;
}

// A file whose time-stamp line ends exactly where the reader's 256 KiB block ends, and whose
// next block holds "[end of file]" inside a line, at the offset where that time-stamp line
// stood in the block. The section marks must be read from the lines themselves: the file has
// no end marker and must be refused.
std::string EndMarkerOnlyInsideALineBehindABlockEdge() {
  constexpr size_t kBlock = 256 * 1024;
  const std::string stamp = "start time: 14:05:00\r\n";
  std::string text =
      kSignature + "[patient identification]\r\ngroup/pid: 4711\r\n[session log]\r\n";
  const std::string filler = "x: " + std::string(90, 'y') + "\r\n";
  const std::string section = "[time stamp]\r\ndate of test: 05.03.2007\r\n";
  const size_t head = kBlock - stamp.size() - section.size();
  while (text.size() + filler.size() + 5 <= head) text += filler;
  text += "x: " + std::string(head - text.size() - 5, 'y') + "\r\n";
  text += section + stamp;
  // The next block: the marks that may stand anywhere, then one long line that holds the end
  // marker at the stale line's offset.
  text += "[Q1 raw data]\r\n[Q1 computed test results]\r\n";
  const size_t at = kBlock + (kBlock - stamp.size());
  while (text.size() + filler.size() < at - 200) text += filler;
  text += "x: " + std::string(at - text.size() - 3, 'z');
  return text + "[end of file]zzzz\r\n";
}

std::string LfOnly(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

struct Outcome {
  int code = -1;
  std::string output;
  std::vector<std::string> new_files;  // in out/, besides those there before
};

// Runs ergexp on x.frb in `dir` (destdir out/) and checks what every run must keep: no crash,
// no hang, nothing half-written or pending in destdir, files there before unchanged.
Outcome RunIn(const ScratchDir& dir, const std::string& ini = "destdir=out/\r\n",
              int timeout_seconds = 120) {
  if (!dir.Exists("ergexp.ini")) dir.Write("ergexp.ini", ini);
  fs::create_directories(dir / "out");
  std::vector<std::string> before = dir.List("out");
  std::vector<std::string> before_content;
  for (const std::string& name : before) before_content.push_back(dir.Read("out/" + name));
  RunResult r = RunProgram(ERGEXP_BINARY, {"x.frb"}, dir.path(), "", timeout_seconds);
  EXPECT_FALSE(r.timed_out);
  EXPECT_LT(r.exit_code, 128) << "ended by a signal";
  Outcome o{r.exit_code, r.output, {}};
  for (const std::string& name : dir.List("out")) {
    auto it = std::find(before.begin(), before.end(), name);
    if (it == before.end()) {
      o.new_files.push_back(name);
      EXPECT_NE(name[0], '~') << "pending file left in destdir: " << name;
    } else {
      EXPECT_EQ(dir.Read("out/" + name), before_content[static_cast<size_t>(it - before.begin())])
          << name << " changed";
    }
  }
  return o;
}

void ExpectOneGoodFile(const ScratchDir& dir, const Outcome& o, const std::string& name,
                       bool ldt = false, std::vector<hostile::Record>* records = nullptr) {
  EXPECT_EQ(o.code, 0) << o.output;
  ASSERT_EQ(o.new_files, std::vector<std::string>{name}) << o.output;
  EXPECT_EQ(CheckXdtFile(dir.Read("out/" + name), ldt, records), "");
}

void ExpectFailure(const Outcome& o, int code, const std::string& message) {
  EXPECT_EQ(o.code, code) << o.output;
  EXPECT_TRUE(o.new_files.empty()) << "output written after a failure";
  EXPECT_NE(o.output.find(Utf8(message) + "\n"), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("Programm abgebrochen.\n"), std::string::npos) << o.output;
}

const std::string kForeign =
    "Fehler: Die Datei x.frb wurde nicht von Frabina for Windows erstellt.";
const std::string kFormat = "Fehler: Die Datei x.frb entspricht nicht dem erwarteten Format.";

TEST(ErgexpHostile, ResultFilesThatAreNotResultFiles) {
  struct Row {
    const char* name;
    std::string content;
    int code;
    std::string message;
  } rows[] = {
      {"empty file", "", 98, kForeign},
      {"binary garbage", Garbage(65536, 1), 98, kForeign},
      {"NUL bytes only", std::string(4096, '\0'), 98, kForeign},
      {"a single 1 MB line", std::string(1 << 20, 'V'), 98, kForeign},
      {"only CRs", std::string(100000, '\r'), 98, kForeign},
      {"garbage after the signature", kSignature + Garbage(65536, 2), 97, kFormat},
      {"LF-only line ends", LfOnly(kResultFile), 97, kFormat},
      {"byte 26 before the end marker", kSignature + kHead + "\x1A" + kEnd, 97, kFormat},
      {"end marker only inside a line behind a block edge",
       EndMarkerOnlyInsideALineBehindABlockEdge(), 97, kFormat},
      {"signature with a NUL", std::string("Velmar Frabina\0 for Windows\r\n", 29) + kHead + kEnd,
       98, kForeign},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    dir.Write("x.frb", row.content);
    ExpectFailure(RunIn(dir), row.code, row.message);
  }
}

TEST(ErgexpHostile, HostileContentStillGivesACorrectFile) {
  struct Row {
    const char* name;
    std::string content;
  } rows[] = {
      {"NUL bytes in values", kSignature + kHead + std::string("Score B: 1\0\0 2 Pu\0kte\r\n", 23) +
                                  "[Q1 additional text information]\r\n" +
                                  std::string("\0\0\0: \0\r\n", 8) + kEnd},
      {"a 1 MB result line",
       kSignature + kHead + "Score L: " + std::string(1 << 20, '7') + " Punkte\r\n" + kEnd},
      {"a 1 MB line of blanks", kSignature + kHead + std::string(1 << 20, ' ') + "\r\n" + kEnd},
      {"garbage after the end marker", kResultFile + Garbage(65536, 3)},
      {"byte 26 after the end marker", kResultFile + "\x1A" + Garbage(4096, 4)},
      {"LF inside lines", kSignature + kHead + "Score C: 3\n4 Punkte\n\r\n" + kEnd},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    dir.Write("x.frb", row.content);
    ExpectOneGoodFile(dir, RunIn(dir), "VUDIZUVO.000");
  }
}

TEST(ErgexpHostile, HundredThousandSections) {
  const std::string content = kSignature + kHead + Sections(100000) + kEnd;
  for (bool ldt : {false, true}) {
    SCOPED_TRACE(ldt ? "LDT" : "GDT");
    ScratchDir dir;
    dir.Write("x.frb", content);
    Outcome o = RunIn(dir, std::string("destdir=out/\r\n") + (ldt ? "synthesizeldt=1\r\n" : ""));
    std::vector<hostile::Record> records;
    ExpectOneGoodFile(dir, o, ldt ? "VUDIZ000.LDT" : "VUDIZUVO.000", ldt, &records);
    ASSERT_FALSE(records.empty());
    const hostile::Record& data = records[ldt ? 2 : 0];
    size_t results = 0;
    for (const hostile::FieldLine& line : data.lines) results += line.id == "8420";
    EXPECT_EQ(results, 100001u);  // Score A and one per section
    EXPECT_GE(data.Field("8100").size(), 7u);
  }
}

// Every byte value at every position of a 12-byte additional-text line: each line comes out as
// one 8490 field, recoded to code page 437 with control characters as 254. CR splits the line
// in two; byte 26 ends the file (see the format failures).
TEST(ErgexpHostile, EveryByteInEveryPositionOfAField) {
  const std::string base = "Bemerkung:xy";
  std::string lines;
  std::vector<std::string> want;
  auto expected = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      unsigned char b = static_cast<unsigned char>(c);
      b = recode_anchors::AnsiToCp437(b);
      if (b < 32) b = 254;
      out += static_cast<char>(b);
    }
    return out;
  };
  for (int value = 0; value < 256; ++value) {
    if (value == 26) continue;
    for (size_t pos = 0; pos < base.size(); ++pos) {
      std::string line = base;
      line[pos] = static_cast<char>(value);
      lines += line + "\r\n";
      if (value == 13) {
        if (pos > 0) want.push_back(expected(line.substr(0, pos)));
        // A CR at the end of the line leaves an empty line behind it, which is skipped.
        if (pos + 1 < line.size()) want.push_back(expected(line.substr(pos + 1)));
      } else {
        want.push_back(expected(line));
      }
    }
  }
  ScratchDir dir;
  dir.Write("x.frb", kSignature + kHead + "[Q1 additional text information]\r\n" + lines + kEnd);
  std::vector<hostile::Record> records;
  Outcome o = RunIn(dir);
  ExpectOneGoodFile(dir, o, "VUDIZUVO.000", false, &records);
  ASSERT_EQ(records.size(), 1u);
  std::vector<std::string> got;
  for (const hostile::FieldLine& line : records[0].lines) {
    if (line.id == "8490") got.push_back(line.content);
  }
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i], want[i]) << "line " << i;
  }
}

TEST(ErgexpHostile, DirectoriesWhereFilesAreExpected) {
  {
    SCOPED_TRACE("the result file is a directory");
    ScratchDir dir;
    fs::create_directories(dir / "x.frb");
    ExpectFailure(RunIn(dir), 5,
                  "Fehler 5 beim \xD6"
                  "ffnen der Datei x.frb.");
    EXPECT_TRUE(fs::is_directory(dir / "x.frb"));
  }
  {
    SCOPED_TRACE("the configuration file is a directory");
    ScratchDir dir;
    dir.Write("x.frb", kResultFile);
    fs::create_directories(dir / "ergexp.ini");
    ExpectFailure(RunIn(dir), 5, "Fehler 5 beim Lesen der Konfigurationsdatei ergexp.ini.");
  }
  {
    SCOPED_TRACE("the first output name is a directory");
    ScratchDir dir;
    dir.Write("x.frb", kResultFile);
    fs::create_directories(dir / "out/VUDIZUVO.000");
    Outcome o = RunIn(dir);
    ExpectOneGoodFile(dir, o, "VUDIZUVO.001");
    EXPECT_TRUE(fs::is_directory(dir / "out/VUDIZUVO.000"));
  }
  {
    SCOPED_TRACE("temp is a file");
    ScratchDir dir;
    dir.Write("x.frb", kResultFile);
    dir.Write("temp", "not a directory");
    Outcome o = RunIn(dir);
    ExpectFailure(o, 3,
                  "Fehler 3 beim \xD6"
                  "ffnen der Datei " +
                      ProgramSidePath(fs::canonical(dir.path()).string() + "/temp/00000000.tmp") +
                      ".");
    EXPECT_EQ(dir.Read("temp"), "not a directory");
  }
}

// Only regular files are read: a FIFO (which would block or read as empty), a device or a
// link to one under the name of the result or configuration file fails as a directory does.
TEST(ErgexpHostile, FifosAndDevicesWhereFilesAreExpected) {
  if (WindowsPrograms()) GTEST_SKIP() << "POSIX FIFOs and devices; tests/win32 has NUL and pipes";
  struct Row {
    const char* name;
    const char* file;
    bool fifo;  // else a link to /dev/zero
    std::string message;
  } rows[] = {
      {"the result file is a FIFO", "x.frb", true,
       "Fehler 5 beim \xD6"
       "ffnen der Datei x.frb."},
      {"the result file is a device", "x.frb", false,
       "Fehler 5 beim \xD6"
       "ffnen der Datei x.frb."},
      {"the configuration file is a FIFO", "ergexp.ini", true,
       "Fehler 5 beim Lesen der Konfigurationsdatei ergexp.ini."},
      {"the configuration file is a device", "ergexp.ini", false,
       "Fehler 5 beim Lesen der Konfigurationsdatei ergexp.ini."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    if (std::string(row.file) != "x.frb") dir.Write("x.frb", kResultFile);
    if (row.fifo) {
      ASSERT_EQ(mkfifo((dir / row.file).c_str(), 0600), 0);
    } else {
      fs::create_symlink("/dev/zero", dir / row.file);
    }
    ExpectFailure(RunIn(dir, "destdir=out/\r\n", 20), 5, row.message);
  }
  {
    SCOPED_TRACE("a FIFO at the next output number counts as taken");
    ScratchDir dir;
    dir.Write("x.frb", kResultFile);
    dir.Write("ergexp.ini", "destdir=out/\r\n");
    fs::create_directories(dir / "out");
    ASSERT_EQ(mkfifo((dir / "out/VUDIZUVO.000").c_str(), 0600), 0);
    // Not through RunIn, which reads every file in destdir before the run.
    RunResult r = RunProgram(ERGEXP_BINARY, {"x.frb"}, dir.path(), "", 20);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(dir.List("out"), (std::vector<std::string>{"VUDIZUVO.000", "VUDIZUVO.001"}));
    EXPECT_EQ(CheckXdtFile(dir.Read("out/VUDIZUVO.001"), false, nullptr), "");
    EXPECT_TRUE(fs::is_fifo(dir / "out/VUDIZUVO.000"));
  }
}

// A link planted at the next temporary or output name is never followed, never overwritten.
TEST(ErgexpHostile, SymbolicLinksAtTheNextNames) {
  struct Row {
    const char* name;
    const char* link;    // where the link is planted
    bool victim_exists;  // whether the link points to an existing file
    const char* output;  // the output file the run must write
  } rows[] = {
      {"at the temporary name", "temp/00000000.tmp", true, "VUDIZUVO.000"},
      {"dangling at the temporary name", "temp/00000000.tmp", false, "VUDIZUVO.000"},
      {"at the pending output name", "out/~00000000.tmp", true, "VUDIZUVO.000"},
      {"dangling at the pending output name", "out/~00000000.tmp", false, "VUDIZUVO.000"},
      {"at the first output name", "out/VUDIZUVO.000", true, "VUDIZUVO.001"},
      {"dangling at the first output name", "out/VUDIZUVO.000", false, "VUDIZUVO.001"},
  };
  for (const Row& row : rows) {
    // Wine shows a link of this machine to an existing file as that file, and a dangling link
    // not at all, though it still holds the name: a Windows program cannot see it.
    if (WindowsPrograms() && !row.victim_exists) continue;
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    ScratchDir elsewhere;
    const std::string victim = elsewhere / "victim";
    if (row.victim_exists) elsewhere.Write("victim", "precious");
    dir.Write("x.frb", kResultFile);
    dir.Write("ergexp.ini", "destdir=out/\r\n");
    fs::create_directories(dir / "temp");
    fs::create_directories(dir / "out");
    fs::create_symlink(victim, dir / row.link);

    RunResult r = RunProgram(ERGEXP_BINARY, {"x.frb"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    if (row.victim_exists) {
      EXPECT_EQ(elsewhere.Read("victim"), "precious");
    } else {
      EXPECT_FALSE(elsewhere.Exists("victim")) << "the link was followed";
    }
    EXPECT_TRUE(fs::is_symlink(dir / row.link));
    EXPECT_EQ(fs::read_symlink(dir / row.link), victim);
    EXPECT_EQ(CheckXdtFile(dir.Read(std::string("out/") + row.output), false, nullptr), "");
    for (const std::string& name : dir.List("out")) {
      if (std::string("out/") + name == row.link) continue;
      EXPECT_EQ(name, row.output) << "left in destdir";
    }
  }
}

}  // namespace

namespace {

namespace path_lengths {

// "Fehler 3, Pfad länger als 255 Zeichen: " and the first 39 and last 40 bytes of `path`, as
// the message shows a path longer than 80 bytes.
std::string TooLong(const std::string& path) {
  return "Fehler 3, Pfad l\xE4nger als 255 Zeichen: " + path.substr(0, 39) + "\x85" +
         path.substr(path.size() - 40);
}

// A relative directory of exactly `size` bytes, ending in "/": "d" and "/" between parts of
// at most 100 bytes.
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
// file is touched: the path's start and end shown, no output, no pending file, no log. The
// longest name in destdir is the pending "~00000000.tmp" (13 bytes), so 242 is the longest
// destdir that fits.
TEST(ErgexpHostile, NamesThatDoNotFitAreRefusedWhole) {
  using path_lengths::DirectoryOf;
  using path_lengths::TooLong;
  const std::string fits = DirectoryOf(242);
  const std::string one_more = DirectoryOf(243);
  const std::string big(100 * 1024, 'B');
  struct Row {
    std::string name;
    std::string ini;
    std::string make;      // a directory to make first; empty: none
    std::string variable;  // BIG's value for the run; empty: unset
    int code;
    std::string message;  // empty: a good output in `make`
  } rows[] = {
      {"the longest destdir that fits", "destdir=" + fits + "\r\n", fits, "", 0, ""},
      {"one more", "destdir=" + one_more + "\r\n", one_more, "", 3,
       TooLong(one_more + "~00000000.tmp")},
      {"a missing folder of that length", "destdir=" + one_more + "\r\n", "", "", 3,
       TooLong(one_more + "~00000000.tmp")},
      {"a variable that makes it too long", "destdir=" + fits.substr(0, 200) + "%BIG%/\r\n", fits,
       std::string(42, 'v'), 3,
       TooLong(fits.substr(0, 200) + std::string(42, 'v') + "/~00000000.tmp")},
      {"a variable of 100 KB", "destdir=out/%BIG%/\r\n", "out", big, 3,
       TooLong("out/" + std::string(255, 'B') + "\x85/")},  // the variable holds 255 bytes
      // A line longer than 255 bytes would cut its value: the value is refused whole.
      {"a destdir line of 259 bytes", "destdir=" + DirectoryOf(251) + "\r\n", DirectoryOf(251), "",
       3, TooLong(DirectoryOf(251))},
      {"a logfile line of 258 bytes", "destdir=out/\r\nlogfile=" + std::string(250, 'l') + "\r\n",
       "out", "", 3, TooLong(std::string(250, 'l'))},
      // A line holds at most 255 bytes, key included: the long name comes from a variable.
      {"the log's .1 one too long", "destdir=out/\r\nlogfile=%BIG%\r\n", "out",
       std::string(254, 'l'), 3, TooLong(std::string(254, 'l') + ".1")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    dir.Write("x.frb", kResultFile);
    dir.Write("ergexp.ini", row.ini);
    if (!row.make.empty()) fs::create_directories(dir / row.make);
    if (row.variable.empty()) {
      unsetenv("BIG");
    } else {
      setenv("BIG", row.variable.c_str(), 1);
    }
    RunResult r = RunProgram(ERGEXP_BINARY, {"x.frb"}, dir.path());
    unsetenv("BIG");
    EXPECT_EQ(r.exit_code, row.code) << r.output;
    // Whatever was made is empty afterwards but for a good output; no log anywhere.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), dir.path()));
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected = {"ergexp.ini", "x.frb"};
    if (row.message.empty()) {
      expected.push_back(row.make + "VUDIZUVO.000");
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(files, expected);
      EXPECT_EQ(CheckXdtFile(dir.Read(row.make + "VUDIZUVO.000"), false, nullptr), "");
      continue;
    }
    EXPECT_EQ(files, expected) << r.output;
    EXPECT_NE(r.output.find(Utf8(row.message)), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\nProgramm abgebrochen.\n"), std::string::npos) << r.output;
  }
}

// The start directory holds temp/ and the work folder in it ("temp/00000000.und", 18 bytes
// behind it): one that leaves no room for them is refused before anything is made.
TEST(ErgexpHostile, AStartDirectoryWithoutRoomForTheWorkFolderIsRefused) {
  for (size_t over : {0, 1}) {
    SCOPED_TRACE(over == 0 ? "the longest that fits" : "one more");
    ScratchDir dir;
    const std::string base = fs::canonical(dir.path()).string();
    const size_t side = ProgramSidePath(base).size();  // as the program names it
    ASSERT_LT(side + 20, 237u);
    const std::string nested =
        path_lengths::DirectoryOf(255 - 18 - side + over).substr(0, 255 - 18 - side + over - 1);
    const std::string start = base + "/" + nested;
    fs::create_directories(start);
    dir.Write(nested + "/x.frb", kResultFile);
    dir.Write(nested + "/ergexp.ini", "destdir=out/\r\n");
    fs::create_directories(start + "/out");
    RunResult r = RunProgram(ERGEXP_BINARY, {"x.frb"}, start);
    if (over == 0) {
      EXPECT_EQ(r.exit_code, 0) << r.output;
      EXPECT_TRUE(fs::is_directory(start + "/temp/00000000.und"));
      EXPECT_TRUE(fs::exists(start + "/out/VUDIZUVO.000"));
      continue;
    }
    EXPECT_EQ(r.exit_code, 3) << r.output;
    const std::string separator = WindowsPrograms() ? "\\" : "/";
    EXPECT_NE(r.output.find(Utf8(path_lengths::TooLong(ProgramSidePath(start) + separator + "temp" +
                                                       separator + "00000000.und"))),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(start + "/temp"));
    EXPECT_TRUE(fs::is_empty(start + "/out"));
  }
}

// ergexp /check predicts the refusal with the same code and message, and writes nothing.
TEST(ErgexpHostile, TheCheckPredictsTheRefusalOfANameTooLong) {
  const std::string one_more = path_lengths::DirectoryOf(243);
  ScratchDir dir;
  dir.Write("x.frb", kResultFile);
  dir.Write("ergexp.ini", "destdir=" + one_more + "\r\n");
  fs::create_directories(dir / one_more);
  RunResult r = RunProgram(ERGEXP_BINARY, {"/check", "x.frb"}, dir.path());
  EXPECT_EQ(r.exit_code, 3) << r.output;
  EXPECT_NE(r.output.find(Utf8(path_lengths::TooLong(one_more + "~00000000.tmp"))),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(fs::is_empty(dir / one_more));
  EXPECT_FALSE(fs::exists(dir / "temp"));
}

}  // namespace
