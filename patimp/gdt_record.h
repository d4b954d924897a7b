// ReadGdtRecord: reads the one record of the GDT file, keeps its 21 known fields, checks it and
// closes the file; its steps one by one. DeleteGdtFile: deletes it once its outcome is durable.
#ifndef PATIMP_GDT_RECORD_H_
#define PATIMP_GDT_RECORD_H_

#include <string_view>
#include <vector>

#include "base/short_string.h"
#include "patimp/gdt_record_data.h"

class Clock;
class Console;
struct PatimpSettings;
struct PatimpState;
struct Platform;

// A failed reading or check of the record: the exit code and the lines of its message (the
// message FailImport shows). A code of 0 means none.
struct RecordFailure {
  static constexpr int kMaxLines = 3;
  int code = 0;
  int line_count = 0;
  ShortString lines[kMaxLines];

  explicit operator bool() const { return code != 0; }
};

// The steps of ReadGdtRecord, each callable on its own (a check of a file without importing
// it reads and checks, and neither waits nor closes nor deletes).

// Expects the GDT file open in state.gdt_file and its name in state.gdt_file_name. Reads
// every line: a malformed one is reported on the console and skipped, an accepted one counted
// in state.processed_bytes and, when it is one of the 21 fields, kept in state.fields.
// Returns the failure of an unreadable first line (its I/O error number) or of a second record
// type (99), or none; a read error after the first line ends the run as a run-time failure.
// With `held`, the lines for the console (the messages about malformed lines, the debug trace
// of the reading) are appended there instead of written: only the last read of a file that was
// still being written speaks.
RecordFailure ReadGdtLines(const PatimpSettings& settings, PatimpState& state, Console& console,
                           std::vector<ShortString>* held = nullptr);

// The checks of the record read, in their order (97, 96, 95, 94, 93, 92, 91, then 90 for the
// patient's number, last name and date of birth), from check `first` on: the first that fails,
// or none. Writes nothing.
RecordFailure CheckGdtRecord(const PatimpSettings& settings, const PatimpState& state,
                             int first = 0);

// The checks of CheckGdtRecord one by one, each with its verdict (a check of a file shows
// them all; an import stops at the first that fails).
constexpr int kRecordCheckCount = 10;
// The checks of the patient's fields come after those of the record's length: a record whose
// length is forgiven (tolerantgdt) still has to pass them.
constexpr int kFirstPatientFieldCheck = 7;
enum class CheckVerdict {
  kPassed,
  kFailed,
  kSwitchedOff,    // its expectfield setting is empty
  kNotApplicable,  // 8402 in a record of another type than 6302; the length when 8100 is no
                   // number; a patient's field that the settings do not write
};
struct RecordCheckResult {
  CheckVerdict verdict = CheckVerdict::kPassed;
  RecordFailure failure;  // when failed
};
// What check `index` (0 to 6) tests ("Sender-Identifikation (8316)").
const char* RecordCheckName(int index);
RecordCheckResult RunRecordCheck(int index, const PatimpSettings& settings,
                                 const PatimpState& state);

// The field that states the record's length: 8100; read tolerantly, a record without 8100 that
// has 8004 (as some GDT 3 writers put it) states it there. `present` is false when the record
// has neither (strict reading: no 8100).
struct RecordLengthField {
  const char* identifier = "8100";
  ShortString value;
  bool present = false;
};
RecordLengthField StatedRecordLength(const PatimpSettings& settings, const PatimpState& state);

// Whether tolerantgdt lets a record through that failed with `failure`, in a file whose every
// line was right: a record length that differs from the bytes read, or no length field at all.
// The checks of the patient's fields still apply.
bool ToleratedLength(const RecordFailure& failure, const PatimpSettings& settings,
                     const PatimpState& state);

// Whether the date of birth `value` (3103) can be written: eight digits TTMMJJJJ (zeros for an
// unknown day or month, as practices record them) or already TT.MM.JJJJ.
bool IsDateOfBirth(const ShortString& value);
// The date of birth as the .pid file shows it: TT.MM.JJJJ from eight digits, anything else as
// it is (TT.MM.JJJJ already; empty when the record has none).
ShortString DateOfBirthText(const ShortString& value);

// Closes the GDT file; a failure ends the run through FailImport with its I/O error number.
void CloseGdtFile(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                  Console& console);

// What the run log's line says of a request that DeleteGdtFile left where it was.
inline constexpr std::string_view kKeptRequestNote =
    "Neue Anforderung behalten: GDT-Datei nach dem Lesen ersetzt oder ge\xE4ndert";

// With deleteinfile, deletes the closed GDT file and makes the deletion durable; in debug mode
// says first whether it is deleted. The file is the practice system's
// request: the driver calls this only once the .pid durably holds the outcome it asked for
// (the patient, or the abort content after a "no"), so that a run that fails or dies before
// leaves it for the next import. It is deleted only while its name still leads to the file
// that was read, unchanged (state.gdt_identity): a request written meanwhile under that name
// is a new one and stays (the debug trace and the run log say so), and one that is gone
// already is no failure (a debug line). Returns 0 or the error number of the delete.
int DeleteGdtFile(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                  Console& console);

// Ends the run through FailImport after DeleteGdtFile returned `error`, with its message.
[[noreturn]] void FailGdtDelete(int error, const PatimpSettings& settings, PatimpState& state,
                                Platform& platform, Console& console);

// Ends the run with `failure` through FailImport.
[[noreturn]] void FailRecord(const RecordFailure& failure, const PatimpSettings& settings,
                             Console& console, Clock& clock);

// The whole step: reads the record and checks it; a failing check of a file that is not yet
// settled (two looks at least foundwaitingtime apart, at least 500 ms, saw the same file, size
// and time) is read again, for up to about 3 s in all, and only the last read's messages are
// shown. Then it closes the file (DeleteGdtFile deletes it later).
// Returns when the record was accepted; every failure ends the run through FailImport, a read
// error after the first line as a run-time failure.
void ReadGdtRecord(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                   Console& console);

#endif  // PATIMP_GDT_RECORD_H_
