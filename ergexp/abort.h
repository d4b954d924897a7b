// The end of a failed ergexp run: the banner, the message, "Programm abgebrochen." and the
// exit code, carried to RunErgexp through EndProgram() (common/program_end.h).
#ifndef ERGEXP_ABORT_H_
#define ERGEXP_ABORT_H_

#include "base/short_string.h"
#include "console/console.h"

// The banner, `message`, "Programm abgebrochen." and the end of the run with `code`.
[[noreturn]] void Abort(Console& console, const ShortString& message, int code);
// Abort() with the failure to open or create, or to close, the file `name`:
// "Fehler N beim Oeffnen der Datei NAME." / "Fehler N beim Schliessen der Datei NAME."
// (with the umlaut and sharp s); the exit code is the error number N.
[[noreturn]] void AbortOpening(Console& console, int error, const ShortString& name);
[[noreturn]] void AbortClosing(Console& console, int error, const ShortString& name);

#endif  // ERGEXP_ABORT_H_
