// The one place where Win32 error codes become the classic I/O error numbers.
#ifndef PLATFORM_WIN32_CLASSIC_ERROR_H_
#define PLATFORM_WIN32_CLASSIC_ERROR_H_

// What the failed call was doing: it decides the number of an error without a classic
// counterpart (5 for opening, creating, closing, deleting and the like; 100 for a read;
// 101 for a write).
enum class IoStep { kOther, kRead, kWrite };

// The classic number for the Win32 error `error` (a GetLastError() value) of `step`.
// 2, 3, 4, 5 and 6 are classic numbers already and stay as they are.
int ClassicError(unsigned long error, IoStep step);

#endif  // PLATFORM_WIN32_CLASSIC_ERROR_H_
