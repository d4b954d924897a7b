// The output number search against trying every number from 999 down, on the POSIX file
// system in a scratch directory and on the fake: for every destdir of the table both give the
// number written down by hand.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ergexp/output_naming.h"
#include "platform/fake/fake_platform.h"
#include "platform/posix/posix_platform.h"
#include "tests/ergexp/every_number.h"

namespace {

// Runs the search for the highest used output number over two interchangeable file systems.
// PosixBackend and FakeBackend offer the same members, so the typed tests build the same destdir
// on either one through TypeParam. For each row the settings come first, then the files,
// directories and names that do not open; HighestOutputNumber and the plain EveryNumber then both
// have to give the row's number, or -1 where no output exists. Each row gets a new backend, and
// the POSIX one removes its scratch directory when it is destroyed.
class PosixBackend {
 public:
  PosixBackend() : fs_(NewPosixFileSystem()) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal. If it fails, base_ stays empty, which the table test checks before it
    // goes on.
    char name[] = "/tmp/output-number-XXXXXX";
    if (mkdtemp(name) != nullptr) base_ = name;
  }
  ~PosixBackend() {
    std::error_code ignored;
    // The overload with an error code does not report failures by throwing, which a destructor
    // must not do.
    if (!base_.empty()) std::filesystem::remove_all(base_, ignored);
  }
  FileSystem& fs() { return *fs_; }
  const std::string& base() const { return base_; }
  // The stream is a temporary, so the file is written and closed by the end of the statement,
  // before any search opens it.
  void AddFile(const std::string& path) { std::ofstream(path, std::ios::binary) << "alt"; }
  void AddDirectory(const std::string& path) { std::filesystem::create_directories(path); }
  // A name that is listed but does not open: a link to nothing.
  void AddUnopenable(const std::string& path) {
    std::filesystem::create_symlink(path + ".missing", path);
  }
  // The destdir cannot be listed (but its files still open): only the fake can do that.
  bool FailListing(const std::string&) { return false; }

 private:
  std::string base_;
  std::unique_ptr<FileSystem> fs_;
};

class FakeBackend {
 public:
  FakeBackend() { fs_.AddDirectory(base_); }
  FileSystem& fs() { return fs_; }
  const std::string& base() const { return base_; }
  void AddFile(const std::string& path) { fs_.AddFile(path, "alt"); }
  void AddDirectory(const std::string& path) { fs_.AddDirectory(path); }
  void AddUnopenable(const std::string& path) {
    // The file has to exist so that the listing finds it; the failure is then set for opening this
    // one path.
    fs_.AddFile(path, "alt");
    fs_.FailPath(FakeOp::kOpen, path, 5);
  }
  bool FailListing(const std::string& pattern) {
    fs_.FailPath(FakeOp::kFind, pattern, 5);
    return true;
  }

 private:
  std::string base_ = "/scratch/area";
  FakeFileSystem fs_;
};

// Describes a destdir and the number expected from it; -1 means that no earlier output counts.
struct Row {
  const char* name;
  bool ldt;
  const char* outfilename;  // nullptr: the default
  std::vector<std::string> files;
  std::vector<std::string> directories;
  std::vector<std::string> unopenable;
  bool listing_fails;  // rows only the fake can build are skipped elsewhere
  int expected;
};

// What counts is the highest number that can be opened as a file, not the first free one: 000, 001
// and 005 give 5. Directories, names that do not open, and suffixes of other than three digits are
// passed over. The LDT rows carry the number before the extension. In the wildcard row "V?" also
// lists VX.003, but only V?.001 is this series, so the answer is 1. Where the listing fails, the
// search still has to find 4.
const Row kRows[] = {
    {"empty destdir", false, nullptr, {}, {}, {}, false, -1},
    {"one earlier output", false, nullptr, {"VUDIZUVO.000"}, {}, {}, false, 0},
    {"gaps", false, nullptr, {"VUDIZUVO.000", "VUDIZUVO.001", "VUDIZUVO.005"}, {}, {}, false, 5},
    {"999 alone", false, nullptr, {"VUDIZUVO.999"}, {}, {}, false, 999},
    {"999 and 000", false, nullptr, {"VUDIZUVO.000", "VUDIZUVO.999"}, {}, {}, false, 999},
    {"a directory under the highest name",
     false,
     nullptr,
     {"VUDIZUVO.003"},
     {"VUDIZUVO.005"},
     {},
     false,
     3},
    {"only a directory", false, nullptr, {}, {"VUDIZUVO.005"}, {}, false, -1},
    {"a name that does not open", false, nullptr, {"VUDIZUVO.002"}, {}, {"VUDIZUVO.006"}, false, 2},
    {"case variants are other names",
     false,
     nullptr,
     {"vudizuvo.007", "VUDIZUVo.008", "VUDIZUVO.002"},
     {},
     {},
     false,
     2},
    {"names of the pattern without a number",
     false,
     nullptr,
     {"VUDIZUVO.abc", "VUDIZUVO.12a", "VUDIZUVO.0051", "VUDIZUVO.05", "VUDIZUVO.001"},
     {},
     {},
     false,
     1},
    {"other base names",
     false,
     nullptr,
     {"VUDIZUVA.004", "XVUDIZUVO.009", "VUDIZUV.003"},
     {},
     {},
     false,
     -1},
    {"LDT series",
     true,
     nullptr,
     {"VUDIZ041.LDT", "VUDIZUVO.900", "VUDIZ0412.LDT"},
     {},
     {},
     false,
     41},
    {"LDT case variants",
     true,
     nullptr,
     {"vudiz050.ldt", "VUDIZ050.ldt", "VUDIZ007.LDT"},
     {},
     {},
     false,
     7},
    {"LDT ignores the GDT series", true, nullptr, {"VUDIZUVO.005"}, {}, {}, false, -1},
    {"LDT short base name",
     true,
     "AB",
     {"AB012.LDT", "AB0013.LDT", "ABC014.LDT"},
     {},
     {},
     false,
     12},
    {"LDT 999 under a directory",
     true,
     nullptr,
     {"VUDIZ998.LDT"},
     {"VUDIZ999.LDT"},
     {},
     false,
     998},
    {"a wildcard in the base name", false, "V?", {"VX.003", "V?.001"}, {}, {}, false, 1},
    {"a listing that fails", false, nullptr, {"VUDIZUVO.004"}, {}, {}, true, 4},
};

template <typename Backend>
class OutputNumberSearchTest : public testing::Test {};

using Backends = testing::Types<PosixBackend, FakeBackend>;
// gtest needs this before the first TYPED_TEST; it makes each of them run once per backend.
TYPED_TEST_SUITE(OutputNumberSearchTest, Backends);

TYPED_TEST(OutputNumberSearchTest, SameAnswerAsTryingEveryNumber) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    TypeParam backend;
    ASSERT_FALSE(backend.base().empty());
    // The number search puts the file name directly behind destdir, so the closing slash belongs
    // to it.
    const std::string dir = backend.base() + "/out/";
    backend.AddDirectory(dir);
    ErgexpSettings settings;
    settings.synthesizeldt = row.ldt;
    if (row.outfilename != nullptr) settings.outfilename = row.outfilename;
    settings.destdir = ShortString(dir);
    // The listing pattern is derived from the settings, so this has to come after they are filled
    // in. FailListing is called only for rows that ask for it, and its false on the POSIX backend
    // skips the row.
    if (row.listing_fails &&
        !backend.FailListing(dir + std::string(OutFileNamePattern(settings).view()))) {
      continue;
    }
    for (const std::string& name : row.files) backend.AddFile(dir + name);
    for (const std::string& name : row.directories) backend.AddDirectory(dir + name);
    for (const std::string& name : row.unopenable) backend.AddUnopenable(dir + name);

    // Both are held against the number from the table, since comparing them only with each other
    // would miss a mistake they share.
    EXPECT_EQ(HighestOutputNumber(backend.fs(), settings, nullptr), row.expected);
    EXPECT_EQ(EveryNumber(backend.fs(), settings), row.expected);
  }
}

TYPED_TEST(OutputNumberSearchTest, PathsCutAt255Characters) {
  // destdir and the base name fill the 255 characters, so every number's path is cut to the
  // same name without its suffix; where that name exists, every number opens.
  TypeParam backend;
  std::string dir = backend.base() + "/";
  // Fills destdir up to 247 characters whatever the length of the base: 14 characters with the
  // slash take 232 letters and one more slash. The 8 of VUDIZUVO then make 255.
  dir += std::string(255 - 8 - dir.size() - 1, 'd') + "/";
  ASSERT_EQ(dir.size(), 247u);
  backend.AddDirectory(dir);
  backend.AddFile(dir + "VUDIZUVO");
  ErgexpSettings settings;
  settings.destdir = ShortString(dir);
  // The suffix .999 falls off the cut path, so the very first number tried already opens the file.
  EXPECT_EQ(HighestOutputNumber(backend.fs(), settings, nullptr), 999);
  EXPECT_EQ(EveryNumber(backend.fs(), settings), 999);
}

TYPED_TEST(OutputNumberSearchTest, MissingDestdir) {
  TypeParam backend;
  ErgexpSettings settings;
  // This directory is never created; the search has to answer as for an empty one.
  settings.destdir = ShortString(backend.base() + "/fehlt/");
  EXPECT_EQ(HighestOutputNumber(backend.fs(), settings, nullptr), -1);
}

}  // namespace
