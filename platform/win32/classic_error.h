// The one place where Win32 error codes become the classic I/O error numbers.
#ifndef PLATFORM_WIN32_CLASSIC_ERROR_H_
#define PLATFORM_WIN32_CLASSIC_ERROR_H_

#include "platform/internal/error_table.h"

// The classic number for the Win32 error `error` (a GetLastError() value) of `step`.
// 2, 3, 4, 5 and 6 are classic numbers already and stay as they are.
int ClassicError(unsigned long error, IoStep step);

#endif  // PLATFORM_WIN32_CLASSIC_ERROR_H_
