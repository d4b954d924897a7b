// Examination and test-result mapping: time stamp, meta information, additional text, test
// results and string results.
#ifndef ERGEXP_RESULT_MAPPING_H_
#define ERGEXP_RESULT_MAPPING_H_

#include <string_view>

#include "ergexp/conversion.h"
#include "ergexp/result_line.h"

void MapTimeStamp(Conversion& c, const LineParts& parts, std::string_view line);
void MapMetaInformation(Conversion& c, const LineParts& parts, std::string_view line);
void MapAdditionalText(Conversion& c, const LineParts& parts, std::string_view line);
void MapTestResult(Conversion& c, const LineParts& parts, std::string_view line);
void MapStringResult(Conversion& c, const LineParts& parts, std::string_view line);
// Called at every section header, before the new kind takes effect (LDT: 8490 fields after a
// string-results section).
void FlushLanguageVersion(Conversion& c);

#endif  // ERGEXP_RESULT_MAPPING_H_
