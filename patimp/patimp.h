// patimp: waits for the GDT file that names the next patient, checks its one record and writes
// the patient identification file (.pid) that the questionnaire program reads.
//
// RunPatimp is the driver: it owns the settings (settings.h), the run state (run_state.h) and
// the console, and calls the steps in their order, each a function over the structs it needs:
// ReadConfiguration (configuration.h), OpenPidFile / WritePidFile / ClosePidFile (pid_file.h),
// WaitForGdtFile (gdt_wait.h), ReadGdtRecord (gdt_file_end.h), the confirmation and the window
// (window.h). A step that ends the run calls AbortImport / FailImport (import_abort.h),
// EndProgram or FailAtRunTime (common/program_end.h); only RunPatimp catches them.
//
// The rule that ties the run together: the .pid file gets the abort content before the wait
// starts, and only the very last step replaces it with the patient data. Every earlier end
// leaves the abort marker in the file.
#ifndef PATIMP_PATIMP_H_
#define PATIMP_PATIMP_H_

#include <string>
#include <vector>

#include "platform/platform.h"

// One whole run. `args[0]` is the program as started (argument 0), the rest are its
// arguments. Returns the exit code; closes the console window when the run says so.
int RunPatimp(const std::vector<std::string>& args, Platform& platform);

#endif  // PATIMP_PATIMP_H_
