// One set of tests for every FileSystem, instantiated by each side for its backends (the POSIX
// one, its hard-link variant and the fake in tests/platform/, the Win32 one in tests/win32/), so
// that the fake answers as the real ones do.
//
// A backend provides: fs(); base(), a scratch directory; Path(name), a name below it with
// "/" between its parts, written as the backend writes paths; AddFile (an existing file is
// rewritten in place), AddDirectory, Remove, Rename, Exists, Content and SetModifiedSecondsAgo
// for full paths, past the file system under test;
// kNamesIgnoreCase; kName, the name in the tests' names; Self(), the owner that this test
// process's siblings name (replace_sibling.h), LiveProcess() and GoneProcess(), numbers of a
// process on this computer that runs and of one that has ended.
#ifndef TESTS_PLATFORM_FILE_SYSTEM_CONTRACT_H_
#define TESTS_PLATFORM_FILE_SYSTEM_CONTRACT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/replace_sibling.h"

// Everything `file` still holds, read a few bytes at a time.
inline std::string ReadAll(File& file) {
  std::string content;
  // Smaller than the test content on purpose, so that reading needs several calls: 10 bytes come
  // as 7, then 3, then 0 from a reader that fills the buffer. A read error ends the loop just as
  // the end of the file does, so callers have to compare the content.
  char buffer[7];
  size_t got = 0;
  while (file.Read(buffer, sizeof buffer, &got) == 0 && got > 0) content.append(buffer, got);
  return content;
}

// A real disk's files as the tests set them up and look at them, past the file system under
// test.
class DiskFiles {
 public:
  void AddFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  void AddDirectory(const std::string& path) { std::filesystem::create_directories(path); }
  void Remove(const std::string& path) { std::filesystem::remove(path); }
  void Rename(const std::string& from, const std::string& to) { std::filesystem::rename(from, to); }
  void SetModifiedSecondsAgo(const std::string& path, int64_t seconds) {
    namespace fs = std::filesystem;
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
  }
  // "<missing>" when it cannot be read.
  std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
};

// The backend's kName in the tests' names.
struct BackendName {
  // Passed as the name generator when the suite is instantiated; googletest would otherwise name
  // the backends by their index, which is the unused int.
  template <typename T>
  static std::string GetName(int) {
    return T::kName;
  }
};

// An expected answer of FindFirst. Name and attributes count only when `result` is 0; in the
// tables here files have the attributes 0x20 and directories 0x10.
struct FindFirstRow {
  const char* pattern;
  int result;
  const char* name;
  int attributes;
};

// FindFirst of each row's pattern, made a path by `path_of`: the result, and for a find the
// name, the attributes, the size of VIREDUZE.007 (5 bytes) and a date after 1980.
template <typename PathOf>
void ExpectFindFirst(FileSystem& fs, PathOf path_of, const std::vector<FindFirstRow>& rows) {
  for (const FindFirstRow& row : rows) {
    SCOPED_TRACE(row.pattern);
    DirEntry entry;
    // A failed ASSERT leaves only this helper, not the test that called it, and the remaining rows
    // are not run.
    ASSERT_EQ(fs.FindFirst(path_of(row.pattern), &entry), row.result);
    if (row.result != 0) continue;
    EXPECT_EQ(entry.name, row.name);
    EXPECT_EQ(entry.attributes, row.attributes);
    if (entry.name == "VIREDUZE.007") {
      EXPECT_EQ(entry.size, 5);
    }
    // Some date after 1980 in DOS packed form: month 1..12, day 1..31.
    uint32_t date = entry.packed_time >> 16;
    // The low five bits hold the day, the next four the month, the upper seven the years since
    // 1980. For 15 March 2024 that is 44 * 512 + 3 * 32 + 15 = 22639, and shifting by 5 and
    // masking with 15 gives 3. The day needs no upper check, since its mask ends at 31.
    EXPECT_GE((date >> 5) & 15, 1u);
    EXPECT_LE((date >> 5) & 15, 12u);
    EXPECT_GE(date & 31, 1u);
  }
}

// Googletest builds a new fixture for each test, and with it a new `backend_`. The tests reach the
// members through this->, because the base class depends on the type parameter and plain names
// would not be looked up in it.
template <typename Backend>
class FileSystemContractTest : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works with paths built
  // on an empty scratch directory.
  void SetUp() override { ASSERT_FALSE(backend_.base().empty()); }
  FileSystem& fs() { return backend_.fs(); }
  std::string Path(const std::string& name) { return backend_.Path(name); }
  Backend backend_;
};

// The tests are only patterns until a source file instantiates them with its backend types, which
// is why they can be in a header.
TYPED_TEST_SUITE_P(FileSystemContractTest);

TYPED_TEST_P(FileSystemContractTest, OpenForReading) {
  std::unique_ptr<File> file;
  EXPECT_EQ(this->fs().OpenForReading(this->Path("none.txt"), &file), 2);
  EXPECT_EQ(this->fs().OpenForReading(this->Path("nodir/none.txt"), &file), 3);
  this->backend_.AddFile(this->Path("plain"), "x");
  EXPECT_EQ(this->fs().OpenForReading(this->Path("plain/below"), &file), 3);
  this->backend_.AddDirectory(this->Path("sub"));
  EXPECT_EQ(this->fs().OpenForReading(this->Path("sub"), &file), 5);
  EXPECT_EQ(file, nullptr);

  std::string bytes("a\r\nb\0\xFC\032end", 10);
  this->backend_.AddFile(this->Path("in.frb"), bytes);
  ASSERT_EQ(this->fs().OpenForReading(this->Path("in.frb"), &file), 0);
  EXPECT_EQ(ReadAll(*file), bytes);
  size_t got = 99;
  char c;
  EXPECT_EQ(file->Read(&c, 1, &got), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(file->Read(&c, 1, &got), 103);
  EXPECT_EQ(file->Write("x", 1), 103);
  EXPECT_EQ(file->Close(), 103);
}

TYPED_TEST_P(FileSystemContractTest, CreateWritesBytesAndEmpties) {
  std::unique_ptr<File> file;
  // Longer than the 6 bytes written below, so a Create that failed to empty the file would leave a
  // tail that shows in the comparison.
  this->backend_.AddFile(this->Path("out.gdt"), "old content that is longer");
  ASSERT_EQ(this->fs().Create(this->Path("out.gdt"), &file), 0);
  EXPECT_EQ(file->Write("ab\r\n", 4), 0);
  EXPECT_EQ(file->Write("c\n", 2), 0);  // no line-end translation
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(file->Write("x", 1), 103);
  EXPECT_EQ(this->backend_.Content(this->Path("out.gdt")), "ab\r\nc\n");
  EXPECT_EQ(this->fs().Create(this->Path("nodir/out.gdt"), &file), 3);
  this->backend_.AddDirectory(this->Path("sub"));
  EXPECT_EQ(this->fs().Create(this->Path("sub"), &file), 5);
}

TYPED_TEST_P(FileSystemContractTest, CreateNewNeverReplaces) {
  std::unique_ptr<File> file;
  this->backend_.AddFile(this->Path("taken.pid"), "keep");
  // An existing name gives 5, whether it is a file or a directory, and the content must stay as it
  // was; this is where CreateNew differs from Create.
  EXPECT_EQ(this->fs().CreateNew(this->Path("taken.pid"), &file), 5);
  EXPECT_EQ(this->backend_.Content(this->Path("taken.pid")), "keep");
  this->backend_.AddDirectory(this->Path("sub"));
  EXPECT_EQ(this->fs().CreateNew(this->Path("sub"), &file), 5);
  EXPECT_EQ(this->fs().CreateNew(this->Path("nodir/x"), &file), 3);
  ASSERT_EQ(this->fs().CreateNew(this->Path("fresh.pid"), &file), 0);
  EXPECT_EQ(file->Write("new", 3), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(this->backend_.Content(this->Path("fresh.pid")), "new");
}

TYPED_TEST_P(FileSystemContractTest, RenameNoReplace) {
  this->backend_.AddFile(this->Path("a.tmp"), "A");
  this->backend_.AddFile(this->Path("b.gdt"), "B");
  // The target name is taken, so neither file may change. This is the difference from POSIX
  // rename, which would replace b.gdt without a word.
  EXPECT_EQ(this->fs().RenameNoReplace(this->Path("a.tmp"), this->Path("b.gdt")), 5);
  EXPECT_EQ(this->backend_.Content(this->Path("a.tmp")), "A");
  EXPECT_EQ(this->backend_.Content(this->Path("b.gdt")), "B");
  EXPECT_EQ(this->fs().RenameNoReplace(this->Path("a.tmp"), this->Path("c.gdt")), 0);
  EXPECT_FALSE(this->backend_.Exists(this->Path("a.tmp")));
  EXPECT_EQ(this->backend_.Content(this->Path("c.gdt")), "A");
  // The rename above took a.tmp away, so now the source is missing and the result is 2. A missing
  // target directory gives 3 on the next line and leaves the source in place.
  EXPECT_EQ(this->fs().RenameNoReplace(this->Path("a.tmp"), this->Path("d.gdt")), 2);
  EXPECT_EQ(this->fs().RenameNoReplace(this->Path("c.gdt"), this->Path("nodir/d.gdt")), 3);
  EXPECT_EQ(this->backend_.Content(this->Path("c.gdt")), "A");
}

TYPED_TEST_P(FileSystemContractTest, RenameReplacing) {
  this->backend_.AddFile(this->Path("run.log"), "new");
  this->backend_.AddFile(this->Path("run.log.1"), "older");
  EXPECT_EQ(this->fs().RenameReplacing(this->Path("run.log"), this->Path("run.log.1")), 0);
  EXPECT_FALSE(this->backend_.Exists(this->Path("run.log")));
  EXPECT_EQ(this->backend_.Content(this->Path("run.log.1")), "new");
  EXPECT_EQ(this->fs().RenameReplacing(this->Path("run.log.1"), this->Path("moved.log")), 0);
  EXPECT_EQ(this->backend_.Content(this->Path("moved.log")), "new");
  EXPECT_EQ(this->fs().RenameReplacing(this->Path("run.log"), this->Path("x.log")), 2);
  EXPECT_EQ(this->fs().RenameReplacing(this->Path("moved.log"), this->Path("nodir/x.log")), 3);
  this->backend_.AddDirectory(this->Path("sub"));
  EXPECT_EQ(this->fs().RenameReplacing(this->Path("moved.log"), this->Path("sub")), 5);
  EXPECT_EQ(this->backend_.Content(this->Path("moved.log")), "new");
}

TYPED_TEST_P(FileSystemContractTest, AppendToFile) {
  int64_t end = -1;
  // A missing file is created; each append goes after what is there and tells where it ends.
  ASSERT_EQ(this->fs().AppendToFile(this->Path("run.log"), "first\r\n", &end), 0);
  EXPECT_EQ(end, 7);
  this->backend_.AddFile(this->Path("old.log"), "0123456789");
  ASSERT_EQ(this->fs().AppendToFile(this->Path("old.log"), "ab\r\n", &end), 0);
  EXPECT_EQ(end, 14);
  ASSERT_EQ(this->fs().AppendToFile(this->Path("run.log"), std::string("\0\xFC\n", 3), &end), 0);
  EXPECT_EQ(end, 10);
  EXPECT_EQ(this->backend_.Content(this->Path("old.log")), "0123456789ab\r\n");
  EXPECT_EQ(this->backend_.Content(this->Path("run.log")), std::string("first\r\n\0\xFC\n", 10));

  end = -1;
  EXPECT_EQ(this->fs().AppendToFile(this->Path("nodir/run.log"), "x", &end), 3);
  EXPECT_EQ(end, 0);
  this->backend_.AddDirectory(this->Path("sub"));
  EXPECT_EQ(this->fs().AppendToFile(this->Path("sub"), "x", &end), 5);
  EXPECT_EQ(end, 0);
}

// Follows the order for storing a file durably: write under a temporary name, sync, close, rename,
// then sync the directory. Sync does not end the writing, so more bytes and another Sync may
// follow, but after Close it gives 103.
TYPED_TEST_P(FileSystemContractTest, SyncAndSyncDirectory) {
  std::unique_ptr<File> file;
  ASSERT_EQ(this->fs().CreateNew(this->Path("~00000000.tmp"), &file), 0);
  EXPECT_EQ(file->Write("record", 6), 0);
  EXPECT_EQ(file->Sync(), 0);
  EXPECT_EQ(file->Write("\r\n", 2), 0);
  EXPECT_EQ(file->Sync(), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(file->Sync(), 103);
  ASSERT_EQ(this->fs().RenameNoReplace(this->Path("~00000000.tmp"), this->Path("X.000")), 0);
  EXPECT_EQ(this->fs().SyncDirectoryOf(this->Path("X.000")), 0);
  EXPECT_EQ(this->backend_.Content(this->Path("X.000")), "record\r\n");
}

// Writing back while the file grows is a hint only: what was written is what the file holds,
// across several starts of the writeback and writes that straddle them.
TYPED_TEST_P(FileSystemContractTest, SyncWhileWritingKeepsEveryByte) {
  std::string big;
  // Numbered lines make the content differ from place to place, so a lost, repeated or swapped
  // piece shows up in the comparison.
  for (int i = 0; big.size() < 3 * 1024 * 1024 + 17; ++i) big += std::to_string(i) + "\r\n";
  std::unique_ptr<File> file;
  ASSERT_EQ(this->fs().CreateNew(this->Path("~00000000.tmp"), &file), 0);
  file->SyncWhileWriting();
  // The step is odd and so does not line up with block sizes. Just over 3145745 bytes make 11
  // writes: ten of 300007 and a last one of about 145675.
  for (size_t at = 0; at < big.size(); at += 300007) {
    // The type is named because 300007 is an int and big.size() - at a size_t, from which std::min
    // could not deduce one type.
    size_t n = std::min<size_t>(300007, big.size() - at);
    ASSERT_EQ(file->Write(big.data() + at, n), 0);
  }
  EXPECT_EQ(file->Sync(), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(this->backend_.Content(this->Path("~00000000.tmp")), big);
}

TYPED_TEST_P(FileSystemContractTest, MakeDirectoryAndDelete) {
  EXPECT_EQ(this->fs().MakeDirectory(this->Path("temp")), 0);
  EXPECT_EQ(this->fs().MakeDirectory(this->Path("temp")), 5);
  EXPECT_EQ(this->fs().MakeDirectory(this->Path("nodir/temp")), 3);
  this->backend_.AddFile(this->Path("file"), "x");
  EXPECT_EQ(this->fs().MakeDirectory(this->Path("file")), 5);
  // Works only because temp exists by now; MakeDirectory creates one level and gives 3 when the
  // parent is missing.
  EXPECT_EQ(this->fs().MakeDirectory(this->Path("temp/00000000.und")), 0);
  DirEntry entry;
  ASSERT_EQ(this->fs().FindFirst(this->Path("temp/00000000.und"), &entry), 0);
  EXPECT_EQ(entry.attributes, 0x10);

  EXPECT_EQ(this->fs().Delete(this->Path("file")), 0);
  EXPECT_FALSE(this->backend_.Exists(this->Path("file")));
  EXPECT_EQ(this->fs().Delete(this->Path("file")), 2);
  EXPECT_EQ(this->fs().Delete(this->Path("nodir/file")), 3);
  // Delete is for files: a directory gives 5, the same result as a name that is taken.
  EXPECT_EQ(this->fs().Delete(this->Path("temp")), 5);
}

// The files are chosen so that each pattern fits one entry at most, since a directory may list its
// entries in any order. A row that ignores letter case still expects the name as it is stored, not
// as the pattern spells it. No match in an existing directory is 2, a missing directory 3.
TYPED_TEST_P(FileSystemContractTest, FindFirst) {
  this->backend_.AddDirectory(this->Path("in"));
  this->backend_.AddFile(this->Path("in/VIREDUZE.007"), "12345");
  this->backend_.AddDirectory(this->Path("in/subdir"));
  this->backend_.AddDirectory(this->Path("empty"));
  ExpectFindFirst(
      this->fs(), [this](const std::string& name) { return this->Path(name); },
      {
          {"in/VIREDUZE.007", 0, "VIREDUZE.007", 0x20},
          {"in/VIREDUZE.*", 0, "VIREDUZE.007", 0x20},
          {"in/VIREDUZE.00?", 0, "VIREDUZE.007", 0x20},
          {"in/*.007", 0, "VIREDUZE.007", 0x20},
          {"in/VIREDUZE.000", 2, "", 0},
          {"in/VIREDUZE.0?", 2, "", 0},
          // Letter case counts as the backend's names do.
          {"in/vireduze.*", TypeParam::kNamesIgnoreCase ? 0 : 2, "VIREDUZE.007", 0x20},
          {"in/viREDUZE.007", TypeParam::kNamesIgnoreCase ? 0 : 2, "VIREDUZE.007", 0x20},
          {"in/sub*", 0, "subdir", 0x10},
          {"in/subdir", 0, "subdir", 0x10},
          {"empty/*", 2, "", 0},  // "." and ".." are no entries
          {"empty/x", 2, "", 0},
          {"nodir/*", 3, "", 0},
          {"nodir/x", 3, "", 0},
          {"in/VIREDUZE.007/*", 3, "", 0},
      });
}

TYPED_TEST_P(FileSystemContractTest, FindNames) {
  this->backend_.AddDirectory(this->Path("in"));
  this->backend_.AddFile(this->Path("in/VIREDUZE.007"), "12345");
  this->backend_.AddFile(this->Path("in/VIREDUZE.008"), "");
  // Has an ending of its own, so that it is a separate file even where names ignore case.
  this->backend_.AddFile(this->Path("in/vireduze.009"), "");
  this->backend_.AddDirectory(this->Path("in/VIREDUZE.sub"));
  this->backend_.AddDirectory(this->Path("empty"));
  struct Row {
    const char* pattern;
    int result;
    std::vector<std::string> names;  // sorted
  } rows[] = {
      {"in/VIREDUZE.*", 0,
       TypeParam::kNamesIgnoreCase
           ? std::vector<std::string>{"VIREDUZE.007", "VIREDUZE.008", "VIREDUZE.sub",
                                      "vireduze.009"}
           : std::vector<std::string>{"VIREDUZE.007", "VIREDUZE.008", "VIREDUZE.sub"}},
      {"in/VIREDUZE.00?", 0,
       TypeParam::kNamesIgnoreCase
           ? std::vector<std::string>{"VIREDUZE.007", "VIREDUZE.008", "vireduze.009"}
           : std::vector<std::string>{"VIREDUZE.007", "VIREDUZE.008"}},
      {"in/*", 0, {"VIREDUZE.007", "VIREDUZE.008", "VIREDUZE.sub", "vireduze.009"}},
      {"in/VIREDUZE.007", 0, {"VIREDUZE.007"}},
      {"in/VIREDUZE.000", 2, {}},
      {"in/VIREDUZE.0?", 2, {}},
      {"empty/*", 2, {}},
      {"nodir/*", 3, {}},
      {"nodir/x", 3, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    // New for each row, so names found for an earlier pattern cannot reach this comparison; after
    // a failed search it has to be empty.
    std::vector<std::string> names;
    EXPECT_EQ(this->fs().FindNames(this->Path(row.pattern), &names), row.result);
    // The order of the result is left open. Sorting compares bytes, which puts "VIREDUZE.sub"
    // before "vireduze.009", as the tables have it.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, row.names);
  }
}

TYPED_TEST_P(FileSystemContractTest, CopyRestToAppendsFromThePosition) {
  std::string big;
  // At least 600000 bytes, so that the copy is also tried on content far larger than the short
  // rows.
  for (int i = 0; big.size() < 600000; ++i) big += std::to_string(i) + "\r\n";
  struct Row {
    std::string content;
    size_t skipped;  // read before the copy
  } rows[] = {{"0123456789", 3}, {"0123456789", 0}, {"0123456789", 10}, {"", 0}, {big, 7}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.content.size());
    this->backend_.AddFile(this->Path("temp.tmp"), row.content);
    std::unique_ptr<File> source, target;
    ASSERT_EQ(this->fs().OpenForReading(this->Path("temp.tmp"), &source), 0);
    std::string skipped(row.skipped, '\0');
    size_t got = 0;
    // With nothing to skip there is no Read at all, so the copy also runs on a source that has not
    // been touched.
    if (row.skipped > 0) {
      ASSERT_EQ(source->Read(skipped.data(), row.skipped, &got), 0);
      ASSERT_EQ(got, row.skipped);
    }
    ASSERT_EQ(this->fs().Create(this->Path("out.gdt"), &target), 0);
    // Bytes before and after the copy show that it starts at the target's position and moves it
    // on. Skipping 3 of "0123456789" gives "AB3456789Z"; skipping all 10 gives "ABZ".
    ASSERT_EQ(target->Write("AB", 2), 0);
    EXPECT_EQ(source->CopyRestTo(*target), 0);
    EXPECT_EQ(target->Write("Z", 1), 0);
    char c;
    EXPECT_EQ(source->Read(&c, 1, &got), 0);
    EXPECT_EQ(got, 0u);  // the source is at its end
    EXPECT_EQ(target->Close(), 0);
    EXPECT_EQ(source->Close(), 0);
    EXPECT_EQ(this->backend_.Content(this->Path("out.gdt")),
              "AB" + row.content.substr(row.skipped) + "Z");
  }
}

TYPED_TEST_P(FileSystemContractTest, CopyRestToAClosedFile) {
  this->backend_.AddFile(this->Path("temp.tmp"), "abc");
  std::unique_ptr<File> source, target;
  ASSERT_EQ(this->fs().OpenForReading(this->Path("temp.tmp"), &source), 0);
  ASSERT_EQ(this->fs().Create(this->Path("out.gdt"), &target), 0);
  ASSERT_EQ(target->Close(), 0);
  // A closed target is an error even though the source is open and has 3 bytes left. With the
  // source closed as well, the result is the same 103.
  EXPECT_EQ(source->CopyRestTo(*target), 103);
  ASSERT_EQ(source->Close(), 0);
  EXPECT_EQ(source->CopyRestTo(*target), 103);
}

// The age of a file: a file just written is seconds old at most, one stamped two days back is
// two days old (give or take the seconds the test takes); a directory is no regular file.
TYPED_TEST_P(FileSystemContractTest, ModifiedSecondsAgo) {
  constexpr int64_t kTwoDays = 2 * 24 * 3600;
  std::unique_ptr<File> file;
  ASSERT_EQ(this->fs().CreateNew(this->Path("~00000000.tmp"), &file), 0);
  ASSERT_EQ(file->Write("6310", 4), 0);
  ASSERT_EQ(file->Close(), 0);
  this->backend_.AddFile(this->Path("00000000.tmp"), "old");
  this->backend_.SetModifiedSecondsAgo(this->Path("00000000.tmp"), kTwoDays);
  this->backend_.AddDirectory(this->Path("temp"));
  int64_t fresh = -1, old = -1, untouched = 12345;
  EXPECT_EQ(this->fs().ModifiedSecondsAgo(this->Path("~00000000.tmp"), &fresh), 0);
  EXPECT_GE(fresh, -5);
  EXPECT_LT(fresh, 600);
  EXPECT_EQ(this->fs().ModifiedSecondsAgo(this->Path("00000000.tmp"), &old), 0);
  EXPECT_GE(old, kTwoDays - 5);
  EXPECT_LT(old, kTwoDays + 600);
  EXPECT_EQ(this->fs().ModifiedSecondsAgo(this->Path("temp"), &untouched), 5);
  EXPECT_EQ(this->fs().ModifiedSecondsAgo(this->Path("missing.tmp"), &untouched), 2);
  EXPECT_EQ(this->fs().ModifiedSecondsAgo(this->Path("nodir/x.tmp"), &untouched), 3);
  EXPECT_EQ(untouched, 12345);
}

// The age of a directory: stamped two days back it is two days old, made just now it is fresh,
// and an entry made in it makes it fresh again; a file is no directory.
TYPED_TEST_P(FileSystemContractTest, DirectoryChangedSecondsAgo) {
  constexpr int64_t kTwoDays = 2 * 24 * 3600;
  this->backend_.AddDirectory(this->Path("temp/00000000.und"));
  this->backend_.SetModifiedSecondsAgo(this->Path("temp/00000000.und"), kTwoDays);
  this->backend_.AddDirectory(this->Path("temp/00000001.und"));
  this->backend_.SetModifiedSecondsAgo(this->Path("temp/00000001.und"), kTwoDays);
  ASSERT_EQ(this->fs().MakeDirectory(this->Path("temp/00000002.und")), 0);
  this->backend_.AddFile(this->Path("temp/00000000.tmp"), "x");
  int64_t old = -1, fresh = -1, touched = -1, untouched = 12345;
  EXPECT_EQ(this->fs().DirectoryChangedSecondsAgo(this->Path("temp/00000000.und"), &old), 0);
  EXPECT_GE(old, kTwoDays - 5);
  EXPECT_LT(old, kTwoDays + 600);
  EXPECT_EQ(this->fs().DirectoryChangedSecondsAgo(this->Path("temp/00000002.und"), &fresh), 0);
  EXPECT_GE(fresh, -5);
  EXPECT_LT(fresh, 600);
  std::unique_ptr<File> file;
  ASSERT_EQ(this->fs().CreateNew(this->Path("temp/00000001.und/x"), &file), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(this->fs().DirectoryChangedSecondsAgo(this->Path("temp/00000001.und"), &touched), 0);
  EXPECT_LT(touched, 600);
  EXPECT_EQ(this->fs().DirectoryChangedSecondsAgo(this->Path("temp/00000000.tmp"), &untouched), 5);
  EXPECT_EQ(this->fs().DirectoryChangedSecondsAgo(this->Path("temp/missing.und"), &untouched), 2);
  EXPECT_EQ(this->fs().DirectoryChangedSecondsAgo(this->Path("nodir/x.und"), &untouched), 3);
  EXPECT_EQ(untouched, 12345);
}

// Only an empty directory is removed; one that holds anything, and a file, stay.
TYPED_TEST_P(FileSystemContractTest, RemoveEmptyDirectory) {
  this->backend_.AddDirectory(this->Path("temp/00000000.und"));
  this->backend_.AddDirectory(this->Path("temp/00000001.und/inner"));
  this->backend_.AddDirectory(this->Path("temp/00000002.und"));
  this->backend_.AddFile(this->Path("temp/00000002.und/x"), "");
  this->backend_.AddFile(this->Path("temp/00000003.und"), "a file");
  EXPECT_EQ(this->fs().RemoveEmptyDirectory(this->Path("temp/00000000.und")), 0);
  EXPECT_FALSE(this->backend_.Exists(this->Path("temp/00000000.und")));
  EXPECT_EQ(this->fs().RemoveEmptyDirectory(this->Path("temp/00000001.und")), 5);
  EXPECT_TRUE(this->backend_.Exists(this->Path("temp/00000001.und/inner")));
  EXPECT_EQ(this->fs().RemoveEmptyDirectory(this->Path("temp/00000002.und")), 5);
  EXPECT_TRUE(this->backend_.Exists(this->Path("temp/00000002.und/x")));
  EXPECT_EQ(this->fs().RemoveEmptyDirectory(this->Path("temp/00000003.und")), 3);
  EXPECT_EQ(this->backend_.Content(this->Path("temp/00000003.und")), "a file");
  EXPECT_EQ(this->fs().RemoveEmptyDirectory(this->Path("temp/00000000.und")), 2);
  EXPECT_EQ(this->fs().RemoveEmptyDirectory(this->Path("nodir/x.und")), 3);
}

// The whole file gets the new content, through a sibling that is gone afterwards (one left
// by a killed run included); failures before the rename leave the file as it was.
TYPED_TEST_P(FileSystemContractTest, ReplaceContent) {
  ReplaceStep failed = ReplaceStep::kNone;
  const std::string own = "~x.pid." + this->backend_.Self().computer + "-" +
                          std::to_string(this->backend_.Self().process) + ".tmp";
  this->backend_.AddFile(this->Path("x.pid"), "old content that is longer\r\n");
  EXPECT_EQ(this->fs().ReplaceContent(this->Path("x.pid"), "new\r\n", &failed), 0);
  EXPECT_EQ(this->backend_.Content(this->Path("x.pid")), "new\r\n");
  EXPECT_FALSE(this->backend_.Exists(this->Path(own)));

  // Of an earlier process with this run's number: that one has ended.
  this->backend_.AddFile(this->Path(own), "left by a killed run");
  std::string big(300000, 'b');
  EXPECT_EQ(this->fs().ReplaceContent(this->Path("x.pid"), big, &failed), 0);
  EXPECT_EQ(this->backend_.Content(this->Path("x.pid")), big);
  EXPECT_FALSE(this->backend_.Exists(this->Path(own)));
  EXPECT_EQ(this->fs().ReplaceContent(this->Path("x.pid"), "", &failed), 0);
  EXPECT_EQ(this->backend_.Content(this->Path("x.pid")), "");

  EXPECT_EQ(this->fs().ReplaceContent(this->Path("fresh.pid"), "made", &failed), 0);
  EXPECT_EQ(this->backend_.Content(this->Path("fresh.pid")), "made");

  EXPECT_EQ(this->fs().ReplaceContent(this->Path("nodir/x.pid"), "x", &failed), 3);
  EXPECT_EQ(failed, ReplaceStep::kOpen);
  this->backend_.AddDirectory(this->Path("sub"));
  failed = ReplaceStep::kNone;
  EXPECT_EQ(this->fs().ReplaceContent(this->Path("sub"), "x", &failed), 5);
  EXPECT_EQ(failed, ReplaceStep::kOpen);
  EXPECT_FALSE(this->backend_.Exists(this->Path("~sub.tmp")));
}

// With a line end asked for, an append to a file that does not end in it (a part line that a
// failed append left) begins with it; an empty file or one that ends in it gets `data` alone.
TYPED_TEST_P(FileSystemContractTest, AppendToFileBeginsALineOfItsOwnAfterAPart) {
  struct Row {
    const char* before;
    const char* after;
  };
  const Row rows[] = {
      {"one\r\ntw", "one\r\ntw\r\nnext\r\n"},
      {"one\r\n", "one\r\nnext\r\n"},
      {"", "next\r\n"},
      {"o", "o\r\nnext\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.before);
    this->backend_.AddFile(this->Path("runs.log"), row.before);
    AppendOptions options;
    options.line_end = "\r\n";
    int64_t end = 0;
    EXPECT_EQ(this->fs().AppendToFile(this->Path("runs.log"), "next\r\n", &end, options), 0);
    EXPECT_EQ(this->backend_.Content(this->Path("runs.log")), row.after);
    EXPECT_EQ(end, static_cast<int64_t>(std::string(row.after).size()));
  }
}

// The siblings beside the file that other runs made: a run removes those of ended runs (its
// own number on this computer, a process gone from this computer, older than a day), never
// one that a running process may still write; names of another form stay whatever their age.
TYPED_TEST_P(FileSystemContractTest, ReplaceContentLeavesTheSiblingsOfRunningRuns) {
  constexpr int64_t kDay = 24 * 3600;
  const SiblingOwner self = this->backend_.Self();
  const std::string here = self.computer;
  const std::string live = std::to_string(this->backend_.LiveProcess());
  const std::string gone = std::to_string(this->backend_.GoneProcess());
  struct Row {
    std::string name;
    int64_t age;
    bool stays;
  };
  const Row rows[] = {
      {"~x.pid." + here + "-" + live + ".tmp", 0, true},
      {"~x.pid." + here + "-" + live + ".tmp", kDay - 60, true},
      {"~x.pid." + here + "-" + live + ".tmp", kDay + 60, false},
      {"~x.pid." + here + "-" + gone + ".tmp", 0, false},
      {"~x.pid." + here + "-" + std::to_string(self.process) + ".tmp", 0, false},
      // Another computer's process number says nothing here.
      {"~x.pid.OTHER-PC-" + gone + ".tmp", 0, true},
      {"~x.pid.OTHER-PC-" + gone + ".tmp", kDay + 60, false},
      {"~x.pid.-" + gone + ".tmp", 0, true},
      // The earlier versions' sibling, by its age alone.
      {"~x.pid.tmp", 0, true},
      {"~x.pid.tmp", kDay + 60, false},
      // Not a sibling's form: left alone.
      {"~x.pid.notes.tmp", kDay + 60, true},
      {"~x.pid." + here + "-.tmp", kDay + 60, true},
      {"~x.pid." + here + "-12a.tmp", kDay + 60, true},
      {"~x.pid." + here + "-99999999999.tmp", kDay + 60, true},
      {"~x.pid.A.B-" + gone + ".tmp", kDay + 60, true},
      {"~y.pid." + here + "-" + gone + ".tmp", kDay + 60, true},
      {"x.pid." + here + "-" + gone + ".tmp", kDay + 60, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name + " " + std::to_string(row.age));
    this->backend_.AddFile(this->Path("x.pid"), "old");
    this->backend_.AddFile(this->Path(row.name), "other run's");
    if (row.age != 0) this->backend_.SetModifiedSecondsAgo(this->Path(row.name), row.age);
    ReplaceStep failed = ReplaceStep::kNone;
    EXPECT_EQ(this->fs().ReplaceContent(this->Path("x.pid"), "new", &failed), 0);
    EXPECT_EQ(this->backend_.Content(this->Path("x.pid")), "new");
    EXPECT_EQ(this->backend_.Exists(this->Path(row.name)), row.stays);
    if (row.stays) {
      EXPECT_EQ(this->backend_.Content(this->Path(row.name)), "other run's");
      EXPECT_EQ(this->fs().Delete(this->Path(row.name)), 0);
    }
  }
}

// What the file system says a file is: the same file by volume and index whatever its name, a
// change of size or of time alone visible; directories too.
TYPED_TEST_P(FileSystemContractTest, Identify) {
  FileSystem& fs = this->fs();
  FileIdentity identity;
  EXPECT_EQ(fs.Identify(this->Path("none"), &identity), 2);
  EXPECT_EQ(fs.Identify(this->Path("nodir/none"), &identity), 3);
  this->backend_.AddDirectory(this->Path("dir"));
  FileIdentity dir, dir_again;
  ASSERT_EQ(fs.Identify(this->Path("dir"), &dir), 0);
  // A directory part as the programs spell it, with its separator at the end.
  ASSERT_EQ(fs.Identify(this->Path("dir/"), &dir_again), 0);
  EXPECT_TRUE(dir.SameFile(dir_again));

  const std::string path = this->Path("dir/VIREDUZE.000");
  this->backend_.AddFile(path, "12345");
  FileIdentity named, opened;
  ASSERT_EQ(fs.Identify(path, &named), 0);
  EXPECT_FALSE(named.SameFile(dir));
  EXPECT_EQ(named.size, 5);
  std::unique_ptr<File> file;
  ASSERT_EQ(fs.OpenForReading(path, &file), 0);
  ASSERT_EQ(file->Identify(&opened), 0);
  EXPECT_EQ(opened, named);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(file->Identify(&opened), 103);

  // Rewritten in place: the same file, another size; then only its time moves.
  this->backend_.AddFile(path, "1234567");
  FileIdentity rewritten, touched;
  ASSERT_EQ(fs.Identify(path, &rewritten), 0);
  EXPECT_TRUE(rewritten.SameFile(named));
  EXPECT_EQ(rewritten.size, 7);
  this->backend_.SetModifiedSecondsAgo(path, 100);
  ASSERT_EQ(fs.Identify(path, &touched), 0);
  EXPECT_TRUE(touched.SameFile(named));
  EXPECT_EQ(touched.size, 7);
  EXPECT_NE(touched.modified, rewritten.modified);

  // Renamed: it keeps its identity under its new name; a file made anew under the old name
  // (while the first one still exists, so that its number cannot come back) has another one.
  this->backend_.Rename(path, this->Path("dir/moved"));
  FileIdentity moved, anew;
  ASSERT_EQ(fs.Identify(this->Path("dir/moved"), &moved), 0);
  EXPECT_EQ(moved, touched);
  this->backend_.AddFile(path, "1234567");
  ASSERT_EQ(fs.Identify(path, &anew), 0);
  EXPECT_FALSE(anew.SameFile(named));
}

// The request is deleted only while its name leads to the file read, unchanged.
TYPED_TEST_P(FileSystemContractTest, DeleteIfUnchanged) {
  FileSystem& fs = this->fs();
  const std::string path = this->Path("VIREDUZE.000");
  struct Row {
    const char* name;
    int change;  // 0 none, 1 rewritten in place, 2 time moved, 3 renamed away and made anew,
                 // 4 removed
    DeleteVerdict verdict;
    const char* left;  // what has the name afterwards
  };
  const Row rows[] = {
      {"unchanged", 0, DeleteVerdict::kDeleted, "<missing>"},
      {"rewritten in place", 1, DeleteVerdict::kChanged, "next one"},
      {"time moved", 2, DeleteVerdict::kChanged, "read"},
      {"renamed away, made anew", 3, DeleteVerdict::kChanged, "next one"},
      {"removed", 4, DeleteVerdict::kGone, "<missing>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    this->backend_.AddFile(path, "read");
    std::unique_ptr<File> file;
    ASSERT_EQ(fs.OpenForReading(path, &file), 0);
    EXPECT_EQ(ReadAll(*file), "read");
    FileIdentity read;
    ASSERT_EQ(file->Identify(&read), 0);
    EXPECT_EQ(file->Close(), 0);
    // Another size: a disk's clock may give two writes within a few milliseconds one time.
    if (row.change == 1) this->backend_.AddFile(path, "next one");
    if (row.change == 2) this->backend_.SetModifiedSecondsAgo(path, 100);
    if (row.change == 3) {
      this->backend_.Rename(path, this->Path("moved"));
      this->backend_.AddFile(path, "next one");
    }
    if (row.change == 4) this->backend_.Remove(path);
    DeleteVerdict verdict = DeleteVerdict::kDeleted;
    EXPECT_EQ(fs.DeleteIfUnchanged(path, read, &verdict), 0);
    EXPECT_EQ(verdict, row.verdict);
    EXPECT_EQ(this->backend_.Content(path), row.left);
    // A file renamed away is no longer the request, and is not deleted either.
    if (row.change == 3) {
      EXPECT_EQ(this->backend_.Content(this->Path("moved")), "read");
      this->backend_.Remove(this->Path("moved"));
    }
    this->backend_.Remove(path);
  }
  // A name that leads nowhere: nothing to delete.
  DeleteVerdict verdict = DeleteVerdict::kDeleted;
  EXPECT_EQ(fs.DeleteIfUnchanged(this->Path("nodir/x"), FileIdentity(), &verdict), 0);
  EXPECT_EQ(verdict, DeleteVerdict::kGone);
}

// The probes tell what a write would meet and change nothing: no entry made, no byte written,
// no file time moved.
TYPED_TEST_P(FileSystemContractTest, ProbeForWritingChangesNothing) {
  constexpr int64_t kTwoDays = 2 * 24 * 3600;
  this->backend_.AddFile(this->Path("run.log"), "earlier\r\n");
  this->backend_.SetModifiedSecondsAgo(this->Path("run.log"), kTwoDays);
  this->backend_.AddDirectory(this->Path("sub"));
  this->backend_.AddFile(this->Path("file"), "x");
  struct Row {
    const char* name;
    int result;
    bool exists;
  } files[] = {
      {"run.log", 0, true},       // there: appended to
      {"new.log", 0, false},      // missing in a directory that takes it: created
      {"sub/new.log", 0, false},  //
      {"nodir/run.log", 3, false},
      {"file/run.log", 3, false},  // under a file, as under a missing directory
      {"sub", 5, true},            // a directory is no file to write
  };
  for (const Row& row : files) {
    SCOPED_TRACE(row.name);
    bool exists = !row.exists;
    EXPECT_EQ(this->fs().ProbeFileForWriting(this->Path(row.name), &exists), row.result);
    EXPECT_EQ(exists, row.exists);
  }
  struct DirectoryRow {
    const char* name;
    int result;
  } directories[] = {{"sub", 0},    {"sub/", 0}, {"", 0},          {"nodir", 3},
                     {"nodir/", 3}, {"file", 3}, {"sub/nodir/", 3}};
  for (const DirectoryRow& row : directories) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(this->fs().ProbeDirectoryForWriting(this->Path(row.name)), row.result);
  }
  EXPECT_EQ(this->backend_.Content(this->Path("run.log")), "earlier\r\n");
  int64_t age = 0;
  ASSERT_EQ(this->fs().ModifiedSecondsAgo(this->Path("run.log"), &age), 0);
  EXPECT_GE(age, kTwoDays - 5);
  for (const char* name : {"new.log", "sub/new.log", "nodir"}) {
    EXPECT_FALSE(this->backend_.Exists(this->Path(name))) << name;
  }
}

// Names beyond ASCII, as the programs hold them (Windows-1252), through the file system alone:
// what one call makes under such a name, the others find, open, rename and remove. (A side
// with short names may list an entry's short name too.)
TYPED_TEST_P(FileSystemContractTest, NamesBeyondAscii) {
  const std::string folder = this->Path("Pr\374fung");
  const std::string first = folder + "/\334bersicht.000";
  const std::string second = folder + "/\334bersicht.001";
  std::unique_ptr<File> file;
  ASSERT_EQ(this->fs().MakeDirectory(folder), 0);
  EXPECT_EQ(this->fs().MakeDirectory(folder), 5);
  ASSERT_EQ(this->fs().Create(first, &file), 0);
  ASSERT_EQ(file->Write("first", 5), 0);
  ASSERT_EQ(file->Close(), 0);
  ASSERT_EQ(this->fs().CreateNew(folder + "/~M\xFCller.tmp", &file), 0);
  ASSERT_EQ(file->Write("second", 6), 0);
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(this->fs().CreateNew(first, &file), 5);
  EXPECT_EQ(this->fs().RenameNoReplace(folder + "/~M\xFCller.tmp", second), 0);
  EXPECT_EQ(this->fs().SyncDirectoryOf(second), 0);

  DirEntry entry;
  ASSERT_EQ(this->fs().FindFirst(folder + "/\334bersicht.0?1", &entry), 0);
  EXPECT_EQ(entry.name, "\334bersicht.001");
  EXPECT_EQ(entry.size, 6);
  ASSERT_EQ(this->fs().FindFirst(first, &entry), 0);
  EXPECT_EQ(entry.name, "\334bersicht.000");
  EXPECT_EQ(this->fs().FindFirst(folder + "/\334bersicht.002", &entry), 2);
  EXPECT_EQ(this->fs().FindFirst(this->Path("M\xFCller/*"), &entry), 3);
  std::vector<std::string> names;
  ASSERT_EQ(this->fs().FindNames(folder + "/*", &names), 0);
  for (const char* wanted : {"\334bersicht.000", "\334bersicht.001"}) {
    SCOPED_TRACE(wanted);
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end());
  }
  // Every name a search reports opens.
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_EQ(this->fs().OpenForReading(folder + "/" + name, &file), 0);
    const std::string content = ReadAll(*file);
    EXPECT_TRUE(content == "first" || content == "second") << content;
  }

  int64_t end = 0, seconds = -1;
  ReplaceStep failed = ReplaceStep::kNone;
  EXPECT_EQ(this->fs().AppendToFile(folder + "/\xE4rzte.log", "Zeile\r\n", &end), 0);
  EXPECT_EQ(end, 7);
  EXPECT_EQ(this->fs().ReplaceContent(folder + "/M\xFCller.pid", "neu\r\n", &failed), 0);
  EXPECT_EQ(this->fs().ModifiedSecondsAgo(folder + "/M\xFCller.pid", &seconds), 0);
  ASSERT_EQ(this->fs().OpenForReading(folder + "/M\xFCller.pid", &file), 0);
  EXPECT_EQ(ReadAll(*file), "neu\r\n");
  file.reset();  // Windows renames no open file
  EXPECT_EQ(this->fs().RenameReplacing(folder + "/M\xFCller.pid", first), 0);
  ASSERT_EQ(this->fs().OpenForReading(first, &file), 0);
  EXPECT_EQ(ReadAll(*file), "neu\r\n");
  file.reset();
  EXPECT_EQ(this->fs().Delete(first), 0);
  EXPECT_EQ(this->fs().Delete(first), 2);
  EXPECT_EQ(this->fs().FindFirst(folder + "/\xDC*.000", &entry), 2);
}

REGISTER_TYPED_TEST_SUITE_P(FileSystemContractTest, Identify, DeleteIfUnchanged, OpenForReading,
                            CreateWritesBytesAndEmpties, CreateNewNeverReplaces, RenameNoReplace,
                            RenameReplacing, AppendToFile, SyncAndSyncDirectory, ReplaceContent,
                            SyncWhileWritingKeepsEveryByte, MakeDirectoryAndDelete, FindFirst,
                            FindNames, CopyRestToAppendsFromThePosition, CopyRestToAClosedFile,
                            ModifiedSecondsAgo, DirectoryChangedSecondsAgo, RemoveEmptyDirectory,
                            ProbeForWritingChangesNothing, NamesBeyondAscii,
                            ReplaceContentLeavesTheSiblingsOfRunningRuns,
                            AppendToFileBeginsALineOfItsOwnAfterAPart);

#endif  // TESTS_PLATFORM_FILE_SYSTEM_CONTRACT_H_
