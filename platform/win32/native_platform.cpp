/*
 * Creates the four Win32 services; platform_ is built from them, so they must be initialised
 * first.
 */
#include "platform/native_platform.h"

#include "platform/win32/win32_platform.h"

NativePlatform::NativePlatform()
    : fs_(NewWin32FileSystem()),
      terminal_(NewWin32Terminal()),
      clock_(NewWin32Clock()),
      env_(NewWin32Environment()),
      platform_{*fs_, *terminal_, *clock_, *env_} {}
