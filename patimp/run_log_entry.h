// What a run of patimp writes into the run log (common/run_log.h).
#ifndef PATIMP_RUN_LOG_ENTRY_H_
#define PATIMP_RUN_LOG_ENTRY_H_

#include <string_view>

#include "common/run_log.h"

class FileSystem;
struct PatimpSettings;
struct PatimpState;

// The line of a run that ended with `code` and `message` (its failure's text): the GDT file
// that was opened, the .pid file, and the patient as the record named it.
RunLogEntry PatimpRunLogEntry(const PatimpSettings& settings, const PatimpState& state, int code,
                              const TextLines& message);

// Whether the GDT search of `settings` could take the file `name` for a GDT file: it lies in
// the directory the search looks in and the search pattern (or the bare base name, which a
// Windows search for "NAME.*" finds too) matches its name. Letter case is ignored on every
// system, so that the answer errs on the safe side.
bool GdtSearchCouldMatch(FileSystem& fs, const PatimpSettings& settings, std::string_view name);

// Whether the log or its older copy ("<logfile>.1") could pass for a GDT file: such a log is
// never written.
bool LogUnderAGdtName(FileSystem& fs, const PatimpSettings& settings);

// The run log's line of the run, unless the log or its older copy could pass for a GDT file.
void LogPatimpRun(Platform& platform, const PatimpSettings& settings, const PatimpState& state,
                  int code, const TextLines& message);

#endif  // PATIMP_RUN_LOG_ENTRY_H_
