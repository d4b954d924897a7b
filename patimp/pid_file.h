// The patient identification file (.pid): destdir + the target file name. Its first three
// lines are kept, then an empty line, then the abort content or the patient content.
//
// The driver writes it as one group of three calls, twice: OpenPidFile, WritePidFile,
// ClosePidFile. Each failure ends the run with its I/O error number through the failure
// block (banner, window, message, warning), leaving the window open.
#ifndef PATIMP_PID_FILE_H_
#define PATIMP_PID_FILE_H_

#include <string>

#include "console/console.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "platform/platform.h"

// The value of every abort-content line.
constexpr const char* kAbortMarker = "(abort)";

// The failure block: banner, window, `text` (wrapped as a message), "Programm abgebrochen.",
// the warning that Frabina may go on without a valid patient number; ends the run with `code`.
[[noreturn]] void PidFailure(const ShortString& text, int code, const PatimpSettings& settings,
                             Console& console);

// Reads the three kept lines (state.saved_lines) of the existing file.
void OpenPidFile(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                 Console& console);

// Replaces the file whole with the kept lines, the empty line and the abort content
// (`abort`) or the patient content. A failure to begin ends the run as a failed opening; a
// failed write of the patient content takes it back and ends the run; a failed write of the
// abort content, and a failed close or rename of either, are reported by ClosePidFile.
void WritePidFile(bool abort, const PatimpSettings& settings, PatimpState& state,
                  Platform& platform, Console& console);

// Reports what WritePidFile left to it as a failed close (the patient content taken back).
void ClosePidFile(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                  Console& console);

// The content after the three kept lines and the empty line. Trims field 3106 in
// state.fields, as the postcode and town are taken from it.
std::string PidContent(bool abort, const PatimpSettings& settings, PatimpState& state);

#endif  // PATIMP_PID_FILE_H_
