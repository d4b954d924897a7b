/*
 * Fixes the byte arithmetic for paths that have to fit a limited space. Shortening keeps both ends
 * around a 0x85 byte, joining refuses a result above 255 bytes, and the error message uses the
 * shortened form. Wrapping prefers a break just behind a separator near the end of the line.
 */
#include "base/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MiddleCutTest, KeepsTheStartAndTheEnd) {
  // One byte of the width goes to the mark and the end gets the odd one: width 18 leaves 17, so 8
  // from the start and 9 from the end. Literals are split before "EDUZE" because a hex escape
  // would take in the E and D.
  struct Row {
    std::string text;
    size_t width;
    std::string cut;
  } rows[] = {
      {"C:\\GDT\\VIREDUZE.000", 19, "C:\\GDT\\VIREDUZE.000"},  // fits exactly: whole
      {"C:\\GDT\\VIREDUZE.000", 80, "C:\\GDT\\VIREDUZE.000"},
      {"C:\\GDT\\VIREDUZE.000", 18,
       "C:\\GDT\\V\x85"
       "EDUZE.000"},  // one too long
      {"C:\\GDT\\aaaaaaaaaa\\VIREDUZE.000", 22, "C:\\GDT\\aaa\x85IREDUZE.000"},
      {"abcdefgh", 4, "a\x85gh"},  // the end one byte longer than the start
      {"abcdefgh", 3, "a\x85h"},
      {"abcdefgh", 2, "ab"},  // no room for both ends
      {"abcdefgh", 0, ""},
      {"", 5, ""},
      {std::string(300, 'a') + "/VIREDUZE.000", 255,
       std::string(127, 'a') + "\x85" + std::string(114, 'a') + "/VIREDUZE.000"},
      {std::string(300, 'a'), 400, std::string(127, 'a') + "\x85" + std::string(127, 'a')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text + " in " + std::to_string(row.width));
    const ShortString cut = MiddleCut(row.text, row.width);
    EXPECT_EQ(cut, ShortString(row.cut));
    EXPECT_LE(cut.size(), row.width);
  }
}

TEST(JoinPathTest, JoinsOnlyWhatFits) {
  ShortString path = "unchanged";
  const std::string dir = "/" + std::string(241, 'd') + "/";  // 243 bytes
  EXPECT_TRUE(JoinPath({dir, "VUDIZUVO.000"}, &path));        // 255
  EXPECT_EQ(path, ShortString(dir + "VUDIZUVO.000"));
  // Set afresh, since the successful join overwrote it and a refused one must leave it as it was.
  path = "unchanged";
  EXPECT_FALSE(JoinPath({dir, "VUDIZUVO.0000"}, &path));  // 256
  EXPECT_EQ(path, "unchanged");
  EXPECT_EQ(JoinedSize({dir, "~", "x.pid", ".tmp"}), 253u);
}

TEST(PathTooLongMessageTest, ShowsTheStartAndTheEnd) {
  EXPECT_EQ(PathTooLongMessage({"C:\\GDT\\", "VIREDUZE.000"}),
            "Fehler 3, Pfad l\xE4"
            "nger als 255 Zeichen: C:\\GDT\\VIREDUZE.000");
  const std::string dir = "C:\\GDT\\" + std::string(250, 'a') + "\\";
  // The path has 270 bytes and is cut to 80: 39 from the start (7 + 32), the mark, 40 from the end
  // (27 + 13).
  EXPECT_EQ(PathTooLongMessage({dir, "VIREDUZE.000"}),
            "Fehler 3, Pfad l\xE4"
            "nger als 255 Zeichen: C:\\GDT\\" +
                std::string(32, 'a') + "\x85" + std::string(27, 'a') + "\\VIREDUZE.000");
  // A path of 100,000 bytes: the message still fits a text.
  EXPECT_EQ(PathTooLongMessage({std::string(100000, 'b'), "/x"}).size(), 39u + 80u);
}

TEST(WrapPointTest, AfterASeparatorInTheLastQuarter) {
  EXPECT_EQ(WrapPoint("abc", 10), 3u);
  EXPECT_EQ(WrapPoint("abcdefghijklmn", 10), 10u);
  EXPECT_EQ(WrapPoint("abcdefgh/ijklmn", 10), 9u);
  EXPECT_EQ(WrapPoint("abcdefghi\\jklmn", 10), 10u);
  // For width 10 a separator counts in columns 8 to 10; at column 7 the line is filled to 10
  // instead.
  EXPECT_EQ(WrapPoint("abcdefg/hijklmn", 10), 8u);   // column 8 of 10 is still in it
  EXPECT_EQ(WrapPoint("abcdef/ghijklmn", 10), 10u);  // before the last quarter
}

}  // namespace
