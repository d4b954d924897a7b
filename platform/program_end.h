// How a step ends the whole program run.
//
// A step that the system says "ends the program" calls EndProgram(); the run's Run() function
// is the only place that catches it, and main() returns its code. Nothing else throws.
#ifndef PLATFORM_PROGRAM_END_H_
#define PLATFORM_PROGRAM_END_H_

// The run is over with exit code `code`. `close_window`: the program closes its console
// window itself (patimp's normal and abort ends); otherwise the window is left open (a plain
// end), which on POSIX shows what was held back.
struct ProgramEnd {
  int code;
  bool close_window;
};

// An I/O failure that no step checks by its own message. Run() writes the run-time error
// report "Laufzeitfehler N" and ends with N.
struct RunTimeFailure {
  int code;
};

[[noreturn]] inline void EndProgram(int code, bool close_window = false) {
  throw ProgramEnd{code, close_window};
}

[[noreturn]] inline void FailAtRunTime(int code) { throw RunTimeFailure{code}; }

#endif  // PLATFORM_PROGRAM_END_H_
