// close_probe: shows whether the platform delivers the console's Close event to a program.
//
// It opens a console window with the title "close probe", installs a console control handler
// that ends the process with exit code 7 on any event, and sleeps. Closing its window then
// ends it with 7 where the system calls the handler (as Windows does for CTRL_CLOSE_EVENT);
// any other code means the handler never ran.
//
// A test tool for Windows (or wine): built with MinGW, linked statically.
#include <windows.h>

namespace {

BOOL WINAPI EndWithSeven(DWORD) { ExitProcess(7); }

}  // namespace

int main() {
  // The handler first: the title tells the test that the probe is ready to be closed.
  SetConsoleCtrlHandler(EndWithSeven, TRUE);
  SetConsoleTitleW(L"close probe");
  DWORD written = 0;
  WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), L"waiting to be closed", 20, &written, nullptr);
  Sleep(INFINITE);
  return 0;
}
