// What the conversion pass shares with the mappings of its sections.
#ifndef ERGEXP_CONVERSION_H_
#define ERGEXP_CONVERSION_H_

#include "console/console.h"
#include "ergexp/settings.h"
#include "platform/platform.h"
#include "platform/program_end.h"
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

// What date and time hold until the result file gives them.
constexpr std::string_view kNoDate = "00000000";  // DDMMYYYY
constexpr std::string_view kNoTime = "000000";    // HHMMSS

// Values that live for the whole conversion.
struct ResultValues {
  ShortString date_of_test{kNoDate};  // DDMMYYYY
  ShortString start_time{kNoTime};    // HHMMSS
  ShortString language_text;          // LDT: held for 8490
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

// SchreibeFeld for the steps: a failed write ends the run with a run-time failure of its
// error number ("Laufzeitfehler N").
inline void WriteField(FieldWriter& writer, TextWriter& file, std::string_view identifier,
                       std::string_view content) {
  int error = SchreibeFeld(writer, file, identifier, content);
  if (error != io::kOk) FailAtRunTime(error);
}

// One conversion pass: where the field lines go and what decides their shape.
struct Conversion {
  const ErgexpSettings& settings;
  ResultValues& values;
  FieldWriter& writer;
  TextWriter& temp;  // the temporary field-line file
  Console& console;
  Clock& clock;

  // Writes one field line into the temporary file; the texts stay as they are. A failed
  // write ends the run with a run-time failure of its error number.
  void Field(std::string_view identifier, std::string_view content) {
    WriteField(writer, temp, identifier, content);
  }
};

// The field writer's debug lines on the console.
class ConsoleDebugLines final : public DebugLines {
 public:
  explicit ConsoleDebugLines(Console& console) : console_(console) {}
  void Write(std::string_view text) override { console_.Write(text); }
  void WriteLine(std::string_view text) override { console_.WriteLine(text); }

 private:
  Console& console_;
};

// Where the field writer's debug lines go under `settings`: `lines`, or nowhere when neither
// debug switch is on.
inline DebugLines* WriterDebugLines(const FieldWriterSettings& settings, DebugLines& lines) {
  return settings.debug || settings.debug_ansi_cp437 ? &lines : nullptr;
}

// The mappings, called by the pass with the split (and recoded) parts and the whole line of a
// section of their kind.
using SectionMapper = void (*)(Conversion& c, const LineParts& parts, std::string_view line);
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
