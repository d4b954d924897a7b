// The console window itself: its screen buffer, place, size, scroll bars, title and Close
// command, and the wait for the user to close it after a plain end. Only for a console that
// the program has (see the callers in terminal.cpp for when it is its alone).
#ifndef PLATFORM_WIN32_CONSOLE_WINDOW_H_
#define PLATFORM_WIN32_CONSOLE_WINDOW_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace console_window {

// `cp1252` as UTF-16.
std::wstring Wide(std::string_view cp1252);

// The screen buffer of `out` becomes `columns` x `rows`; the window shows the whole buffer
// where it fits on the screen and kWindowRows rows of a taller one, both scroll bars hidden.
void ApplyBufferSize(HANDLE out, HWND window, int columns, int rows);

// `window` may be nullptr (no window of the program's own) in every function below.
void HideScrollBars(HWND window);
void MoveTo(HWND window, int x, int y);
void Resize(HWND window, int width, int height);
// The scroll bars hidden first (that changes the window's size), then the window centred on
// the desktop with its size unchanged, no coordinate below 0, shown and given the focus.
void Centre(HWND window);
void EnableClose(HWND window, bool enabled);

// The plain end with a window of the program's own: the title becomes "(Inactive <title>)"
// (`title` nullptr: the console's current one), Close is enabled again where it was disabled,
// then this waits until the user closes the window.
void WaitUntilClosed(HWND window, const std::string* title, bool close_disabled);

}  // namespace console_window

#endif  // PLATFORM_WIN32_CONSOLE_WINDOW_H_
