// The result file of the questionnaire program, as the converter reads it.
//
// Line 1 is the signature ("Velmar Frabina for Windows" at its start). A line whose first
// character is "[" and whose last is "]" is a section header; every other non-blank line is a
// content line "label: value" (in test-results sections "label: result unit"). Lines before
// the first header belong to no section. The steps over the file (OpenInFile, ConvertFile,
// CloseInFile) are members of Ergexp; these are their pieces.
#ifndef ERGEXP_RESULT_FILE_H_
#define ERGEXP_RESULT_FILE_H_

#include <string_view>

#include "ergexp/conversion.h"
#include "ergexp/settings.h"
#include "platform/short_string.h"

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
ShortString DateFromResultText(const ShortString& value);
ShortString TimeFromResultText(const ShortString& value);

#endif  // ERGEXP_RESULT_FILE_H_
