#include "platform/interrupt_cleanup.h"

#include <unistd.h>

#include "platform/posix/posix_platform.h"

// unlink is async-signal-safe.
void RemoveFileNow(const char* path) { unlink(path); }
