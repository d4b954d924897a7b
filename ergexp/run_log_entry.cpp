#include "ergexp/run_log_entry.h"

#include "ergexp/ergexp.h"
#include "ergexp/exit_codes.h"

RunLogEntry ErgexpRunLogEntry(const ErgexpRun& run, int code, const TextLines& message) {
  const ErgexpSettings& s = run.settings;
  RunLogEntry entry;
  entry.program = "ergexp";
  if (!run.files.infilename.empty()) entry.input = s.sourcedir + run.files.infilename;
  if (code == ergexp_exit::kSuccess) entry.output = s.destdir + run.files.finaloutfilename;
  entry.exit_code = code;
  entry.message = message;
  entry.patient_number = run.values.patient_number;
  entry.surname = run.values.surname;
  entry.first_name = run.values.first_name;
  entry.date_of_birth = run.values.date_of_birth;
  return entry;
}
