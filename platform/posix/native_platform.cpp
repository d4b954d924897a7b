#include "platform/native_platform.h"

#include "platform/posix/posix_platform.h"
#include "platform/posix/system_names.h"

NativePlatform::NativePlatform()
    : fs_(NewPosixFileSystem()),
      terminal_(NewPosixTerminal()),
      clock_(NewPosixClock()),
      env_(NewPosixEnvironment(*fs_)),
      platform_{*fs_, *terminal_, *clock_, *env_} {}

std::vector<std::string> NativePlatform::Arguments(int argc, char** argv) const {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(NameFromSystem(argv[i]));
  return args;
}
