// patimp /check <gdt-file> [konfigurationsdatei.ini]: tries one GDT file without importing it.
//
// The file is read with every check and setting of a real import (the configuration, the
// character set, tolerantgdt, maxgdtfileage); the console shows the captured fields, the
// verdict of each check, what an import's search would find (this file or not, the other
// candidates, the one it would take), the file's age and the lines a run would write into the
// .pid file, and the run ends with the exit code an import of that file would give (89 for a
// file that maxgdtfileage passes over: an import would leave it and wait). Nothing is deleted, no
// .pid file is written, the run log gets no line, and nothing waits (no pauses, no key stops, no
// confirmation).
#ifndef PATIMP_CHECK_MODE_H_
#define PATIMP_CHECK_MODE_H_

#include <vector>

#include "base/short_string.h"
#include "console/console.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "platform/platform.h"

// Whether the arguments ask for the check: "/check" (letter case aside) first, then the GDT
// file, then at most a configuration file (".ini" or ".INI"). Every other command line is an
// import's, as before; these ended with the help text (96) or without a .pid name (91).
bool IsCheckCommand(const std::vector<ShortString>& arguments);

// The check; ends the run (EndProgram) with the exit code an import would give, or the I/O
// error number of the configuration or of the GDT file that cannot be opened.
[[noreturn]] void CheckGdtFile(PatimpSettings& settings, PatimpState& state, Platform& platform,
                               Console& console);

#endif  // PATIMP_CHECK_MODE_H_
