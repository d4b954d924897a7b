// The reading of the GDT file's one record and its checks, step by step: the lines read and the
// 21 known fields kept, the record checked. What becomes of the file afterwards (read again
// while it is still being written, closed, deleted) is gdt_file_end.h.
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

// The steps of ReadGdtRecord (gdt_file_end.h), each callable on its own (a check of a file without
// importing it reads and checks, and neither waits nor closes nor deletes).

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

// Ends the run with `failure` through FailImport.
[[noreturn]] void FailRecord(const RecordFailure& failure, const PatimpSettings& settings,
                             Console& console, Clock& clock);

#endif  // PATIMP_GDT_RECORD_H_
