#include "platform/paths.h"

#include <gtest/gtest.h>

namespace {

struct SplitRow {
  const char* path;
  const char* directory;
  const char* name;
  const char* extension;
};

void ExpectSplits(const PathRules& rules, std::initializer_list<SplitRow> rows) {
  for (const SplitRow& row : rows) {
    SCOPED_TRACE(row.path);
    ShortString directory("junk"), name("junk"), extension("junk");
    rules.SplitPath(row.path, &directory, &name, &extension);
    EXPECT_EQ(directory, row.directory);
    EXPECT_EQ(name, row.name);
    EXPECT_EQ(extension, row.extension);
  }
}

TEST(PathsTest, SplitPath) {
  ExpectSplits(kPosixPaths, {
                                {"/opt/praxis/ergexp", "/opt/praxis/", "ergexp", ""},
                                {"/opt/praxis/ergexp.MSG", "/opt/praxis/", "ergexp", ".MSG"},
                                {"x.tar.gz", "", "x.tar", ".gz"},
                                {"a.b/c", "a.b/", "c", ""},
                                {"dir/.hidden", "dir/", "", ".hidden"},
                                {"name.", "", "name", "."},
                                {"/", "/", "", ""},
                                {"in/", "in/", "", ""},
                                {"", "", "", ""},
                                // A backslash is part of a POSIX name.
                                {"C:\\X.FRB", "", "C:\\X", ".FRB"},
                            });
}

TEST(PathsTest, DirectoryParts) {
  EXPECT_EQ(kPosixPaths.separator(), '/');
  EXPECT_TRUE(kPosixPaths.IsDirectoryEnd('/'));
  EXPECT_FALSE(kPosixPaths.IsDirectoryEnd('\\'));
  EXPECT_FALSE(kPosixPaths.IsDirectoryEnd(':'));
  EXPECT_TRUE(kPosixPaths.HasDirectoryPart("in/x.frb"));
  EXPECT_TRUE(kPosixPaths.HasDirectoryPart("/x"));
  EXPECT_FALSE(kPosixPaths.HasDirectoryPart("x.frb"));
  EXPECT_FALSE(kPosixPaths.HasDirectoryPart("C:x.frb"));
  EXPECT_FALSE(kPosixPaths.HasDirectoryPart(""));
}

TEST(Win32PathsTest, SplitPath) {
  ExpectSplits(
      kWin32Paths,
      {
          {"C:\\TOOLS\\ERGEXP.EXE", "C:\\TOOLS\\", "ERGEXP", ".EXE"},
          {"C:\\TOOLS\\ergexp", "C:\\TOOLS\\", "ergexp", ""},
          {"C:ERGEXP.EXE", "C:", "ERGEXP", ".EXE"},
          {"C:\\", "C:\\", "", ""},
          {"in/x.frb", "in/", "x", ".frb"},
          {"a\\b/c:d.e", "a\\b/c:", "d", ".e"},
          {"\\\\server\\share\\x.tar.gz", "\\\\server\\share\\", "x.tar", ".gz"},
          {"\\\\server\\share\\GDT\\VIREDUZE.000", "\\\\server\\share\\GDT\\", "VIREDUZE", ".000"},
          {"\\\\server\\share\\GDT\\", "\\\\server\\share\\GDT\\", "", ""},
          {"//server/share/ergexp.exe", "//server/share/", "ergexp", ".exe"},
          {"X:\\GDT\\ergexp.exe", "X:\\GDT\\", "ergexp", ".exe"},
          {"a.b\\c", "a.b\\", "c", ""},
          {"name.", "", "name", "."},
          {"", "", "", ""},
      });
}

TEST(Win32PathsTest, DirectoryParts) {
  EXPECT_EQ(kWin32Paths.separator(), '\\');
  EXPECT_TRUE(kWin32Paths.IsDirectoryEnd('\\'));
  EXPECT_TRUE(kWin32Paths.IsDirectoryEnd('/'));
  EXPECT_TRUE(kWin32Paths.IsDirectoryEnd(':'));
  EXPECT_FALSE(kWin32Paths.IsDirectoryEnd('.'));
  EXPECT_TRUE(kWin32Paths.HasDirectoryPart("in\\x.frb"));
  EXPECT_TRUE(kWin32Paths.HasDirectoryPart("in/x.frb"));
  EXPECT_TRUE(kWin32Paths.HasDirectoryPart("C:x.frb"));
  EXPECT_TRUE(kWin32Paths.HasDirectoryPart("\\\\server\\share\\x.frb"));
  EXPECT_TRUE(kWin32Paths.HasDirectoryPart("\\\\server"));
  EXPECT_FALSE(kWin32Paths.HasDirectoryPart("x.frb"));
  EXPECT_FALSE(kWin32Paths.HasDirectoryPart(""));
}

TEST(PathsTest, WithDirectoryEnd) {
  struct Row {
    const PathRules* rules;
    const char* directory;
    const char* expected;
  } rows[] = {
      {&kPosixPaths, "", ""},
      {&kPosixPaths, "/work", "/work/"},
      {&kPosixPaths, "/work/", "/work/"},
      {&kPosixPaths, "/", "/"},
      {&kPosixPaths, "C:", "C:/"},
      {&kPosixPaths, "in\\", "in\\/"},
      {&kWin32Paths, "", ""},
      {&kWin32Paths, "C:\\WORK", "C:\\WORK\\"},
      {&kWin32Paths, "C:\\WORK\\", "C:\\WORK\\"},
      {&kWin32Paths, "C:\\WORK/", "C:\\WORK/"},
      {&kWin32Paths, "C:", "C:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.directory);
    EXPECT_EQ(row.rules->WithDirectoryEnd(row.directory), row.expected);
  }
  // Cut at 255 as every text is: no room is no separator.
  const ShortString full(255, 'd');
  EXPECT_EQ(kPosixPaths.WithDirectoryEnd(full), full);
}

}  // namespace
