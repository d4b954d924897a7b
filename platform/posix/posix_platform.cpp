/*
 * Creates the POSIX services; fs_ must be declared before env_, whose construction dereferences
 * it.
 */
#include "platform/posix/posix_platform.h"

PosixPlatform::PosixPlatform()
    : fs_(NewPosixFileSystem()),
      terminal_(NewPosixTerminal()),
      clock_(NewPosixClock()),
      env_(NewPosixEnvironment(*fs_)),
      platform_{*fs_, *terminal_, *clock_, *env_} {}

PosixPlatform::~PosixPlatform() = default;
