#include "platform/paths.h"

#include <gtest/gtest.h>

#include "../platform/split_path_rows.h"

namespace {

TEST(Win32PathsTest, SplitPath) {
  ExpectSplitPath({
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
  EXPECT_EQ(DirectorySeparator(), '\\');
  EXPECT_TRUE(IsDirectoryEnd('\\'));
  EXPECT_TRUE(IsDirectoryEnd('/'));
  EXPECT_TRUE(IsDirectoryEnd(':'));
  EXPECT_FALSE(IsDirectoryEnd('.'));
  EXPECT_TRUE(HasDirectoryPart("in\\x.frb"));
  EXPECT_TRUE(HasDirectoryPart("in/x.frb"));
  EXPECT_TRUE(HasDirectoryPart("C:x.frb"));
  EXPECT_TRUE(HasDirectoryPart("\\\\server\\share\\x.frb"));
  EXPECT_TRUE(HasDirectoryPart("\\\\server"));
  EXPECT_FALSE(HasDirectoryPart("x.frb"));
  EXPECT_FALSE(HasDirectoryPart(""));
}

}  // namespace
