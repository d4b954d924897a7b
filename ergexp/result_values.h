// The values of a result file that live for the whole conversion.
#ifndef ERGEXP_RESULT_VALUES_H_
#define ERGEXP_RESULT_VALUES_H_

#include <string_view>

#include "base/short_string.h"
#include "ergexp/section_kind.h"

// What date and time hold until the result file gives them.
constexpr std::string_view kNoDate = "00000000";  // DDMMYYYY
constexpr std::string_view kNoTime = "000000";    // HHMMSS

// Values that live for the whole conversion.
struct ResultValues {
  ShortString date_of_test{kNoDate};  // DDMMYYYY
  ShortString start_time{kNoTime};    // HHMMSS
  ShortString language_text;          // LDT: held for 8490
  ShortString version_text;
  // The patient as written into 3000, 3102, 3101 and 3103 (for the run log).
  ShortString patient_number;
  ShortString first_name;
  ShortString surname;
  ShortString date_of_birth;
  int section_kind = kNoSection;
  int section_line_count = 0;
};

#endif  // ERGEXP_RESULT_VALUES_H_
