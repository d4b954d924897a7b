#include "xdt/recode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace std::string_view_literals;

std::string Hex(int value) {
  static const char kDigits[] = "0123456789ABCDEF";
  return std::string{kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

// Checks the sixteen entries of table row `high` (bytes high*16 .. high*16+15).
void ExpectRow(const uint8_t* table, int high, const uint8_t (&expected)[16]) {
  for (int low = 0; low < 16; ++low) {
    int index = high * 16 + low;
    SCOPED_TRACE("byte " + Hex(index));
    EXPECT_EQ(table[index], expected[low]);
  }
}

TEST(RecodeTableTest, LowerHalfStaysAsItIs) {
  for (int byte = 0; byte < 128; ++byte) {
    SCOPED_TRACE("byte " + Hex(byte));
    EXPECT_EQ(xdt::kAnsiToCp437[byte], byte);
    EXPECT_EQ(xdt::kCp437ToAnsi[byte], byte);
  }
}

TEST(RecodeTableTest, AnsiToCp437Rows) {
  struct Row {
    int high;
    uint8_t entries[16];
  } rows[] = {
      // clang-format off
      {0x8, {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE,
             0xFE, 0xFE}},
      {0x9, {0x27, 0x27, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE,
             0xFE, 0xFE}},
      {0xA, {0xFF, 0xAD, 0x9B, 0x9C, 0xFE, 0x9D, 0xFE, 0x15, 0xFE, 0xFE, 0xA6, 0xAE, 0xAA, 0xC4,
             0xFE, 0xFE}},
      {0xB, {0xF8, 0xF1, 0xFD, 0xFE, 0x27, 0xE6, 0x14, 0xFA, 0x2E, 0x27, 0xA7, 0xAF, 0xAC, 0xAB,
             0xFE, 0xA8}},
      {0xC, {0x41, 0x41, 0x41, 0x41, 0x8E, 0x8F, 0x41, 0x80, 0x45, 0x90, 0x45, 0x45, 0x49, 0x49,
             0x49, 0x49}},
      {0xD, {0x44, 0xA5, 0x4F, 0x4F, 0x4F, 0x4F, 0x99, 0x78, 0x4F, 0x55, 0x55, 0x55, 0x9A, 0x59,
             0xFE, 0xE1}},
      {0xE, {0x85, 0xA0, 0x83, 0x61, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x65, 0x88, 0x89, 0x8D, 0x69,
             0x8C, 0x8B}},
      {0xF, {0xEB, 0xA4, 0x95, 0xA2, 0x93, 0x6F, 0x94, 0xFE, 0x6F, 0x97, 0xA3, 0x75, 0x81, 0x79,
             0xFE, 0x98}},
      // clang-format on
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row " + Hex(row.high * 16));
    ExpectRow(xdt::kAnsiToCp437.data(), row.high, row.entries);
  }
}

TEST(RecodeTableTest, AnsiToCp437Letters) {
  struct Case {
    int ansi, cp437;
  } cases[] = {
      // clang-format off
      {0xC4, 0x8E}, {0xD6, 0x99}, {0xDC, 0x9A},  // capital umlauts
      {0xE4, 0x84}, {0xF6, 0x94}, {0xFC, 0x81},  // small umlauts
      {0xDF, 0xE1},                              // sharp s
      {0xC9, 0x90},                              // E acute keeps its place,
      {0xC8, 0x45}, {0xE9, 0x65},                // E grave and e acute do not
      {0xA7, 0x15}, {0xB6, 0x14},                // the two that become control characters
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("byte " + Hex(c.ansi));
    EXPECT_EQ(xdt::kAnsiToCp437[c.ansi], c.cp437);
  }
}

TEST(RecodeTableTest, Cp437ToAnsiRows) {
  struct Row {
    int high;
    uint8_t entries[16];
  } rows[] = {
      // clang-format off
      {0x8, {0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC,
             0xC4, 0xC5}},
      {0x9, {0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5,
             0x80, 0x80}},
      {0xA, {0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x80, 0xAC, 0xBD, 0xBC, 0xA1,
             0xAB, 0xBB}},
      {0xB, {0x80, 0x80, 0x80, 0x7C, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
             0x80, 0x80}},
      {0xC, {0x80, 0x80, 0x80, 0x80, 0xAD, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
             0x80, 0x80}},
      {0xD, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
             0x80, 0x80}},
      {0xE, {0x80, 0xDF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xF8,
             0x80, 0x80}},
      {0xF, {0x80, 0xB1, 0x80, 0x80, 0x80, 0x80, 0xF7, 0x80, 0xB0, 0xB7, 0xB7, 0x80, 0x80, 0xB2,
             0xFE, 0xA0}},
      // clang-format on
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row " + Hex(row.high * 16));
    ExpectRow(xdt::kCp437ToAnsi.data(), row.high, row.entries);
  }
}

TEST(RecodeTableTest, Cp437ToAnsiExceptionsAndLetters) {
  struct Case {
    int cp437, ansi;
  } cases[] = {
      // clang-format off
      // Where the table differs from a plain code-page conversion.
      {0x9F, 0x80}, {0xE6, 0x80}, {0xB3, 0x7C}, {0xC4, 0xAD},
      {0xED, 0xF8}, {0xF9, 0xB7}, {0xFE, 0xFE},
      // Umlauts and sharp s.
      {0x81, 0xFC}, {0x84, 0xE4}, {0x94, 0xF6}, {0x8E, 0xC4},
      {0x99, 0xD6}, {0x9A, 0xDC}, {0xE1, 0xDF},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("byte " + Hex(c.cp437));
    EXPECT_EQ(xdt::kCp437ToAnsi[c.cp437], c.ansi);
  }
}

TEST(RecodeTest, RecodesEveryByteInPlace) {
  ShortString text("M\xFCller \x00\xA7\xC8"sv);
  xdt::RecodeAnsiToCp437(text);
  EXPECT_EQ(text.view(), "M\x81ller \x00\x15\x45"sv);

  ShortString incoming("M\x81ller \x00\xE1\xB3"sv);
  xdt::RecodeCp437ToAnsi(incoming);
  EXPECT_EQ(incoming.view(), "M\xFCller \x00\xDF|"sv);

  ShortString full(255, '\xE4');
  xdt::RecodeAnsiToCp437(full);
  EXPECT_EQ(full.view(), std::string(255, '\x84'));

  ShortString empty;
  xdt::RecodeAnsiToCp437(empty);
  xdt::RecodeCp437ToAnsi(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(RecodeTest, ReplacesEveryByteBelow32) {
  struct Case {
    std::string_view input;
    unsigned char replacement;
    std::string_view expected;
  } cases[] = {
      {"a\tz\x00\x1F \x7F"sv, 254, "a\xFEz\xFE\xFE \x7F"},
      {"\r\n", 128, "\x80\x80"},
      {"ohne", 254, "ohne"},
      {"", 128, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expected));
    ShortString text(c.input);
    xdt::ReplaceControlChars(text, c.replacement);
    EXPECT_EQ(text.view(), c.expected);
  }
}

// Plain letters with one byte that a conversion changes, at every place of texts from 0 to 40
// bytes: the routines pass plain bytes on in whole words, and the words and the bytes between
// them meet everywhere.
TEST(RecodeTest, EveryPositionOfTextsOfEveryLength) {
  struct Case {
    const char* name;
    void (*convert)(ShortString&);
    char odd;
    char converted;
  } cases[] = {
      {"to code page 437", xdt::RecodeAnsiToCp437, '\xFC', '\x81'},
      {"to Windows", xdt::RecodeCp437ToAnsi, '\x81', '\xFC'},
      {"control character", [](ShortString& t) { xdt::ReplaceControlChars(t, 128); }, '\t', '\x80'},
      {"DEL stays", xdt::RecodeAnsiToCp437, '\x7F', '\x7F'},
  };
  const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";  // 40
  for (const Case& c : cases) {
    for (size_t n = 0; n <= letters.size(); ++n) {
      for (size_t at = 0; at <= n; ++at) {  // at == n: no odd byte
        SCOPED_TRACE(testing::Message() << c.name << ", at " << at << " of " << n);
        std::string expected = letters.substr(0, n);
        ShortString text(expected);
        if (at < n) {
          text[at] = c.odd;
          expected[at] = c.converted;
        }
        c.convert(text);
        ASSERT_EQ(text.view(), expected);
      }
    }
  }
}

}  // namespace
