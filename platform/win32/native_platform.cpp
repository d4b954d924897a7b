#include "platform/native_platform.h"

#include "platform/win32/win32_platform.h"

NativePlatform::NativePlatform()
    : fs_(NewWin32FileSystem()),
      terminal_(NewWin32Terminal()),
      clock_(NewWin32Clock()),
      env_(NewWin32Environment()),
      platform_{*fs_, *terminal_, *clock_, *env_} {}

// The C run-time gives main() the arguments in the ANSI code page, the programs' own.
std::vector<std::string> NativePlatform::Arguments(int argc, char** argv) const {
  return std::vector<std::string>(argv, argv + argc);
}
