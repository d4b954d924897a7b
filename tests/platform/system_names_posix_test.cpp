// The POSIX side's names: Windows-1252 inside, the system's bytes (UTF-8) outside, and the
// names that are not UTF-8 of 1252 characters (system_names.h). Entries are made here with the
// raw bytes, past the file system under test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "platform/posix/system_names.h"

namespace {

class ScratchDirectory {
 public:
  ScratchDirectory() {
    char name[] = "/tmp/system-names-XXXXXX";
    if (mkdtemp(name) != nullptr) base_ = name;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!base_.empty()) std::filesystem::remove_all(base_, ignored);
  }
  // `name` below the scratch directory, in the system's bytes.
  std::string Path(const std::string& name) const { return base_ + "/" + name; }
  void AddDirectory(const std::string& name) const { mkdir(Path(name).c_str(), 0777); }
  void AddFile(const std::string& name, const std::string& content) const {
    int fd = open(Path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return;
    (void)!write(fd, content.data(), content.size());
    close(fd);
  }
  bool Exists(const std::string& name) const {
    struct stat info;
    return lstat(Path(name).c_str(), &info) == 0;
  }
  const std::string& base() const { return base_; }

 private:
  std::string base_;
};

std::string Content(FileSystem& fs, const std::string& path) {
  std::unique_ptr<File> file;
  if (fs.OpenForReading(path, &file) != 0) return "<cannot open>";
  std::string content;
  char buffer[64];
  size_t got = 0;
  while (file->Read(buffer, sizeof buffer, &got) == 0 && got > 0) content.append(buffer, got);
  return content;
}

TEST(SystemNamesTest, NamesFromTheSystemPartByPart) {
  struct Row {
    std::string system;
    std::string cp1252;
  } rows[] = {
      {"", ""},
      {"/srv/gdt/VIREDUZE.000", "/srv/gdt/VIREDUZE.000"},
      {"/srv/gdt/M\xC3\xBCller/", "/srv/gdt/M\xFCller/"},
      {"Pr\xC3\274fung/x/\xC3\234bersicht.000", "Pr\374fung/x/\334bersicht.000"},
      {"\xE2\x82\xAC/\xC2\x81", "\x80/\x81"},
      // Latin-1 bytes, as an old share holds them: as they are.
      {"/srv/M\xFCller/\334bersicht.000", "/srv/M\xFCller/\334bersicht.000"},
      // One part that is not UTF-8 of 1252 characters keeps all its bytes; the others convert.
      {"M\xC3\xBCller\xE9/M\xC3\xBCller", "M\xC3\xBCller\xE9/M\xFCller"},
      {"\xC5\x81\xC3\263d\xC5\xBA/\xC3\xB3", "\xC5\x81\xC3\263d\xC5\xBA/\xF3"},
      {"\xC3/\xC3\xA4", "\xC3/\xE4"},  // cut short
      {"\xC2\x80", "\xC2\x80"},        // a C1 control that 1252 has no character for
      {"//a\xC3\xA4//", "//a\xE4//"},  // every separator stays
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.system));
    EXPECT_EQ(NameFromSystem(row.system), row.cp1252);
  }
}

TEST(SystemNamesTest, NamesForTheSystemAreUtf8UnlessOnlyTheirBytesExist) {
  ScratchDirectory scratch;
  ASSERT_FALSE(scratch.base().empty());
  scratch.AddDirectory("Pr\xC3\274fung");  // UTF-8
  scratch.AddDirectory("M\xFCller");       // Latin-1 only
  scratch.AddFile("M\xFCller/\334bersicht.000",
                  "");              // Latin-1 inside it
  scratch.AddDirectory("Z\xFCge");  // both spellings
  scratch.AddDirectory("Z\xC3\xBCge");
  scratch.AddFile("\xC3\xBC", "");        // UTF-8 "ü": never the text "Ã¼"
  scratch.AddDirectory("\xC5\x81ukasz");  // a character 1252 lacks
  struct Row {
    std::string cp1252;
    std::string system;
  } rows[] = {
      {"VIREDUZE.000", "VIREDUZE.000"},
      {"Pr\374fung/x/", "Pr\xC3\274fung/x/"},
      {"neu\xE4", "neu\xC3\xA4"},  // missing: UTF-8, as a new name gets it
      {"M\xFCller/", "M\xFCller/"},
      {"M\xFCller/\334bersicht.000", "M\xFCller/\334bersicht.000"},
      {"M\xFCller/\334bersicht.001", "M\xFCller/\xC3\234bersicht.001"},
      {"Z\xFCge", "Z\xC3\xBCge"},  // both there: the UTF-8 one
      {"\xC3\xBC", "\xC3\x83\xC2\xBC"},
      {"\xC5\x81ukasz/a", "\xC5\x81ukasz/a"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.cp1252));
    EXPECT_EQ(SystemName(scratch.Path(row.cp1252)), scratch.Path(row.system));
  }
  EXPECT_EQ(SystemName("/"), "/");
  // Relative names are looked up from the current directory.
  EXPECT_EQ(SystemName("nirgends\xFC/x"), "nirgends\xC3\xBC/x");
}

// What a search reports opens, whatever bytes the entry's name has; a name the programs make
// is UTF-8 on the disk.
TEST(SystemNamesTest, FoundNamesOpenAndNewNamesAreUtf8) {
  ScratchDirectory scratch;
  ASSERT_FALSE(scratch.base().empty());
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  scratch.AddDirectory("in");
  scratch.AddFile("in/\xC3\234bersicht.000", "utf-8");
  scratch.AddFile("in/\334bersicht.001", "latin-1");
  scratch.AddFile("in/\xC5\x81ukasz.002", "not in 1252");
  scratch.AddFile("in/\xFF\xFE.003", "broken");

  std::vector<std::string> names;
  ASSERT_EQ(fs->FindNames(scratch.Path("in/*"), &names), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"\xC5\x81ukasz.002", "\334bersicht.000",
                                             "\334bersicht.001", "\xFF\xFE.003"}));
  struct Row {
    std::string found;
    std::string content;
  } rows[] = {
      {"\334bersicht.000", "utf-8"},
      {"\334bersicht.001", "latin-1"},
      {"\xC5\x81ukasz.002", "not in 1252"},
      {"\xFF\xFE.003", "broken"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.found));
    DirEntry entry;
    ASSERT_EQ(fs->FindFirst(scratch.Path("in/" + row.found), &entry), 0);
    EXPECT_EQ(entry.name, row.found);
    EXPECT_EQ(entry.size, static_cast<int64_t>(row.content.size()));
    EXPECT_EQ(Content(*fs, scratch.Path("in/" + row.found)), row.content);
  }
  DirEntry entry;
  ASSERT_EQ(fs->FindFirst(scratch.Path("in/\334bersicht.00?"), &entry), 0);
  EXPECT_EQ(entry.name.view().substr(0, 12), "\334bersicht.00");
  EXPECT_EQ(fs->FindFirst(scratch.Path("in/?ukasz.*"), &entry), 2);  // "Ł" is two bytes here

  // The Latin-1 entry goes under its own name; the UTF-8 one stays.
  EXPECT_EQ(fs->Delete(scratch.Path("in/\334bersicht.001")), 0);
  EXPECT_FALSE(scratch.Exists("in/\334bersicht.001"));
  EXPECT_TRUE(scratch.Exists("in/\xC3\234bersicht.000"));

  ReplaceStep failed = ReplaceStep::kNone;
  ASSERT_EQ(fs->MakeDirectory(scratch.Path("Pr\374fung")), 0);
  EXPECT_TRUE(scratch.Exists("Pr\xC3\274fung"));
  EXPECT_EQ(fs->ReplaceContent(scratch.Path("Pr\374fung/M\xFCller.pid"), "x\r\n", &failed), 0);
  EXPECT_TRUE(scratch.Exists("Pr\xC3\274fung/M\xC3\xBCller.pid"));
  EXPECT_FALSE(scratch.Exists("Pr\xC3\274fung/~M\xC3\xBCller.pid.tmp"));
  std::unique_ptr<File> file;
  ASSERT_EQ(fs->CreateNew(scratch.Path("Pr\374fung/\x80.tmp"), &file), 0);
  file.reset();
  EXPECT_TRUE(scratch.Exists("Pr\xC3\274fung/\xE2\x82\xAC.tmp"));
}

// What cannot work: one folder holding a name twice, in UTF-8 and in Latin-1. Both read as
// the same name, and that name means the UTF-8 one, for the search's size as for the open.
TEST(SystemNamesTest, OneNameTwiceMeansTheUtf8One) {
  ScratchDirectory scratch;
  ASSERT_FALSE(scratch.base().empty());
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  scratch.AddFile("Z\303\274rich.000", "utf-8");
  scratch.AddFile("Z\374rich.000", "latin-1, longer");
  std::vector<std::string> names;
  ASSERT_EQ(fs->FindNames(scratch.Path("Z*"), &names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"Z\374rich.000", "Z\374rich.000"}));
  for (const char* pattern : {"Z*.000", "Z\374rich.000"}) {
    SCOPED_TRACE(pattern);
    DirEntry entry;
    ASSERT_EQ(fs->FindFirst(scratch.Path(pattern), &entry), 0);
    EXPECT_EQ(entry.name, "Z\374rich.000");
    EXPECT_EQ(entry.size, 5);
  }
  EXPECT_EQ(Content(*fs, scratch.Path("Z\374rich.000")), "utf-8");
}

// A name that fits the programs' 255 bytes but whose UTF-8 form is longer than a name the
// system takes (255 bytes) is a path that cannot be found: 3, and nothing is made.
TEST(SystemNamesTest, NamesTooLongInUtf8AreError3) {
  ScratchDirectory scratch;
  ASSERT_FALSE(scratch.base().empty());
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  const std::string fits(127, '\xFC');      // 254 bytes in UTF-8
  const std::string too_long(128, '\xFC');  // 256 bytes in UTF-8
  std::unique_ptr<File> file;
  EXPECT_EQ(fs->MakeDirectory(scratch.Path(fits)), 0);
  EXPECT_EQ(fs->MakeDirectory(scratch.Path(too_long)), 3);
  EXPECT_EQ(fs->Create(scratch.Path(too_long), &file), 3);
  EXPECT_EQ(fs->CreateNew(scratch.Path(too_long), &file), 3);
  EXPECT_EQ(fs->OpenForReading(scratch.Path(too_long), &file), 3);
  DirEntry entry;
  EXPECT_EQ(fs->FindFirst(scratch.Path(too_long), &entry), 3);
  EXPECT_EQ(fs->FindFirst(scratch.Path(too_long + "/*"), &entry), 3);
  EXPECT_EQ(fs->FindFirst(scratch.Path(fits + "/*"), &entry), 2);
  ReplaceStep failed = ReplaceStep::kNone;
  EXPECT_EQ(fs->ReplaceContent(scratch.Path(fits + "/" + too_long), "x", &failed), 3);
  int64_t end = 0;
  EXPECT_EQ(fs->AppendToFile(scratch.Path(too_long + "/x.log"), "x", &end), 3);
  std::vector<std::string> names;
  ASSERT_EQ(fs->FindNames(scratch.Path("*"), &names), 0);
  EXPECT_EQ(names, std::vector<std::string>{fits});
}

// The current directory and full paths come back in Windows-1252, also where a folder on the
// way is not UTF-8.
TEST(SystemNamesTest, CurrentDirectoryAndFullPathInWindows1252) {
  ScratchDirectory scratch;
  ASSERT_FALSE(scratch.base().empty());
  scratch.AddDirectory("Pr\xC3\274fung");
  scratch.AddDirectory("Pr\xC3\274fung/M\xFCller");
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_EQ(chdir(scratch.Path("Pr\xC3\274fung/M\xFCller").c_str()), 0);
  const ShortString current = fs->CurrentDirectory();
  const ShortString full = fs->FullPath("../M\xFCller/x.pid");
  std::unique_ptr<Environment> env = NewPosixEnvironment(*fs);
  ASSERT_EQ(setenv("SYSTEM_NAMES_TEST", "/home/\xC5\x81ukasz/M\xC3\xBCller", 1), 0);
  ShortString value;
  const bool set = env->Variable("SYSTEM_NAMES_TEST", &value);
  unsetenv("SYSTEM_NAMES_TEST");
  std::filesystem::current_path(before);
  EXPECT_EQ(current, ShortString(scratch.Path("Pr\374fung/M\xFCller")));
  EXPECT_EQ(full, ShortString(scratch.Path("Pr\374fung/M\xFCller/x.pid")));
  // And back: the full path names the folders that are there, Latin-1 one included.
  std::unique_ptr<File> file;
  ASSERT_EQ(fs->Create(full.view(), &file), 0);
  file.reset();
  EXPECT_TRUE(scratch.Exists("Pr\303\274fung/M\374ller/x.pid"));
  ASSERT_TRUE(set);
  EXPECT_EQ(value, "/home/\xC5\x81ukasz/M\xFCller");
}

}  // namespace
