// What the conversion pass shares with the mappings of its sections.
#ifndef ERGEXP_CONVERSION_H_
#define ERGEXP_CONVERSION_H_

#include "console/console.h"
#include "ergexp/settings.h"
#include "platform/platform.h"
#include "platform/short_string.h"
#include "platform/text_file.h"
#include "xdt/field_writer.h"

// Section kinds of a result file, numbered as the system numbers them.
enum SectionKind : int {
  kNoSection = 0,
  kPatientIdentification = 1,
  kTimeStamp = 2,
  kSessionLog = 3,
  kMetaInformation = 4,
  kRawData = 5,
  kAdditionalText = 6,
  kTestResults = 7,
  kStringResults = 8,
  kOtherSection = 9,
};

// Values that live for the whole conversion.
struct ResultValues {
  ShortString date_of_test = "00000000";  // DDMMYYYY
  ShortString start_time = "000000";      // HHMMSS
  ShortString language_text;              // LDT: held for 8490
  ShortString version_text;
  ShortString first_name;
  ShortString surname;
  int section_kind = kNoSection;
  int section_line_count = 0;
};

// A content line taken apart by the line split.
struct LineParts {
  ShortString label;
  ShortString value;
  ShortString unit;
};

// One conversion pass: where the field lines go and what decides their shape.
struct Conversion {
  const ErgexpSettings& settings;
  ResultValues& values;
  FieldWriter& writer;
  TextWriter& temp;  // the temporary field-line file
  Console& console;
  Clock& clock;

  // Writes one field line into the temporary file; the texts stay as they are.
  void Field(std::string_view identifier, std::string_view content) {
    SchreibeFeld(writer, temp, identifier, content);
  }
};


// The mappings, called by the pass with the split (and recoded) parts and the whole line.
// patient_mapping.cpp:
void MapPatientIdentification(Conversion& c, const LineParts& parts, std::string_view line);
// result_mapping.cpp:
void MapTimeStamp(Conversion& c, const LineParts& parts, std::string_view line);
void MapMetaInformation(Conversion& c, const LineParts& parts, std::string_view line);
void MapAdditionalText(Conversion& c, const LineParts& parts, std::string_view line);
void MapTestResult(Conversion& c, const LineParts& parts, std::string_view line);
void MapStringResult(Conversion& c, const LineParts& parts, std::string_view line);
// Called at every section header, before the new kind takes effect (LDT: 8490 fields after a
// string-results section).
void FlushLanguageVersion(Conversion& c);

#endif  // ERGEXP_CONVERSION_H_
