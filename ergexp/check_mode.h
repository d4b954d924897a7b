// ergexp /check <ergebnisdatei.frb> [konfigurationsdatei.ini]: what a run would write for one
// result file, without writing it.
//
// The check runs the steps of a real run, with the same configuration search, reading,
// mappings, assembly and output naming, over a file system that keeps every change in memory
// (ergexp/dry_run_file_system.h): the temporary directory, the work directory, the
// temporary file and the output file are made there only, and whether the disk would take
// each of them is asked without writing. The console shows the configuration file, destdir,
// the temporary directory and the run log with whether each can be written, then the output
// file's name (the next free number), its size and first lines, or the message a run would
// end with; the run ends with the exit code a real run would give. Nothing on the disk is
// created, written, renamed or deleted, no leftovers are removed, the run log gets no line,
// and nothing waits (the debug keys are not used).
#ifndef ERGEXP_CHECK_MODE_H_
#define ERGEXP_CHECK_MODE_H_

#include <string>
#include <vector>

#include "platform/platform.h"

// Whether the arguments (argument 0 first) ask for the check: "/check" (letter case aside)
// first, then the result file, then at most a configuration file (".ini" or ".INI"). Every
// other command line is a run's, as before.
bool IsCheckCommand(const std::vector<std::string>& args);

// The check; returns the exit code a run with the same file and configuration would give.
int CheckResultFile(const std::vector<std::string>& args, Platform& platform);

#endif  // ERGEXP_CHECK_MODE_H_
