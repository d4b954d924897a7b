#ifndef BASE_NUMBER_TEXT_H_
#define BASE_NUMBER_TEXT_H_

// The one reading of numbers in text, for the configuration readers, the run log's size limit,
// the numbered output names and the GDT record's lengths.

#include <cstdint>
#include <string_view>

// `digits` whole as an unsigned number in `base` (10 or 16; hexadecimal in either letter case):
// no blank, no sign, no prefix. False, leaving `*value` alone, when `digits` is empty, holds
// another byte or stands for more than `max`.
bool ParseUnsigned(std::string_view digits, uint64_t max, uint64_t* value, int base = 10);

// The system's integer conversion: leading blanks, then an optional "+" or "-", then decimal
// digits, or "$" and hexadecimal digits; nothing may follow. The value must fit 32 bits
// (hexadecimal up to $FFFFFFFF, taken as its two's-complement value). Returns false, leaving
// `*value` alone, when the text does not convert.
bool ConvertInteger(std::string_view text, int32_t* value);

#endif  // BASE_NUMBER_TEXT_H_
