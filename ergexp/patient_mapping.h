// Patient identification mapping: patient number (3000), surname (3101), first name (3102),
// date of birth (3103, and 8401 in LDT) from the lines of a "[patient identification]" section.
#ifndef ERGEXP_PATIENT_MAPPING_H_
#define ERGEXP_PATIENT_MAPPING_H_

#include <string_view>

#include "ergexp/conversion.h"
#include "ergexp/result_line.h"

void MapPatientIdentification(Conversion& c, const LineParts& parts, std::string_view line);

#endif  // ERGEXP_PATIENT_MAPPING_H_
