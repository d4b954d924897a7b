// The platform of the system the program is built for, under one name for main():
//
//   NativePlatform native;
//   return RunErgexp(native.Arguments(argc, argv), native.platform());
//
// Each side defines the constructor in its own native_platform.cpp (platform/posix/,
// platform/win32/), and CMake builds the side of the target system. The constructor takes
// over the console for the run (platform/posix/posix_platform.h, platform/win32/
// win32_platform.h tell how); the destructor ends it: held-back output is shown, buffered
// output written, the terminal or console input mode restored, and on Windows, after a plain
// end, a console window of the program's own stays open with the title "(Inactive <title>)"
// until the user closes it.
#ifndef PLATFORM_NATIVE_PLATFORM_H_
#define PLATFORM_NATIVE_PLATFORM_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

class NativePlatform {
 public:
  NativePlatform();
  ~NativePlatform() = default;
  NativePlatform(const NativePlatform&) = delete;
  NativePlatform& operator=(const NativePlatform&) = delete;

  Platform& platform() { return platform_; }

  // The command line as main() gets it, in Windows-1252 like every text of the programs: the
  // POSIX side reads each argument as it reads the system's names (UTF-8 from the shell is
  // converted, platform/posix/system_names.h); on Windows they are in the ANSI code page already.
  std::vector<std::string> Arguments(int argc, char** argv) const;

 private:
  // Destroyed in reverse order: the environment, which may use the file system, before it.
  std::unique_ptr<FileSystem> fs_;
  std::unique_ptr<Terminal> terminal_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Environment> env_;
  Platform platform_;
};

#endif  // PLATFORM_NATIVE_PLATFORM_H_
