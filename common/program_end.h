// How a step ends the whole program run.
//
// A step that the system says "ends the program" calls EndProgram(), the console whose input
// is gone EndForLostInput(); the run's Run() function is the only place that catches either,
// and main() returns its code. Nothing else throws.
#ifndef COMMON_PROGRAM_END_H_
#define COMMON_PROGRAM_END_H_

#include <string_view>

#include "base/text_lines.h"

// The run is over with exit code `code`. `close_window`: the program closes its console
// window itself (patimp's normal and abort ends); otherwise the window is left open (a plain
// end), which on POSIX shows what was held back. `message`: the lines of the failure's text,
// shown or not (errorwaitingtime=0 shows none), for the run log; the closing lines that every
// failure of its kind shows ("Programm abgebrochen.", the warning and the abort text after it)
// are no part of it. Empty when the run failed without a text of its own or did not fail.
struct ProgramEnd {
  int code;
  bool close_window;
  TextLines message;
};

// An I/O failure that no step checks by its own message. Run() writes the run-time error
// report "Laufzeitfehler N" and ends with N.
struct RunTimeFailure {
  int code;
};

[[noreturn]] inline void EndProgram(int code, bool close_window = false,
                                    const TextLines& message = {}) {
  throw ProgramEnd{code, close_window, message};
}

[[noreturn]] inline void FailAtRunTime(int code) { throw RunTimeFailure{code}; }

// The console's input is gone for good while the run needs a key or watches for one (the
// window closed, the terminal hung up, the input ended): the run ends with 255, as when the
// user closes the window.
inline constexpr int kInputLostExitCode = 255;
[[noreturn]] inline void EndForLostInput() { EndProgram(kInputLostExitCode); }

#endif  // COMMON_PROGRAM_END_H_
