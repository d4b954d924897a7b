#include "platform/internal/interrupt_cleanup.h"

#include <unistd.h>

#include "platform/posix/posix_platform.h"

// unlink is async-signal-safe.
void RemoveFileNow(const char* path) { unlink(path); }

// Never reached on POSIX, where no handler runs beside the program; kept for the contract.
void ParkUntilTheEnd() {
  for (;;) pause();
}
