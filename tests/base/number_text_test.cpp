/*
 * Checks that a number is read only from a non-empty text made up of digits of the base, up to and
 * including the limit.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ParseUnsignedTest, WholeDigitsWithinTheLimit) {
  // 2^64 in decimal would wrap to 0 and pass the limit, so overflow must be noticed before the
  // comparison.
  struct Row {
    const char* digits;
    uint64_t max;
    int base;
    bool read;
    uint64_t value;
  } rows[] = {
      {"0", 9, 10, true, 0},
      {"007", 999, 10, true, 7},
      {"999", 999, 10, true, 999},
      {"1000", 999, 10, false, 5},
      {"18446744073709551615", UINT64_MAX, 10, true, UINT64_MAX},
      {"18446744073709551616", UINT64_MAX, 10, false, 5},
      {"", 999, 10, false, 5},
      {"+1", 999, 10, false, 5},
      {"-1", 999, 10, false, 5},
      {" 1", 999, 10, false, 5},
      {"1 ", 999, 10, false, 5},
      {"1a", 999, 10, false, 5},
      {"0x1", 999, 16, false, 5},
      {"fF", 255, 16, true, 255},
      {"100", 255, 16, false, 5},
      {"G", 255, 16, false, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.digits);
    // No accepted row yields 5, so a 5 afterwards shows that a refused text left the output alone.
    uint64_t value = 5;
    EXPECT_EQ(ParseUnsigned(row.digits, row.max, &value, row.base), row.read);
    EXPECT_EQ(value, row.value);
  }
}

}  // namespace
