// What a run of ergexp writes into the run log (common/run_log.h).
#ifndef ERGEXP_RUN_LOG_ENTRY_H_
#define ERGEXP_RUN_LOG_ENTRY_H_

#include "common/run_log.h"
#include "ergexp/result_values.h"
#include "ergexp/run_files.h"
#include "ergexp/settings.h"

// The line of a run that ended with `code` and `message` (its failure's text): the result
// file as opened (`files`), the numbered output file when one was written, and the patient as
// the output holds it (`values`).
RunLogEntry ErgexpRunLogEntry(const ErgexpSettings& settings, const RunFiles& files,
                              const ResultValues& values, int code, const TextLines& message);

#endif  // ERGEXP_RUN_LOG_ENTRY_H_
