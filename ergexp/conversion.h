// What the conversion pass hands to the mappings of its sections.
#ifndef ERGEXP_CONVERSION_H_
#define ERGEXP_CONVERSION_H_

#include <string_view>

#include "console/console.h"
#include "ergexp/field_output.h"
#include "ergexp/result_line.h"
#include "ergexp/result_values.h"
#include "ergexp/settings.h"
#include "platform/platform.h"
#include "text/text_file.h"
#include "xdt/field_writer.h"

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

// A mapping, called by the pass with the split (and recoded) parts and the whole line of a
// section of its kind (patient_mapping.h, result_mapping.h).
using SectionMapper = void (*)(Conversion& c, const LineParts& parts, std::string_view line);

#endif  // ERGEXP_CONVERSION_H_
