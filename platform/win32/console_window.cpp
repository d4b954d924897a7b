/*
 * Sizes, places and titles the console window, and holds it open at a plain end. The buffer and
 * title go through the console API, while place, scroll bars and the Close command go through the
 * window handle, so without a handle those steps do nothing. The final wait is handed to
 * console_control, whose handler must be installed first: without its event the wait returns at
 * once.
 */
#include "platform/win32/console_window.h"

#include <algorithm>

#include "platform/win32/console_control.h"

namespace console_window {

namespace {
// The window shows a taller buffer in this many rows, as a new console window does.
constexpr int kWindowRows = 25;
}  // namespace

std::wstring Wide(std::string_view cp1252) {
  // The conversion call fails on a length of 0, so empty text returns early. With explicit lengths
  // no terminator is counted in n.
  if (cp1252.empty()) return std::wstring();
  int n = MultiByteToWideChar(1252, 0, cp1252.data(), static_cast<int>(cp1252.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(1252, 0, cp1252.data(), static_cast<int>(cp1252.size()), text.data(), n);
  return text;
}

void ApplyBufferSize(HANDLE out, HWND window, int columns, int rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out, &info)) return;
  int window_width = info.srWindow.Right - info.srWindow.Left + 1;
  int window_height = info.srWindow.Bottom - info.srWindow.Top + 1;
  COORD largest = GetLargestConsoleWindowSize(out);
  int width = std::min(columns, largest.X > 0 ? static_cast<int>(largest.X) : columns);
  int tallest = largest.Y > 0 ? static_cast<int>(largest.Y) : rows;
  // A buffer of 80 x 300 on a screen with room for 200 x 60 gets a window of 80 x 25.
  int height = std::min({rows, kWindowRows, tallest});
  // The window never exceeds the buffer: shrink it first, so that the buffer may shrink too.
  SMALL_RECT fitting = {0, 0, static_cast<SHORT>(std::min(width, window_width) - 1),
                        static_cast<SHORT>(std::min(height, window_height) - 1)};
  SetConsoleWindowInfo(out, TRUE, &fitting);
  COORD size = {static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
  SetConsoleScreenBufferSize(out, size);
  // With the buffer at its new size the window may also grow. The corners are inclusive, so 80
  // columns end at 79.
  SMALL_RECT shown = {0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
  SetConsoleWindowInfo(out, TRUE, &shown);
  HideScrollBars(window);
}

void HideScrollBars(HWND window) {
  if (window != nullptr) ShowScrollBar(window, SB_BOTH, FALSE);
}

void MoveTo(HWND window, int x, int y) {
  if (window == nullptr) return;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Resize(HWND window, int width, int height) {
  if (window == nullptr) return;
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Centre(HWND window) {
  if (window == nullptr) return;
  HideScrollBars(window);
  RECT outer;
  RECT desktop;
  if (!GetWindowRect(window, &outer) || !GetWindowRect(GetDesktopWindow(), &desktop)) return;
  int cx = (desktop.left + desktop.right) / 2;
  int cy = (desktop.top + desktop.bottom) / 2;
  int width = outer.right - outer.left;
  int height = outer.bottom - outer.top;
  // On a 1920 wide desktop a window of 800 starts at 960 - 400 = 560; one of 2000 would start at
  // -40 and is put at 0.
  int left = std::max(0, cx - width / 2);
  int top = std::max(0, cy - height / 2);
  MoveWindow(window, left, top, width, height, TRUE);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
}

void EnableClose(HWND window, bool enabled) {
  if (window == nullptr) return;
  // FALSE asks for the window's own menu to change; TRUE would reset it to the default instead.
  EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE,
                 MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void WaitUntilClosed(HWND window, const std::string* title, bool close_disabled) {
  if (title == nullptr) {
    wchar_t current[512];
    DWORD n = GetConsoleTitleW(current, 512);
    SetConsoleTitleW((L"(Inactive " + std::wstring(current, n) + L")").c_str());
  } else {
    SetConsoleTitleW(Wide("(Inactive " + *title + ")").c_str());
  }
  // The wait below ends when the window is closed, so Close has to work before it starts.
  if (close_disabled) EnableClose(window, true);
  console_control::WaitUntilClosed();
}

}  // namespace console_window
