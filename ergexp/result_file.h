// The result file of the questionnaire program, as the converter reads it.
//
// Line 1 is the signature ("Velmar Frabina for Windows" at its start). A line whose first
// character is "[" and whose last is "]" is a section header; every other non-blank line is a
// content line "label: value" (in test-results sections "label: result unit"). Lines before
// the first header belong to no section.
#ifndef ERGEXP_RESULT_FILE_H_
#define ERGEXP_RESULT_FILE_H_

#include <string_view>

#include "console/console.h"
#include "ergexp/conversion.h"
#include "ergexp/run_state.h"
#include "ergexp/settings.h"
#include "platform/platform.h"
#include "platform/short_string.h"
#include "xdt/field_writer.h"

// The first line of every result file begins with this.
constexpr std::string_view kResultSignature = "Velmar Frabina for Windows";

// Whether `line`, exactly as read, is a section header ("[" first, "]" last).
bool IsSectionHeader(std::string_view line);

// The section kind a header line starts (SectionKind numbers; 9 for any other header).
int ClassifySection(const ShortString& header);

// Takes a content line apart at its first colon: the label is all before it, untrimmed; the
// rest loses its leading spaces. In a test-results section (kind 7) the rest is divided into
// value and unit at its last space (a rest without a space is all value, with an empty unit);
// elsewhere the rest is the value. A line without a colon gives three empty parts.
LineParts SplitLine(std::string_view line, int section_kind);

// Applies the recoding pairs (recodesource entry j to recodetarget entry j, as far as both
// exist, in list order) to value, unit and label, each compared as a whole.
void ApplyRecoding(const ErgexpSettings& settings, LineParts* parts);

// DD.MM.YYYY as DDMMYYYY and HH:MM:SS as HHMMSS: characters taken by position, not checked.
// Every date and time of a result file becomes field content through these.
ShortString DateFromResultText(const ShortString& value);
ShortString TimeFromResultText(const ShortString& value);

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
