// Independent models of patimp's rules, for the fuzz oracles: the integer conversion of its
// configuration and record-length fields (the recoding tables: tests/recode_anchors.h).
#ifndef TESTS_FUZZ_PATIMP_MODEL_H_
#define TESTS_FUZZ_PATIMP_MODEL_H_

#include <cstdint>
#include <string_view>

namespace fuzz {

// Leading blanks, an optional sign, then decimal digits, or "$" and hexadecimal digits (up to
// $FFFFFFFF, two's complement); nothing may follow and the value must fit 32 bits. False
// leaves `*value` alone. `*exact` becomes false where the rule has no firm answer (a tab
// among the leading bytes, a sign before "$").
inline bool ConvertInteger(std::string_view text, int32_t* value, bool* exact) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
    if (text[i] == '\t') *exact = false;
    ++i;
  }
  bool negative = false;
  bool sign = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    sign = true;
    ++i;
  }
  if (i < text.size() && text[i] == '$') {
    if (sign) *exact = false;
    ++i;
    if (i == text.size()) return false;
    uint64_t number = 0;
    for (; i < text.size(); ++i) {
      char c = text[i];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) return false;
      number = number * 16 + static_cast<uint64_t>(digit);
      if (number > 0xFFFFFFFFull) return false;
    }
    uint32_t bits = static_cast<uint32_t>(number);
    if (negative) bits = 0u - bits;
    *value = static_cast<int32_t>(bits);
    return true;
  }
  if (i == text.size()) return false;
  int64_t number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    number = number * 10 + (text[i] - '0');
    if (number > 2147483648LL) return false;
  }
  if (negative) number = -number;
  if (number > 2147483647LL || number < -2147483648LL) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

}  // namespace fuzz

#endif  // TESTS_FUZZ_PATIMP_MODEL_H_
