// Keys from the console's input records.
#ifndef PLATFORM_WIN32_CONSOLE_INPUT_H_
#define PLATFORM_WIN32_CONSOLE_INPUT_H_

#include <windows.h>

// The key that a console input record types: its character in Windows-1252 (0..255; Enter 13,
// ESC 27, also where the console gives these keys no character), or -1 for everything that
// types none: key releases, shift keys, cursor and function keys, Alt with a key (a shortcut;
// AltGr, which comes with Ctrl, types its character), and every record that is no key.
int KeyOfInputRecord(const INPUT_RECORD& record);

#endif  // PLATFORM_WIN32_CONSOLE_INPUT_H_
