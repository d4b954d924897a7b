/*
 * Pins down which bytes change case: the ASCII helpers fold only the 26 unaccented letters, while
 * the Windows-1252 one folds accented letters as well.
 */
#include "base/letter_case.h"

#include <gtest/gtest.h>

namespace {

TEST(LetterCaseTest, AsciiLettersOnly) {
  EXPECT_EQ(UpperAscii("/check aZ09 \xE4"), "/CHECK AZ09 \xE4");
  EXPECT_EQ(LowerAscii("[Intl] sDECIMAL \xC4"), "[intl] sdecimal \xC4");
  // '{' follows 'z' and '[' follows 'Z', so a letter range one too wide would turn each into the
  // other.
  EXPECT_EQ(UpperAscii('@'), '@');
  EXPECT_EQ(UpperAscii('{'), '{');
  EXPECT_EQ(LowerAscii('['), '[');
}

// 0xE4 and 0xC4 are one letter's two cases in Windows-1252, yet they must compare as different
// here.
TEST(LetterCaseTest, SameIgnoringAsciiCase) {
  struct Row {
    const char* a;
    const char* b;
    bool same;
  } rows[] = {
      {"/CHECK", "/check", true},   {"/CHECK", "/Check", true},
      {"/CHECK", "/CHECKX", false}, {"", "", true},
      {"\xE4", "\xC4", false},      {"COMPUTERNAME", "computername", true},
      {"C:\\A", "c:\\a", true},     {"a", "b", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.a << " " << row.b);
    EXPECT_EQ(SameIgnoringAsciiCase(row.a, row.b), row.same);
  }
}

TEST(LetterCaseTest, UpperWindows1252FoldsTheAccentedLetters) {
  // a-z and 0xE0-0xFE without the division sign 0xF7; 0xFF and 0xDF stay.
  EXPECT_EQ(UpperWindows1252("c:\\m\xFC"
                             "ller\\\xE4\xF7\xFE\xFF\xDF"),
            "C:\\M\xDC"
            "LLER\\\xC4\xF7\xDE\xFF\xDF");
}

}  // namespace
