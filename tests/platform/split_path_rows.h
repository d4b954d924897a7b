// SplitPath checked over a table of rows: each side's test (tests/platform/paths_test.cpp,
// tests/win32/paths_test.cpp) gives the rows of its own name rules.
#ifndef TESTS_PLATFORM_SPLIT_PATH_ROWS_H_
#define TESTS_PLATFORM_SPLIT_PATH_ROWS_H_

#include <gtest/gtest.h>

#include <vector>

#include "platform/paths.h"

struct SplitPathRow {
  const char* path;
  const char* directory;
  const char* name;
  const char* extension;
};

// Each row's path split into directory, name and extension, over outputs that held other text.
inline void ExpectSplitPath(const std::vector<SplitPathRow>& rows) {
  for (const SplitPathRow& row : rows) {
    SCOPED_TRACE(row.path);
    ShortString directory("junk"), name("junk"), extension("junk");
    SplitPath(row.path, &directory, &name, &extension);
    EXPECT_EQ(directory, row.directory);
    EXPECT_EQ(name, row.name);
    EXPECT_EQ(extension, row.extension);
  }
}

#endif  // TESTS_PLATFORM_SPLIT_PATH_ROWS_H_
