// What a run of ergexp writes into the run log (common/run_log.h).
#ifndef ERGEXP_RUN_LOG_ENTRY_H_
#define ERGEXP_RUN_LOG_ENTRY_H_

#include "common/run_log.h"

struct ErgexpRun;

// The line of a run that ended with `code` and `message` (its failure's text): the result
// file as opened, the numbered output file when one was written, and the patient as the
// output holds it.
RunLogEntry ErgexpRunLogEntry(const ErgexpRun& run, int code, const TextLines& message);

#endif  // ERGEXP_RUN_LOG_ENTRY_H_
