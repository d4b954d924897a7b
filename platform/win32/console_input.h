// Keys from the console's input records, and the wait for them.
#ifndef PLATFORM_WIN32_CONSOLE_INPUT_H_
#define PLATFORM_WIN32_CONSOLE_INPUT_H_

#include <windows.h>

#include <deque>

// The key that a console input record types: its character in Windows-1252 (0..255; Enter 13,
// ESC 27, also where the console gives these keys no character), or -1 for everything that
// types none: key releases, shift keys, cursor and function keys, Alt with a key (a shortcut;
// AltGr, which comes with Ctrl, types its character), and every record that is no key.
int KeyOfInputRecord(const INPUT_RECORD& record);

// Waits at most `timeout` ms for a key on the console input `input` and returns it, or
// Terminal::kNoKey when none came. Records that type no character are taken away, so that the
// wait does not wake for them again; a key's repetitions beyond the first go to `repeats`.
// When the input cannot be read or waited on, the console went away: Terminal::kInputGone at
// once.
int WaitForConsoleKey(HANDLE input, DWORD timeout, std::deque<int>* repeats);

#endif  // PLATFORM_WIN32_CONSOLE_INPUT_H_
