#include "platform/interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include "platform/posix/posix_platform.h"

// unlink is async-signal-safe.
void RemoveFileNow(const char* path) { unlink(path); }

namespace {

// Removes the run's own files, then lets the signal end the process as it would have.
void RemoveOwnFilesAndEnd(int signal_number) {
  RemoveOwnFiles();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  // Delivered once this handler returns (the signal is blocked while it runs).
  raise(signal_number);
}

}  // namespace

void RemoveOwnFilesOnTermination() {
  struct sigaction action {};
  action.sa_handler = RemoveOwnFilesAndEnd;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
}
