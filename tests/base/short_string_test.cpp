/*
 * Pins down a byte string that holds at most 255 bytes and cuts what goes past that instead of
 * failing. The first four tests drive this limit through construction, Append, Prepend and `+`,
 * comparing the kept bytes and not only the size, so a cut at the wrong end shows. The others
 * cover searching, erasing, comparing, numbers as text and the trimming of blanks.
 */
#include "base/short_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(ShortStringTest, AssignKeepsAtMost255Bytes) {
  struct Row {
    size_t length;
    size_t kept;
  } rows[] = {{0, 0}, {1, 1}, {254, 254}, {255, 255}, {256, 255}, {1000, 255}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.length);
    std::string text;
    // A repeating alphabet makes neighbouring bytes differ, so keeping the last 255 of 1000 bytes
    // instead of the first would fail the comparison; a run of one letter would hide it.
    for (size_t i = 0; i < row.length; ++i) text += static_cast<char>('a' + i % 26);
    ShortString s(text);
    ASSERT_EQ(s.size(), row.kept);
    EXPECT_EQ(s.view(), std::string_view(text).substr(0, row.kept));
    ShortString filled(row.length, 'z');
    EXPECT_EQ(filled.view(), std::string(row.kept, 'z'));
  }
}

TEST(ShortStringTest, AppendCutsAt255) {
  struct Row {
    size_t start, added, kept;
  } rows[] = {{250, 4, 254}, {250, 5, 255}, {250, 6, 255}, {255, 1, 255}, {0, 300, 255}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.start << " + " << row.added);
    ShortString s(row.start, 'a');
    s.Append(std::string(row.added, 'b'));
    ASSERT_EQ(s.size(), row.kept);
    // Only the appended part is cut: 250 + 6 keeps all 250 `a` and five `b`, while 255 + 1 keeps
    // no `b` at all.
    EXPECT_EQ(s.view(), std::string(row.start, 'a') + std::string(row.kept - row.start, 'b'));
  }
  ShortString full(255, 'a');
  full += 'x';
  full += "yz";
  EXPECT_EQ(full.view(), std::string(255, 'a'));
  ShortString almost(254, 'a');
  almost += 'x';
  almost += 'y';
  EXPECT_EQ(almost.view(), std::string(254, 'a') + "x");
}

TEST(ShortStringTest, PrependCutsTheEnd) {
  // 254 + 2 is one byte too many, and the old text pays for it: `ab` stays whole and one of the
  // 254 `x` drops off the end.
  ShortString s(254, 'x');
  s.Prepend("ab");
  EXPECT_EQ(s.view(), "ab" + std::string(253, 'x'));
  ShortString t("tail");
  t.Prepend("head-");
  EXPECT_EQ(t, "head-tail");
  ShortString u("x");
  u.Prepend(std::string(300, 'p'));
  EXPECT_EQ(u.view(), std::string(255, 'p'));
}

TEST(ShortStringTest, ConcatenationCuts) {
  ShortString a(200, 'a');
  ShortString joined = a + std::string(100, 'b');
  EXPECT_EQ(joined.view(), std::string(200, 'a') + std::string(55, 'b'));
  EXPECT_EQ(("pre" + ShortString("fix")).view(), "prefix");
}

TEST(ShortStringTest, SubstrFindErase) {
  ShortString s("VIREDUZE.007");
  EXPECT_EQ(s.Substr(9), "007");
  EXPECT_EQ(s.Substr(0, 8), "VIREDUZE");
  EXPECT_EQ(s.Substr(9, 100), "007");
  EXPECT_EQ(s.Substr(12), "");
  EXPECT_EQ(s.Substr(50), "");
  EXPECT_EQ(s.Find('.'), 8u);
  EXPECT_EQ(s.Find('E', 4), 7u);
  EXPECT_EQ(s.Find('x'), ShortString::npos);
  EXPECT_EQ(s.Find("DUZ"), 4u);
  EXPECT_TRUE(s.StartsWith("VIRE"));
  EXPECT_TRUE(s.EndsWith(".007"));
  // A suffix longer than the text (14 bytes against 12) is a plain no; lining up the ends must not
  // step before the first byte.
  EXPECT_FALSE(s.EndsWith("x.VIREDUZE.007"));

  struct Row {
    size_t pos, count;
    const char* expected;
  } rows[] = {{0, 1, "bcdef"},  {2, 2, "abef"},  {4, 100, "abcd"}, {3, ShortString::npos, "abc"},
              {6, 1, "abcdef"}, {9, 1, "abcdef"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.pos << "," << row.count);
    ShortString e("abcdef");
    // A count past the end erases up to the end, and a position at or past the size (6 and 9 here)
    // changes nothing.
    e.Erase(row.pos, row.count);
    EXPECT_EQ(e, row.expected);
  }
  ShortString t("abcdef");
  t.Truncate(3);
  EXPECT_EQ(t, "abc");
  t.Truncate(10);
  EXPECT_EQ(t, "abc");
}

TEST(ShortStringTest, CompareByBytes) {
  EXPECT_TRUE(ShortString("00000001") > ShortString("00000000"));
  EXPECT_TRUE(ShortString("A") < ShortString("a"));
  EXPECT_TRUE(ShortString("\xFC") > ShortString("z"));  // bytes compare unsigned
  EXPECT_TRUE(ShortString("ab") < ShortString("abc"));
}

TEST(ShortStringTest, IntTextAndZeroPadded) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(-12), "-12");
  EXPECT_EQ(IntText(1234567890123LL), "1234567890123");
  // The magnitude of LLONG_MIN is one more than LLONG_MAX, so a conversion that negates first
  // would overflow.
  EXPECT_EQ(IntText(LLONG_MIN), "-9223372036854775808");
  EXPECT_EQ(ZeroPadded("7", 3), "007");
  EXPECT_EQ(ZeroPadded("1234", 3), "1234");
  EXPECT_EQ(ZeroPadded("", 2), "00");
  EXPECT_EQ(ZeroPadded("5", 300).size(), 255u);
  EXPECT_EQ(PaddedNumber(7, 3), "007");
  EXPECT_EQ(PaddedNumber(0, 2), "00");
  EXPECT_EQ(PaddedNumber(1234, 3), "1234");
  EXPECT_EQ(PaddedNumber(2026, 4), "2026");
  EXPECT_EQ(PaddedNumber(99999, 5), "99999");
}

TEST(SpaceTrimTest, OnlySpacesAreRemoved) {
  struct Row {
    const char* text;
    const char* trimmed;
  } rows[] = {{"  a b  ", "a b"}, {"", ""}, {"    ", ""}, {"\ta\t", "\ta\t"}, {"x", "x"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(TrimBlanks(row.text).view(), row.trimmed);
  }
}

}  // namespace
