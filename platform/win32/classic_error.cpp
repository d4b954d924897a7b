/*
 * Turns the error code of a failed Win32 call into the classic number that the file system's
 * methods return. The table pairs the codes, and the lookup shared through error_table.h gets it
 * with the code and the step.
 */
#include "platform/win32/classic_error.h"

#include <windows.h>

#include "platform/platform.h"

namespace {

// Not in every SDK's headers.
constexpr unsigned long kDiskQuotaExceeded = 1295;

// Several codes fold into one number, so callers cannot tell them apart: ERROR_FILE_EXISTS from a
// CREATE_NEW open becomes kAccessDenied, the 5 that TextWriter::CreateNew promises for a taken
// name.
constexpr ErrorMapping kWin32Errors[] = {
    {ERROR_FILE_NOT_FOUND, io::kFileNotFound},
    {ERROR_NO_MORE_FILES, io::kFileNotFound},
    {ERROR_PATH_NOT_FOUND, io::kPathNotFound},
    {ERROR_INVALID_DRIVE, io::kPathNotFound},
    {ERROR_INVALID_NAME, io::kPathNotFound},
    {ERROR_BAD_PATHNAME, io::kPathNotFound},
    {ERROR_FILENAME_EXCED_RANGE, io::kPathNotFound},
    {ERROR_DIRECTORY, io::kPathNotFound},
    {ERROR_BAD_NETPATH, io::kPathNotFound},
    {ERROR_BAD_NET_NAME, io::kPathNotFound},
    {ERROR_CANT_RESOLVE_FILENAME, io::kPathNotFound},
    {ERROR_TOO_MANY_OPEN_FILES, io::kTooManyOpenFiles},
    {ERROR_ACCESS_DENIED, io::kAccessDenied},
    {ERROR_FILE_EXISTS, io::kAccessDenied},
    {ERROR_ALREADY_EXISTS, io::kAccessDenied},
    {ERROR_SHARING_VIOLATION, io::kAccessDenied},
    {ERROR_LOCK_VIOLATION, io::kAccessDenied},
    {ERROR_WRITE_PROTECT, io::kAccessDenied},
    {ERROR_CURRENT_DIRECTORY, io::kAccessDenied},
    {ERROR_INVALID_HANDLE, io::kInvalidHandle},
    {ERROR_HANDLE_DISK_FULL, io::kDiskWriteError},
    {ERROR_DISK_FULL, io::kDiskWriteError},
    {ERROR_FILE_TOO_LARGE, io::kDiskWriteError},
    {kDiskQuotaExceeded, io::kDiskWriteError},
};

}  // namespace

int ClassicError(unsigned long error, IoStep step) {
  // The rows hold no step, so any difference between a failed read and a failed write has to come
  // from the lookup.
  return ClassicErrorFromTable(kWin32Errors, error, step);
}
