// The rules of the POSIX side that the fake follows and the Win32 side does not: paths rooted
// at "/", a name starting with a dot an ordinary name, a file open for reading that syncs.
#ifndef TESTS_PLATFORM_FILE_SYSTEM_POSIX_RULES_H_
#define TESTS_PLATFORM_FILE_SYSTEM_POSIX_RULES_H_

#include "file_system_contract.h"

template <typename Backend>
class PosixRulesContractTest : public FileSystemContractTest<Backend> {};

TYPED_TEST_SUITE_P(PosixRulesContractTest);

TYPED_TEST_P(PosixRulesContractTest, FullPathIsLexical) {
  ShortString cwd = this->fs().CurrentDirectory();
  ASSERT_FALSE(cwd.empty());
  EXPECT_EQ(cwd[0], '/');
  ShortString prefix = cwd == "/" ? ShortString() : cwd;
  EXPECT_EQ(this->fs().FullPath("a/../b/./c"), prefix + "/b/c");
  EXPECT_EQ(this->fs().FullPath("Temp/X.MSG"), prefix + "/Temp/X.MSG");
  EXPECT_EQ(this->fs().FullPath("/x/../y"), "/y");
  EXPECT_EQ(this->fs().FullPath("//x//y/"), "/x/y");
  EXPECT_EQ(this->fs().FullPath("/.."), "/");
  EXPECT_EQ(this->fs().FullPath("/"), "/");
  EXPECT_EQ(this->fs().FullPath(this->Path("in/../Out/./A.B")), this->backend_.base() + "/Out/A.B");
}

TYPED_TEST_P(PosixRulesContractTest, NamesStartingWithADotAreOrdinary) {
  this->backend_.AddDirectory(this->Path("in"));
  this->backend_.AddFile(this->Path("in/.hidden"), "");
  this->backend_.AddFile(this->Path("in/VIREDUZE.007"), "");
  for (const char* pattern : {"in/.hid*", "in/.hidden"}) {
    SCOPED_TRACE(pattern);
    DirEntry entry;
    ASSERT_EQ(this->fs().FindFirst(this->Path(pattern), &entry), 0);
    EXPECT_EQ(entry.name, ".hidden");
    EXPECT_EQ(entry.attributes, 0x20);
  }
  std::vector<std::string> names;
  EXPECT_EQ(this->fs().FindNames(this->Path("in/*"), &names), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "VIREDUZE.007"}));
}

// A file open for reading syncs too (nothing to write).
TYPED_TEST_P(PosixRulesContractTest, AFileOpenForReadingSyncs) {
  this->backend_.AddFile(this->Path("X.000"), "record\r\n");
  std::unique_ptr<File> file;
  ASSERT_EQ(this->fs().OpenForReading(this->Path("X.000"), &file), 0);
  EXPECT_EQ(file->Sync(), 0);
  EXPECT_EQ(file->Close(), 0);
}

REGISTER_TYPED_TEST_SUITE_P(PosixRulesContractTest, FullPathIsLexical,
                            NamesStartingWithADotAreOrdinary, AFileOpenForReadingSyncs);

#endif  // TESTS_PLATFORM_FILE_SYSTEM_POSIX_RULES_H_
