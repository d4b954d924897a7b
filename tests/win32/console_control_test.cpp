// The console control handler, called as the system calls it (on a thread of its own). Each
// case runs in a child process (a death test), since the handler ends the process.
#include "platform/win32/console_control.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

DWORD WINAPI DeliverClose(void*) {
  console_control::OnControl(CTRL_CLOSE_EVENT);
  return 0;
}

DWORD WINAPI DeliverCtrlC(void*) {
  console_control::OnControl(CTRL_C_EVENT);
  return 0;
}

// The system's handler thread delivers `event` while the main thread goes on.
void Deliver(LPTHREAD_START_ROUTINE delivery) {
  HANDLE thread = CreateThread(nullptr, 0, delivery, nullptr, 0, nullptr);
  if (thread != nullptr) CloseHandle(thread);
}

TEST(Win32ConsoleControlDeathTest, CloseWhileRunningEndsWith255) {
  EXPECT_EXIT(
      {
        console_control::Install();
        console_control::SetBreakCheck(false);
        Deliver(DeliverClose);
        Sleep(30000);
        std::exit(1);
      },
      ::testing::ExitedWithCode(255), "");
}

TEST(Win32ConsoleControlDeathTest, CloseAfterThePlainEndEndsWithTheProgramsCode) {
  EXPECT_EXIT(
      {
        console_control::Install();
        Deliver(DeliverClose);
        // The main thread at the plain end: the window stays until the user closes it.
        console_control::WaitUntilClosed();
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

TEST(Win32ConsoleControlDeathTest, CtrlCEndsWith255WhileTheBreakCheckIsOn) {
  EXPECT_EXIT(
      {
        console_control::Install();
        Deliver(DeliverCtrlC);
        Sleep(30000);
        std::exit(1);
      },
      ::testing::ExitedWithCode(255), "");
}

TEST(Win32ConsoleControlTest, CtrlCAndBreakAreIgnoredWhileTheBreakCheckIsOff) {
  console_control::Install();
  console_control::SetBreakCheck(false);
  EXPECT_EQ(console_control::OnControl(CTRL_C_EVENT), TRUE);
  EXPECT_EQ(console_control::OnControl(CTRL_BREAK_EVENT), TRUE);
  console_control::Remove();
}

}  // namespace
