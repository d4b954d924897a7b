#include "platform/paths.h"

#include <gtest/gtest.h>

#include "platform/win32/win32_platform.h"

namespace {

// The rules themselves are tested on every system, in tests/platform/paths_test.cpp.
TEST(Win32PathsTest, TheFileSystemNamesByTheWin32Rules) {
  EXPECT_EQ(&NewWin32FileSystem()->path_rules(), &kWin32Paths);
}

}  // namespace
