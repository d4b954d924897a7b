/*
 * Recognises section headers and breaks content lines into the parts the mappings work on. For
 * each content line ConvertFile calls the split first and the recoding second, so the mappings see
 * recoded labels, values and units.
 */
#include "ergexp/result_line.h"

#include "base/byte_search.h"

bool IsSectionHeader(std::string_view line) {
  // The empty test must come first, since line[0] and back() need a character. A space after the
  // "]" makes the line a content line.
  return !line.empty() && line[0] == '[' && line.back() == ']';
}

int ClassifySection(const ShortString& header) {
  if (header == "[patient identification]") return kPatientIdentification;
  if (header == "[time stamp]") return kTimeStamp;
  if (header == "[session log]") return kSessionLog;
  if (header.Contains(" raw data]")) return kRawData;
  if (header.Contains(" additional text information]")) return kAdditionalText;
  if (header.Contains(" computed test results]")) return kTestResults;
  if (header.Contains(" computed test string results]")) return kStringResults;
  if (header.Contains(" meta information]")) return kMetaInformation;
  return kOtherSection;
}

LineParts SplitLine(std::string_view line, int section_kind) {
  // Cut before the search, so a colon beyond the capacity counts as missing.
  line = line.substr(0, ShortString::kCapacity);
  size_t colon = FindByte(line.data(), line.size(), ':');
  if (colon == line.size()) return LineParts{};
  size_t begin = colon + 1;
  while (begin < line.size() && line[begin] == ' ') ++begin;
  // Each part is made once, in its place.
  if (begin >= line.size()) return LineParts{line.substr(0, colon), {}, {}};
  if (section_kind == kTestResults) {
    // The rest begins with a non-space, so any space of it stands at its second position or
    // later. A result without any space ("42") has no unit.
    size_t space = line.rfind(' ');
    // The search covers the whole line, so the space found may lie before the rest: in "Total
    // score: 42" it is at 12 while begin is 13, and "42" stays undivided.
    if (space != std::string_view::npos && space >= begin) {
      return LineParts{line.substr(0, colon), line.substr(begin, space - begin),
                       line.substr(space + 1)};
    }
  }
  return LineParts{line.substr(0, colon), line.substr(begin), {}};
}

void ApplyRecoding(const ErgexpSettings& settings, LineParts* parts) {
  const std::vector<ShortString>& sources = settings.recodesource.entries;
  const std::vector<ShortString>& targets = settings.recodetarget.entries;
  // Pairs chain: with A to B followed by B to C, an A ends as C.
  for (size_t j = 0; j < sources.size() && j < targets.size(); ++j) {
    if (parts->value == sources[j]) parts->value = targets[j];
    if (parts->unit == sources[j]) parts->unit = targets[j];
    if (parts->label == sources[j]) parts->label = targets[j];
  }
}

ShortString DateFromResultText(const ShortString& value) {
  // Skips the separators at positions 2 and 5: "07.03.1985" gives "07031985".
  return value.Substr(0, 2) + value.Substr(3, 2) + value.Substr(6, 4);
}

ShortString TimeFromResultText(const ShortString& value) {
  return value.Substr(0, 2) + value.Substr(3, 2) + value.Substr(6, 2);
}
