#include "platform/win32/console_control.h"

#include "platform/internal/interrupt_cleanup.h"

namespace console_control {
namespace {

struct ControlState {
  volatile LONG break_check = 1;
  // The program has ended and the window waits, "(Inactive ...)", for the user to close it.
  volatile LONG inactive = 0;
  HANDLE window_closed = nullptr;  // set by the handler when the inactive window is closed
  HANDLE input = INVALID_HANDLE_VALUE;
  DWORD saved_input_mode = 0;
  volatile LONG restore_input_mode = 0;
};
ControlState control;

}  // namespace

void Install() {
  if (control.window_closed == nullptr) {
    control.window_closed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  control.inactive = 0;
  control.break_check = 1;
  SetConsoleCtrlHandler(OnControl, TRUE);
}

void Remove() {
  SetConsoleCtrlHandler(OnControl, FALSE);
  if (control.window_closed != nullptr) CloseHandle(control.window_closed);
  control.window_closed = nullptr;
}

void SetBreakCheck(bool on) { control.break_check = on ? 1 : 0; }

bool BreakCheck() { return control.break_check != 0; }

void KeepInputMode(HANDLE input, DWORD mode) {
  control.input = input;
  control.saved_input_mode = mode;
  control.restore_input_mode = 1;
}

void RestoreInputMode() {
  if (control.restore_input_mode) SetConsoleMode(control.input, control.saved_input_mode);
}

void ForgetInputMode() { control.restore_input_mode = 0; }

void WaitUntilClosed() {
  control.inactive = 1;
  if (control.window_closed != nullptr) WaitForSingleObject(control.window_closed, INFINITE);
}

BOOL WINAPI OnControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    if (control.inactive || !control.break_check) return TRUE;
  } else if (control.inactive) {
    SetEvent(control.window_closed);
    // The main thread now returns from main with the exit code; that ends this thread too.
    Sleep(INFINITE);
  }
  RestoreInputMode();
  // An interrupted run leaves no pending output behind in a shared import folder. A file that
  // the program is creating, moving or deleting right now is waited for, so that it is neither
  // left behind unrecorded nor removed after another run took its name.
  BeginEnding();
  while (OwnFileChangeOpen()) Sleep(1);
  RemoveOwnFiles();
  ExitProcess(255);
}

}  // namespace console_control
