#include "platform/paths.h"

#include <gtest/gtest.h>

namespace {

TEST(PathsTest, SplitPath) {
  struct Row {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
  } rows[] = {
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
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    ShortString directory("junk"), name("junk"), extension("junk");
    SplitPath(row.path, &directory, &name, &extension);
    EXPECT_EQ(directory, row.directory);
    EXPECT_EQ(name, row.name);
    EXPECT_EQ(extension, row.extension);
  }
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
