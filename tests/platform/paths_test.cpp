#include "platform/paths.h"

#include <gtest/gtest.h>

#include "split_path_rows.h"

namespace {

TEST(PathsTest, SplitPath) {
  ExpectSplitPath({
      {"/opt/praxis/ergexp", "/opt/praxis/", "ergexp", ""},
      {"/opt/praxis/ergexp.MSG", "/opt/praxis/", "ergexp", ".MSG"},
      {"x.tar.gz", "", "x.tar", ".gz"},
      {"a.b/c", "a.b/", "c", ""},
      {"dir/.hidden", "dir/", "", ".hidden"},
      {"name.", "", "name", "."},
      {"/", "/", "", ""},
      {"in/", "in/", "", ""},
      {"", "", "", ""},
      {"C:\\X.FRB", "", "C:\\X", ".FRB"},  // a backslash is part of a POSIX name
  });
}

TEST(PathsTest, DirectoryParts) {
  EXPECT_EQ(DirectorySeparator(), '/');
  EXPECT_TRUE(IsDirectoryEnd('/'));
  EXPECT_FALSE(IsDirectoryEnd('\\'));
  EXPECT_FALSE(IsDirectoryEnd(':'));
  EXPECT_TRUE(HasDirectoryPart("in/x.frb"));
  EXPECT_TRUE(HasDirectoryPart("/x"));
  EXPECT_FALSE(HasDirectoryPart("x.frb"));
  EXPECT_FALSE(HasDirectoryPart("C:x.frb"));
  EXPECT_FALSE(HasDirectoryPart(""));
}

}  // namespace
