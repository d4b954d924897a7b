// Keys from a standard input that is no console (a pipe, a file, NUL): a thread of its own
// reads it, so that a key wait can block with a time limit on any kind of handle (anonymous
// pipes cannot be waited on). Each byte is one key.
#ifndef PLATFORM_WIN32_INPUT_PUMP_H_
#define PLATFORM_WIN32_INPUT_PUMP_H_

#include <windows.h>

#include <memory>

struct InputPumpState;

class InputPump {
 public:
  // Reads `source` from the first wait on; the handle stays the caller's.
  explicit InputPump(HANDLE source) : source_(source) {}

  // Waits at most `timeout` ms for a byte and returns it (0..255), Terminal::kNoKey when none
  // came in that time, Terminal::kInputEnded once the input has ended: at once from the wait
  // that finds the end, after its whole time from every later one (a loop waiting for
  // something else must not spin).
  int WaitForKey(DWORD timeout);

 private:
  void Start();

  HANDLE source_;
  // Shared with the thread, which may outlive the pump while it blocks in ReadFile.
  std::shared_ptr<InputPumpState> state_;
  bool end_reported_ = false;
};

// Waits out what is left of `timeout` ms from `start` (GetTickCount), then gives
// Terminal::kInputEnded: no key will come.
int InputEndedAfterTheTime(DWORD start, DWORD timeout);

#endif  // PLATFORM_WIN32_INPUT_PUMP_H_
