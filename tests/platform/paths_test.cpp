/*
 * Runs tables of names through the two rule sets, kPosixPaths and kWin32Paths: splitting a path,
 * telling whether a name has a directory part, and ending a directory with a separator. The
 * operations rest on one question, which characters end a directory: "/" alone for POSIX, and "/",
 * "\" and ":" for Win32. The same name can therefore give different answers under the two sets.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

// The directory runs up to and including the last directory end, and the extension starts at the
// last dot after it. So "x.tar.gz" gives "x.tar" and ".gz", while the dot in "a.b/c" belongs to
// the directory and gives no extension. Joined again, the three parts make up the path.
TEST(PathsTest, SplitPath) {
  struct Row {
    const PathRules* rules;
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
  } rows[] = {
      {&kPosixPaths, "/opt/praxis/ergexp", "/opt/praxis/", "ergexp", ""},
      {&kPosixPaths, "/opt/praxis/ergexp.MSG", "/opt/praxis/", "ergexp", ".MSG"},
      {&kPosixPaths, "x.tar.gz", "", "x.tar", ".gz"},
      {&kPosixPaths, "a.b/c", "a.b/", "c", ""},
      {&kPosixPaths, "dir/.hidden", "dir/", "", ".hidden"},
      {&kPosixPaths, "name.", "", "name", "."},
      {&kPosixPaths, "/", "/", "", ""},
      {&kPosixPaths, "in/", "in/", "", ""},
      {&kPosixPaths, "", "", "", ""},
      // A backslash and a colon are parts of a POSIX name.
      {&kPosixPaths, "C:\\X.FRB", "", "C:\\X", ".FRB"},
      {&kWin32Paths, "C:\\TOOLS\\ERGEXP.EXE", "C:\\TOOLS\\", "ERGEXP", ".EXE"},
      {&kWin32Paths, "C:\\TOOLS\\ergexp", "C:\\TOOLS\\", "ergexp", ""},
      {&kWin32Paths, "C:ERGEXP.EXE", "C:", "ERGEXP", ".EXE"},
      {&kWin32Paths, "C:\\", "C:\\", "", ""},
      {&kWin32Paths, "in/x.frb", "in/", "x", ".frb"},
      {&kWin32Paths, "a\\b/c:d.e", "a\\b/c:", "d", ".e"},
      {&kWin32Paths, "\\\\server\\share\\x.tar.gz", "\\\\server\\share\\", "x.tar", ".gz"},
      {&kWin32Paths, "\\\\server\\share\\GDT\\VIREDUZE.000", "\\\\server\\share\\GDT\\", "VIREDUZE",
       ".000"},
      {&kWin32Paths, "\\\\server\\share\\GDT\\", "\\\\server\\share\\GDT\\", "", ""},
      {&kWin32Paths, "//server/share/ergexp.exe", "//server/share/", "ergexp", ".exe"},
      {&kWin32Paths, "X:\\GDT\\ergexp.exe", "X:\\GDT\\", "ergexp", ".exe"},
      {&kWin32Paths, "a.b\\c", "a.b\\", "c", ""},
      {&kWin32Paths, "name.", "", "name", "."},
      {&kWin32Paths, "", "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << (row.rules == &kPosixPaths ? "POSIX " : "Win32 ") << row.path);
    // Filled beforehand so that a part which SplitPath leaves untouched, instead of emptying it,
    // fails the row.
    ShortString directory("junk"), name("junk"), extension("junk");
    row.rules->SplitPath(row.path, &directory, &name, &extension);
    EXPECT_EQ(directory, row.directory);
    EXPECT_EQ(name, row.name);
    EXPECT_EQ(extension, row.extension);
  }
}

TEST(PathsTest, DirectoryEnds) {
  EXPECT_EQ(kPosixPaths.separator(), '/');
  EXPECT_EQ(kWin32Paths.separator(), '\\');
  // For each system the names with a directory part and those without; a name of one
  // character is a directory end or not.
  struct Row {
    const PathRules* rules;
    std::vector<std::string_view> with_part;
    std::vector<std::string_view> without_part;
  } rows[] = {
      {&kPosixPaths,
       {"/", "in/x.frb", "/x"},
       {"\\", ":", ".", "in\\x.frb", "C:x.frb", "\\\\server\\share\\x.frb", "x.frb", ""}},
      {&kWin32Paths,
       {"/", "\\", ":", "in/x.frb", "/x", "in\\x.frb", "C:x.frb", "\\\\server\\share\\x.frb",
        "\\\\server"},
       {".", "x.frb", ""}},
  };
  for (const Row& row : rows) {
    for (bool expected : {true, false}) {
      for (std::string_view name : expected ? row.with_part : row.without_part) {
        SCOPED_TRACE(testing::Message()
                     << (row.rules == &kPosixPaths ? "POSIX " : "Win32 ") << name);
        EXPECT_EQ(row.rules->HasDirectoryPart(name), expected);
        // The size check also keeps the empty name away from name[0].
        if (name.size() == 1) {
          EXPECT_EQ(row.rules->IsDirectoryEnd(name[0]), expected);
        }
      }
    }
  }
}

// A separator is added only to a directory that is not empty and has no end yet. An empty one must
// stay empty, since "/" would turn a relative name into one at the root. For Win32 "C:" stays as
// it is, because "C:\" names the root of the drive and not its current directory; for POSIX the
// colon is an ordinary character, so "C:/" results.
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
  // The separator would be character 256, so the text comes back unchanged, without a directory
  // end.
  EXPECT_EQ(kPosixPaths.WithDirectoryEnd(full), full);
}

}  // namespace
