// The driver of one ergexp run: from the command line to the numbered output file.
//
// RunErgexp owns everything a run needs (an ErgexpRun, ergexp_run.h) and calls the steps in their
// order, each a function over the structs it needs (configuration.h, result_file.h,
// output_assembly.h, output_publication.h). A step returns only on success; otherwise it ends the
// run through EndProgram() or FailAtRunTime() (common/program_end.h), which only RunErgexp
// catches, so one process can run many conversions (tests do).
#ifndef ERGEXP_ERGEXP_H_
#define ERGEXP_ERGEXP_H_

#include <string>
#include <vector>

#include "platform/platform.h"

// Runs one conversion of ergexp with `args` (argument 0 first) and returns its exit code.
int RunErgexp(const std::vector<std::string>& args, Platform& platform);

#endif  // ERGEXP_ERGEXP_H_
