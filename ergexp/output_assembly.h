// The final output: the record of the temporary file with its real length, and in LDT mode
// the header and trailer records around it.
//
// GDT file: record 6310 as written by the pass, its 8100 placeholder replaced by the length.
// LDT file: records 0020 (39 bytes), 8220 (header of the lab report), 8201 (the data record of
// the pass), 8221 (44 bytes, with 9202 the length of the whole file) and 0021 (27 bytes).
#ifndef ERGEXP_OUTPUT_ASSEMBLY_H_
#define ERGEXP_OUTPUT_ASSEMBLY_H_

#include <cstdint>

#include "base/short_string.h"
#include "console/console.h"
#include "ergexp/run_files.h"
#include "ergexp/settings.h"
#include "ergexp/startup/working_paths.h"
#include "platform/platform.h"
#include "xdt/field_writer.h"

// The content of field 8100 for a record whose lines, as written to the temporary file with
// the 9-byte empty 8100 placeholder, total `counter` bytes: the record's length once the
// placeholder carries this value, which counts its own digits. At least five digits.
ShortString RecordLengthText(int32_t counter);

// The content of field 8100 of LDT record 8220: the lengths of the 9212 content and the
// thirteen configured contents and the fixed lines around them, with at least five digits.
ShortString LdtHeaderLengthText(const ErgexpSettings& settings);

// The content of field 9202: the whole LDT file's length, with at least eight digits, from
// `outfilesize` counted right after the 8221 record's 8000 and 8100 lines were written.
ShortString LdtFileLengthText(int32_t outfilesize);

// The steps. Each ends the run with its message and code when it fails; a failed read or write
// of the copy is a run-time failure of its error number.

// Creates a fresh temporary file in the working paths' temporary directory (exclusively, a
// name taken meanwhile moving on to the next) and resets the counters.
void OpenTempFile(FileSystem& fs, Console& console, const ErgexpSettings& settings,
                  WorkingPaths& paths, RunFiles& files, WriterCounters& counters);

// After a failure: removes the temporary file of this run when it is empty (nothing of the
// survey in it, nothing to look at); one with content stays for a look and goes as a leftover.
void DiscardEmptyTempFile(FileSystem& fs, RunFiles& files);

// Closes the temporary file, whichever way it is open.
void CloseTempFile(Console& console, const ErgexpSettings& settings, RunFiles& files);

// Opens the output file (OpenOutFile), writes the final file from the temporary one (with the
// LDT records around it), closes both, removes the temporary file and publishes the output
// file under its number.
void Make_Final_Outfile_From_Tempfile(Platform& platform, Console& console,
                                      const ErgexpSettings& settings, RunFiles& files,
                                      WriterCounters& counters);

// Writes the output file to the disk and closes it.
void CloseOutFile(Console& console, const ErgexpSettings& settings, RunFiles& files);

#endif  // ERGEXP_OUTPUT_ASSEMBLY_H_
