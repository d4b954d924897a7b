/*
 * Holds whole names against patterns with `*` and `?`, and checks separately whether a text
 * contains such a wildcard at all.
 */
#include "base/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WildcardTest, Matching) {
  // `*` may stand for nothing, `?` needs exactly one byte, and letters compare with their case.
  // The dot is an ordinary byte: `VIREDUZE.*` refuses `VIREDUZE` because the dot is missing.
  struct Row {
    const char* pattern;
    const char* name;
    bool match;
  } rows[] = {
      {"VIREDUZE.*", "VIREDUZE.007", true},
      {"VIREDUZE.*", "VIREDUZE.", true},
      {"VIREDUZE.*", "VIREDUZE", false},
      {"VIREDUZE.*", "vireduze.007", false},
      {"VIREDUZE.*", "XVIREDUZE.007", false},
      {"*", "", true},
      {"*", ".hidden", true},
      {"?", "", false},
      {"?", "a", true},
      {"??", "a", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*.tmp", "00000000.tmp", true},
      {"*.tmp", "00000000.tmpx", false},
      {"*a*", "bab", true},
      {"**x", "abx", true},
      {"exact", "exact", true},
      {"exact", "exactly", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.pattern << " ~ " << row.name);
    EXPECT_EQ(MatchesWildcard(row.pattern, row.name), row.match);
  }
  EXPECT_TRUE(HasWildcard("a*"));
  EXPECT_TRUE(HasWildcard("a?"));
  EXPECT_FALSE(HasWildcard("VIREDUZE.007"));
}

}  // namespace
