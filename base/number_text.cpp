/*
 * Reads a whole text as a number or refuses it: ConvertInteger strips blanks, sign and "$", then
 * leaves digits and range to ParseUnsigned.
 */
#include "base/number_text.h"

#include <charconv>
#include <system_error>

bool ParseUnsigned(std::string_view digits, uint64_t max, uint64_t* value, int base) {
  uint64_t number = 0;
  const char* end = digits.data() + digits.size();
  // Unsigned: a sign is refused like any other byte that is no digit.
  auto [stop, error] = std::from_chars(digits.data(), end, number, base);
  // from_chars reports success for "12x" and stops at the "x", so `stop` must be compared with the
  // end.
  if (digits.empty() || error != std::errc() || stop != end || number > max) return false;
  *value = number;
  return true;
}

bool ConvertInteger(std::string_view text, int32_t* value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hexadecimal = false;
  if (i < text.size() && text[i] == '$') {
    hexadecimal = true;
    ++i;
  }
  // A negative decimal may reach 2147483648, one more than a positive one.
  const uint64_t limit = hexadecimal ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
  uint64_t magnitude = 0;
  if (!ParseUnsigned(text.substr(i), limit, &magnitude, hexadecimal ? 16 : 10)) return false;
  uint32_t bits = static_cast<uint32_t>(magnitude);
  // Negated as unsigned, so -2147483648 does not overflow; "-$FFFFFFFF" gives 1.
  if (negative) bits = 0u - bits;
  *value = static_cast<int32_t>(bits);
  return true;
}
