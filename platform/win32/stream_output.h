// Output to a standard output that is no console (a pipe, a file): UTF-8 with "\n" line ends
// and the console's pictures for control bytes, as on POSIX. Lines as they are completed,
// without the buffer's wrap; cursor and clear operations have no meaning there.
#ifndef PLATFORM_WIN32_STREAM_OUTPUT_H_
#define PLATFORM_WIN32_STREAM_OUTPUT_H_

#include <windows.h>

#include <string>
#include <string_view>

class StreamOutput {
 public:
  // Writes to `out`; the handle stays the caller's.
  explicit StreamOutput(HANDLE out) : out_(out) {}

  // In Windows-1252. The bytes are collected and written when they grow large or at Flush().
  void Text(std::string_view cp1252);
  void NewLine();
  void CarriageReturn();
  // Writes what was collected. A stream that cannot be written to loses the text; the run
  // goes on.
  void Flush();

 private:
  void FlushWhenLarge();

  HANDLE out_;
  std::string buffer_;
};

#endif  // PLATFORM_WIN32_STREAM_OUTPUT_H_
