// The console control handler of the Win32 terminal: what Ctrl+C, Ctrl+Break and closing the
// console window do to the run.
//
// The system runs the handler on a thread of its own, where the terminal object cannot be
// reached: its state is the process's one piece of shared state, as a signal handler's flags
// are on POSIX. The terminal drives it through these functions; tests call the handler itself,
// as the system would (a platform that never delivers the Close event cannot show that path).
#ifndef PLATFORM_WIN32_CONSOLE_CONTROL_H_
#define PLATFORM_WIN32_CONSOLE_CONTROL_H_

#include <windows.h>

namespace console_control {

// Installs the handler (break check on) / removes it.
void Install();
void Remove();

// On: Ctrl+C and Ctrl+Break end the process with 255. Off: the handler ignores them.
void SetBreakCheck(bool on);
bool BreakCheck();

// The console input mode to put back whenever the handler ends the process.
void KeepInputMode(HANDLE input, DWORD mode);
void RestoreInputMode();
void ForgetInputMode();

// The program's plain end with its window left open: from now on closing the window lets the
// program end with its own exit code. Blocks until the handler has seen the Close event.
void WaitUntilClosed();

// The handler. Ctrl+C / Ctrl+Break: end with 255 while the break check is on, ignored (TRUE)
// otherwise. Close, log-off and shut-down: end with 255 while the program runs; after its plain
// end (WaitUntilClosed) release the waiting main thread, which returns the program's exit code,
// and block until that ends the process.
BOOL WINAPI OnControl(DWORD event);

}  // namespace console_control

#endif  // PLATFORM_WIN32_CONSOLE_CONTROL_H_
