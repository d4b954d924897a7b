/*
 * Finds the classic number for a system error code: the first matching table row decides,
 * otherwise the kind of step that failed.
 */
#include "platform/internal/error_table.h"

#include "platform/platform.h"

int ClassicErrorFromTable(std::span<const ErrorMapping> table, unsigned long code, IoStep step) {
  for (const ErrorMapping& row : table) {
    if (row.code == code) return row.classic;
  }
  switch (step) {
    case IoStep::kRead:
      return io::kDiskReadError;
    case IoStep::kWrite:
      return io::kDiskWriteError;
    case IoStep::kOther:
      break;
  }
  return io::kAccessDenied;
}
