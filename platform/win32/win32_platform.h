// The services of the platform for Windows, through the Win32 API, each on its own: the side's
// NativePlatform (platform/native_platform.h) is made of them, and tests take just the one
// they need. No Windows header is included here.
#ifndef PLATFORM_WIN32_WIN32_PLATFORM_H_
#define PLATFORM_WIN32_WIN32_PLATFORM_H_

#include <memory>

#include "platform/platform.h"

// Names by kWin32Paths (platform/paths.h).
std::unique_ptr<FileSystem> NewWin32FileSystem();
std::unique_ptr<Clock> NewWin32Clock();
// Takes over the console for the program's run.
//
// With standard output and input redirected (pipes, files, as under CTest) it behaves as the
// POSIX terminal does on pipes: output is UTF-8 (control bytes as the console's pictures) with
// "\n" line ends and only "\r" for a carriage return, each input byte is one key, and once the
// input has ended WaitForKey returns Terminal::kInputEnded after waiting out its timeout, on
// every call.
//
// With a console: text goes through the wide console API from Windows-1252, each byte as the
// character the console font shows for it (control bytes as pictures, never acting), keys come
// from the console's input records (Alt with a key is no key), the break check is a console
// control handler (Ctrl+C and Ctrl+Break end with 255 when on; off, Ctrl+C is the key 3), and
// closing the window ends with 255. Only on a console that is the program's alone is the
// screen buffer set (80 x 25 unless the program sets another), with the window as large as the
// buffer where it fits and both scroll bars hidden. A console window of the program's own that
// the system showed at start is hidden at once and appears with the first output or key read,
// at the origin and size set by then (out of sight at an origin beyond (-1000, -1000));
// ShowCentred() hides the scroll bars, then centres the window on the desktop.
std::unique_ptr<Terminal> NewWin32Terminal();
std::unique_ptr<Environment> NewWin32Environment();

#endif  // PLATFORM_WIN32_WIN32_PLATFORM_H_
