#include "base/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EncodingTest, Windows1252ToUtf8) {
  struct Row {
    std::string cp1252;
    std::string utf8;
  } rows[] = {
      {"abc", "abc"},
      {std::string("\0\x7F", 2), std::string("\0\x7F", 2)},
      {"\x80", "\xE2\x82\xAC"},
      {"\x81", "\xC2\x81"},
      {"\x8A", "\xC5\xA0"},
      {"\x8D\x8F\x90\x9D", "\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"\x96\x97", "\xE2\x80\x93\xE2\x80\x94"},
      {"\x99", "\xE2\x84\xA2"},
      {"\x9F", "\xC5\xB8"},
      {"\xA0\xC4\xD6\xDC\xDF\xE4\xF6\xFC\xFF",
       "\xC2\xA0\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xBF"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.utf8);
    std::string out = "prefix:";
    AppendWindows1252AsUtf8(row.cp1252, &out);
    EXPECT_EQ(out, "prefix:" + row.utf8);
    // And back, for text that came in as UTF-8.
    EXPECT_EQ(Windows1252FromUtf8(row.utf8), row.cp1252);
  }
}

TEST(EncodingTest, ConsoleShowsControlBytesAsPictures) {
  struct Row {
    unsigned char byte;
    uint32_t code_point;
  } rows[] = {
      {0, 0x0020},   {1, 0x263A},    {7, 0x2022},    {8, 0x25D8},    {9, 0x25CB},
      {10, 0x25D9},  {13, 0x266A},   {20, 0x00B6},   {21, 0x00A7},   {26, 0x2192},
      {27, 0x2190},  {31, 0x25BC},   {32, 0x0020},   {'A', 'A'},     {126, '~'},
      {127, 0x2302}, {0x80, 0x20AC}, {0x81, 0x0081}, {0xE4, 0x00E4}, {0xFF, 0x00FF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.byte));
    EXPECT_EQ(ConsoleCodePoint(row.byte), row.code_point);
  }
  // What a terminal receives: no byte below 32 and no DEL survives.
  std::string out;
  AppendWindows1252AsConsoleUtf8(std::string("a\x1b]0;T\x07\x00\x7F\xFC", 10), &out);
  EXPECT_EQ(out, "a\xE2\x86\x90]0;T\xE2\x80\xA2 \xE2\x8C\x82\xC3\xBC");
}

TEST(EncodingTest, CharsetOfACodesetName) {
  struct Row {
    const char* codeset;
    ConsoleCharset charset;
  } rows[] = {
      {"UTF-8", ConsoleCharset::kUtf8},           {"utf8", ConsoleCharset::kUtf8},
      {"ISO-8859-1", ConsoleCharset::kLatin1},    {"iso88591", ConsoleCharset::kLatin1},
      {"ISO-8859-15", ConsoleCharset::kLatin9},   {"ISO_8859-15", ConsoleCharset::kLatin9},
      {"CP1252", ConsoleCharset::kWindows1252},   {"WINDOWS-1252", ConsoleCharset::kWindows1252},
      {"ANSI_X3.4-1968", ConsoleCharset::kAscii}, {"KOI8-R", ConsoleCharset::kAscii},
      {"ISO-8859-2", ConsoleCharset::kAscii},     {"", ConsoleCharset::kAscii},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.codeset);
    EXPECT_EQ(ConsoleCharsetNamed(row.codeset), row.charset);
  }
}

// One text in every set: u-umlaut, the euro sign, the picture of byte 1, the currency sign of
// 1252 (which ISO 8859-15 replaces by the euro), S with caron, an unassigned byte, the
// picture of 127 and byte 0 (a blank).
TEST(EncodingTest, ConsoleTextInTheLocalesCharset) {
  const std::string text("M\xFCller \x80 \x01 \xA4 \x8A \x81 \x7F \x00.", 21);
  struct Row {
    ConsoleCharset charset;
    std::string bytes;
  } rows[] = {
      {ConsoleCharset::kUtf8,
       "M\xC3\xBCller \xE2\x82\xAC \xE2\x98\xBA \xC2\xA4 \xC5\xA0 \xC2\x81 \xE2\x8C\x82  ."},
      {ConsoleCharset::kLatin1, "M\xFCller ? ? \xA4 ? ? ?  ."},
      {ConsoleCharset::kLatin9, "M\xFCller \xA4 ? ? \xA6 ? ?  ."},
      {ConsoleCharset::kWindows1252, "M\xFCller \x80 ? \xA4 \x8A ? ?  ."},
      {ConsoleCharset::kAscii, "M?ller ? ? ? ? ? ?  ."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.charset));
    std::string out;
    AppendWindows1252AsConsole(text, row.charset, &out);
    EXPECT_EQ(out, row.bytes);
  }
}

TEST(EncodingTest, Utf8Detection) {
  struct Row {
    std::string bytes;
    bool utf8_with_multi_byte;
  } rows[] = {
      {"", false},
      {"plain ascii", false},
      {"gr\xC3\xBC\xC3\x9F", true},
      {"\xF0\x9F\x98\x80", true},
      {"gr\xFC\xDF", false},    // Windows-1252
      {"\xC3", false},          // cut short
      {"\xC3\xBC\xFC", false},  // mixed
      {"\xC4rzte", false},      // a lead byte without its continuation: Windows-1252
      {"\xC4\xC4", false},
      {"\344bc", false},
      {"\xE2\x82", false},  // cut short after a continuation
      {"\xF0\x9F\x98!", false},
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xEF\xBB\xBF", true},       // the byte-order mark itself
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.bytes));
    EXPECT_EQ(IsUtf8WithMultiByte(row.bytes), row.utf8_with_multi_byte);
  }
  EXPECT_EQ(Windows1252FromCodePoint(0x2603), '?');
  EXPECT_EQ(Windows1252FromCodePoint(0x0100), '?');
  EXPECT_EQ(Windows1252FromCodePoint(0x0080), '?');  // a C1 control that 1252 puts the euro on
  EXPECT_EQ(Windows1252FromCodePoint(0x20AC), 0x80);
  EXPECT_EQ(Windows1252FromCodePoint(0x0178), 0x9F);
  EXPECT_EQ(Windows1252FromUtf8("a\xFF\xE2\x98\x83"), "a\xFF?");
}

// The names of the POSIX side are converted only when nothing is lost on the way.
TEST(EncodingTest, Windows1252FromUtf8OnlyWhenNothingIsLost) {
  struct Row {
    std::string utf8;
    bool converted;
    std::string cp1252;  // when converted
  } rows[] = {
      {"", true, ""},
      {"VIREDUZE.000", true, "VIREDUZE.000"},
      {"M\xC3\xBCller", true, "M\xFCller"},
      {"\xC3\234bersicht.000", true, "\334bersicht.000"},
      {"\xE2\x82\xAC\xC5\xB8", true, "\x80\x9F"},  // euro sign, Y diaeresis
      {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", true, "\x81\x8D\x8F\x90\x9D"},  // unassigned
      {"a?b", true, "a?b"},              // a real question mark
      {"M\xFCller", false, ""},          // Latin-1
      {"M\xC3\xBCller\xE9", false, ""},  // UTF-8 with a Latin-1 byte
      {"\xC3", false, ""},               // cut short
      {"\xC0\xAF", false, ""},           // overlong
      {"\xED\xA0\x80", false, ""},       // surrogate
      {"\xC5\201ukasz", false, ""},      // L with stroke: not in 1252
      {"\xC2\x80", false, ""},           // the C1 control whose byte 1252 gives the euro sign
      {"\xF0\x9F\x98\x80", false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.utf8));
    std::string out = "left over";
    EXPECT_EQ(Windows1252FromUtf8Exactly(row.utf8, &out), row.converted);
    if (row.converted) {
      EXPECT_EQ(out, row.cp1252);
    }
  }
}

}  // namespace
