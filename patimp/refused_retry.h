// A file operation that another program refuses for a moment: a scanner, a backup or a virus
// checker that holds the file (on Windows a sharing violation), which all give 5. It is tried
// again for about two seconds before the refusal stands.
#ifndef PATIMP_REFUSED_RETRY_H_
#define PATIMP_REFUSED_RETRY_H_

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

// After the first attempt, up to this many more, this far apart.
inline constexpr int kRefusedRetries = 10;
inline constexpr uint32_t kRefusedRetryPauseMs = 200;

// Calls `attempt` (returning 0 or a classic error number) and, while it returns 5, again after
// a pause, up to kRefusedRetries times. Returns what the last attempt returned; any other
// error stands at once.
template <typename Attempt>
int RetryWhileRefused(Clock& clock, Attempt&& attempt) {
  int error = attempt();
  for (int retry = 0; retry < kRefusedRetries && error == io::kAccessDenied; ++retry) {
    clock.Sleep(kRefusedRetryPauseMs);
    error = attempt();
  }
  return error;
}

// fs.Delete(path), tried again while it is refused (RetryWhileRefused).
inline int DeleteRetryingWhileRefused(FileSystem& fs, Clock& clock, std::string_view path) {
  return RetryWhileRefused(clock, [&] { return fs.Delete(path); });
}

#endif  // PATIMP_REFUSED_RETRY_H_
