// The lines of a result file: section headers and content lines, taken apart for the mappings.
//
// A line whose first character is "[" and whose last is "]" is a section header; every other
// non-blank line is a content line "label: value" (in test-results sections "label: result
// unit"). Lines before the first header belong to no section.
#ifndef ERGEXP_RESULT_LINE_H_
#define ERGEXP_RESULT_LINE_H_

#include <string_view>

#include "base/short_string.h"
#include "ergexp/section_kind.h"
#include "ergexp/settings.h"

// A content line taken apart by the line split.
struct LineParts {
  ShortString label;
  ShortString value;
  ShortString unit;
};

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

#endif  // ERGEXP_RESULT_LINE_H_
