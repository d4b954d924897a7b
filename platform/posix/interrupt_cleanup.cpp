#include <unistd.h>

#include "platform/interrupt_cleanup.h"

// unlink is async-signal-safe.
void RemoveFileNow(const char* path) { unlink(path); }
