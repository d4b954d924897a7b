/*
 * Copies from the current position through one heap block, returning the first read or write
 * error.
 */
#include <memory>

#include "platform/platform.h"

int File::CopyRestTo(File& target) {
  constexpr size_t kBlockSize = 256 * 1024;
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kBlockSize);
  for (;;) {
    size_t got = 0;
    int error = Read(buffer.get(), kBlockSize, &got);
    if (error != io::kOk) return error;
    // Reads may come up short; only an empty one ends the copy.
    if (got == 0) return io::kOk;
    error = target.Write(buffer.get(), got);
    if (error != io::kOk) return error;
  }
}
