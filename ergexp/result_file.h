// The steps over the result file of the questionnaire program: choosing it, checking it, the
// conversion pass that hands its content lines to the mappings, closing it.
//
// Line 1 is the signature ("Velmar Frabina for Windows" at its start); the lines after it are
// read as result_line.h describes.
#ifndef ERGEXP_RESULT_FILE_H_
#define ERGEXP_RESULT_FILE_H_

#include <string_view>

#include "base/short_string.h"
#include "console/console.h"
#include "ergexp/command_line.h"
#include "ergexp/result_values.h"
#include "ergexp/run_files.h"
#include "ergexp/settings.h"
#include "platform/platform.h"
#include "xdt/field_writer.h"

// The first line of every result file begins with this.
constexpr std::string_view kResultSignature = "Velmar Frabina for Windows";

// The steps over the result file, in their order. Each ends the run with its message and code
// when it fails.

// Takes the result file's name from the command line; without one ending in ".frb" or ".FRB"
// the run ends with ergexp_exit::kNoResultFileName.
void ChooseResultFile(Console& console, const CommandLine& command_line, RunFiles& files);

// Opens sourcedir + files.infilename and checks it: the signature in line 1 (else
// kNotAResultFile), the sections the conversion needs and "[end of file]" (else
// kResultFileFormat). Pre-reads the time stamp's date and time into `values`, then opens the
// file again for the conversion.
void OpenInFile(Console& console, const ErgexpSettings& settings, RunFiles& files,
                ResultValues& values);

// Writes the record's first field lines (GDT 6310, or LDT 8201 with its header's dates), then
// passes every content line of a mapped section to the mapping of its kind, into the
// temporary file.
void ConvertFile(Console& console, Clock& clock, const ErgexpSettings& settings, RunFiles& files,
                 ResultValues& values, WriterCounters& counters);

// Closes the result file.
void CloseInFile(Console& console, const ErgexpSettings& settings, RunFiles& files);

#endif  // ERGEXP_RESULT_FILE_H_
