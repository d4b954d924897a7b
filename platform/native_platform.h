// The platform of the system the program is built for, under one name for main():
//
//   NativePlatform native;
//   return Run(args, native.platform());
#ifndef PLATFORM_NATIVE_PLATFORM_H_
#define PLATFORM_NATIVE_PLATFORM_H_

#ifdef _WIN32
#include "platform/win32/win32_platform.h"
using NativePlatform = Win32Platform;
#else
#include "platform/posix/posix_platform.h"
using NativePlatform = PosixPlatform;
#endif

#endif  // PLATFORM_NATIVE_PLATFORM_H_
