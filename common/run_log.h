// The run log: one line per run of either program, appended to the file that the key
// `logfile` names, for the administrator who has to find out later which run ended how.
//
// A line holds, separated by tabs: date and time (local, "YYYY-MM-DD HH:MM:SS"), the computer's
// name, the program and the package version ("ergexp 1.0.0"), the input file, the output
// file, the exit code and the failure's text, its lines joined by a blank (empty for a
// success; at most TextLines::kMaxJoined = 1023 bytes, cut there); with
// `logpatientdata` then the patient's number, surname, first name and date of birth (DDMMYYYY).
// Windows-1252, ending in CR LF. Control bytes from the data become blanks, so that a line
// stays one line with its fields.
//
// Each line is one append in append mode, so lines of runs that end at the same moment never
// mix. The run whose line takes the file past `logmaxsize` renames it to "<logfile>.1"
// (replacing an older one); the next run begins a new file. Nothing here reaches the console
// or the exit code: a log that cannot be written is simply not written.
#ifndef COMMON_RUN_LOG_H_
#define COMMON_RUN_LOG_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/short_string.h"
#include "base/text_lines.h"
#include "platform/platform.h"

// The settings of the run log, with their defaults; both programs' settings hold them under
// these key names.
struct RunLogSettings {
  static constexpr int64_t kDefaultLogMaxSize = 1024 * 1024;

  ShortString logfile;                      // empty: no log
  bool logpatientdata = false;              // patient number, names and date of birth in the line
  int64_t logmaxsize = kDefaultLogMaxSize;  // bytes; 0: the log is never renamed
};

// Reads a `logmaxsize` value: decimal digits, blanks around them allowed, at most 18 digits.
// Returns false (and leaves `*size` alone) for anything else.
bool LogMaxSizeValue(std::string_view value, int64_t* size);

// What one run puts in its line.
struct RunLogEntry {
  std::string_view program;  // "ergexp" or "patimp"
  ShortString input;         // the input file, as the run named it; empty when it had none
  ShortString output;        // the output file; empty when the run wrote none
  int exit_code = 0;
  TextLines message;  // the failure's text, as its lines
  ShortString notes;  // what the run adds about its input after the message, "; " between
  // The patient, as the run read it (written only with logpatientdata).
  ShortString patient_number;
  ShortString surname;
  ShortString first_name;
  ShortString date_of_birth;
};

// The most bytes the message field holds: a longer text is cut there.
constexpr size_t kLogMessageCapacity = TextLines::kMaxJoined;

// The line of `entry`, CR LF included.
std::string RunLogLine(const RunLogEntry& entry, bool with_patient, const SystemTime& now,
                       std::string_view computer);

// Appends the line of `entry` to settings.logfile, when that is not empty, and renames the
// log when this line took it past settings.logmaxsize. Returns 0 or the error number of the
// append (a failed rename is not reported: the line is written); callers ignore it.
int WriteRunLog(Platform& platform, const RunLogSettings& settings, const RunLogEntry& entry);

// The version of the package, as the release names it ("1.0.0").
std::string_view PackageVersion();

#endif  // COMMON_RUN_LOG_H_
