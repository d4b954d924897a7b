#include "ergexp/run_log_entry.h"

#include "ergexp/exit_codes.h"

RunLogEntry ErgexpRunLogEntry(const ErgexpSettings& s, const RunFiles& files,
                              const ResultValues& values, int code, const TextLines& message) {
  RunLogEntry entry;
  entry.program = "ergexp";
  if (!files.infilename.empty()) entry.input = s.sourcedir + files.infilename;
  if (code == ergexp_exit::kSuccess) entry.output = s.destdir + files.finaloutfilename;
  entry.exit_code = code;
  entry.message = message;
  entry.patient_number = values.patient_number;
  entry.surname = values.surname;
  entry.first_name = values.first_name;
  entry.date_of_birth = values.date_of_birth;
  return entry;
}
