/*
 * Builds the POSIX services, the environment on top of the file system, and groups them in
 * platform_.
 */
#include "platform/native_platform.h"

#include "platform/posix/posix_platform.h"

NativePlatform::NativePlatform()
    : fs_(NewPosixFileSystem()),
      terminal_(NewPosixTerminal()),
      clock_(NewPosixClock()),
      env_(NewPosixEnvironment(*fs_)),
      platform_{*fs_, *terminal_, *clock_, *env_} {}
