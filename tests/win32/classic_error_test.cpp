/*
 * Checks a table that maps Win32 error codes to classic error numbers. ClassicError takes the code
 * and the step that failed; the step decides where the code has no number of its own.
 */
#include "platform/win32/classic_error.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(ClassicErrorTest, Win32CodesBecomeClassicNumbers) {
  // The same code can appear with different steps: ERROR_CRC gives 100 for a read but 101 for a
  // write, while ERROR_HANDLE_DISK_FULL gives 101 even with kOther.
  struct Row {
    unsigned long error;
    IoStep step;
    int classic;
  } rows[] = {
      {ERROR_FILE_NOT_FOUND, IoStep::kOther, 2},
      {ERROR_NO_MORE_FILES, IoStep::kOther, 2},
      {ERROR_PATH_NOT_FOUND, IoStep::kOther, 3},
      {ERROR_INVALID_NAME, IoStep::kOther, 3},
      {ERROR_INVALID_DRIVE, IoStep::kOther, 3},
      {ERROR_FILENAME_EXCED_RANGE, IoStep::kOther, 3},
      {ERROR_TOO_MANY_OPEN_FILES, IoStep::kOther, 4},
      {ERROR_ACCESS_DENIED, IoStep::kOther, 5},
      {ERROR_FILE_EXISTS, IoStep::kOther, 5},
      {ERROR_ALREADY_EXISTS, IoStep::kOther, 5},
      {ERROR_SHARING_VIOLATION, IoStep::kOther, 5},
      {ERROR_WRITE_PROTECT, IoStep::kWrite, 5},
      {ERROR_INVALID_HANDLE, IoStep::kRead, 6},
      {ERROR_DISK_FULL, IoStep::kWrite, 101},
      {ERROR_HANDLE_DISK_FULL, IoStep::kOther, 101},
      {1295 /* disk quota exceeded */, IoStep::kWrite, 101},
      // Without a classic counterpart: by what the call was doing.
      {ERROR_CRC, IoStep::kRead, 100},
      {ERROR_CRC, IoStep::kWrite, 101},
      {ERROR_NOT_SAME_DEVICE, IoStep::kOther, 5},
      {ERROR_DIR_NOT_EMPTY, IoStep::kOther, 5},
  };
  for (const Row& row : rows) {
    // Names the Win32 code in a failure message, since the rows share one expectation.
    SCOPED_TRACE(row.error);
    EXPECT_EQ(ClassicError(row.error, row.step), row.classic);
  }
}

}  // namespace
