#include "platform/native_platform.h"

#include <signal.h>

#include "platform/posix/posix_platform.h"
#include "platform/posix/system_names.h"

NativePlatform::NativePlatform()
    : fs_(NewPosixFileSystem()),
      terminal_(NewPosixTerminal()),
      clock_(NewPosixClock()),
      env_(NewPosixEnvironment(*fs_)),
      platform_{*fs_, *terminal_, *clock_, *env_} {
  // A write past a file-size limit (RLIMIT_FSIZE) is then a failed write (EFBIG: 101) that
  // the run reports, or, for the log, leaves alone, instead of a signal that ends the run.
  signal(SIGXFSZ, SIG_IGN);
}

std::vector<std::string> NativePlatform::Arguments(int argc, char** argv) const {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(NameFromSystem(argv[i]));
  return args;
}
