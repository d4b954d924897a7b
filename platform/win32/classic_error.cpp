#include "platform/win32/classic_error.h"

#include <windows.h>

#include "platform/platform.h"

namespace {
// Not in every SDK's headers.
constexpr unsigned long kDiskQuotaExceeded = 1295;
}  // namespace

int ClassicError(unsigned long error, IoStep step) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
      return io::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_CANT_RESOLVE_FILENAME:
      return io::kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return io::kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
      return io::kAccessDenied;
    case ERROR_INVALID_HANDLE:
      return io::kInvalidHandle;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return io::kDiskWriteError;
    default:
      break;
  }
  if (error == kDiskQuotaExceeded) return io::kDiskWriteError;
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
