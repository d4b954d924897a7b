#include "xdt/recode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../recode_anchors.h"

namespace {

using namespace std::string_view_literals;

std::string Hex(int value) {
  static const char kDigits[] = "0123456789ABCDEF";
  return std::string{kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

TEST(RecodeTableTest, LowerHalfStaysAsItIs) {
  for (int byte = 0; byte < 128; ++byte) {
    SCOPED_TRACE("byte " + Hex(byte));
    EXPECT_EQ(xdt::kAnsiToCp437[byte], byte);
    EXPECT_EQ(xdt::kCp437ToAnsi[byte], byte);
  }
}

// Every byte of the upper half as the code pages and the listed departures give it.
TEST(RecodeTableTest, UpperHalvesFollowTheCodePagesAndTheirDepartures) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE("byte " + Hex(byte));
    const auto b = static_cast<unsigned char>(byte);
    EXPECT_EQ(xdt::kAnsiToCp437[b], recode_anchors::AnsiToCp437(b));
    EXPECT_EQ(xdt::kCp437ToAnsi[b], recode_anchors::Cp437ToAnsi(b));
  }
}

// A letter that both code pages hold goes to its own place in either direction, except the
// few that ergexp writes as the plain letter.
TEST(RecodeTableTest, LettersBothCodePagesHoldKeepTheirCharacter) {
  // Written by hand: the letters of code page 1252 that code page 437 holds as well.
  const char32_t letters[] = {
      U'\u00C4', U'\u00C5', U'\u00C6', U'\u00C7', U'\u00C9', U'\u00D1', U'\u00D6', U'\u00DC',
      U'\u00DF', U'\u00E0', U'\u00E1', U'\u00E2', U'\u00E4', U'\u00E5', U'\u00E6', U'\u00E7',
      U'\u00E8', U'\u00E9', U'\u00EA', U'\u00EB', U'\u00EC', U'\u00ED', U'\u00EE', U'\u00EF',
      U'\u00F1', U'\u00F2', U'\u00F3', U'\u00F4', U'\u00F6', U'\u00F9', U'\u00FA', U'\u00FB',
      U'\u00FC', U'\u00FF', U'\u0192', U'\u00AA', U'\u00BA', U'\u00B5'};
  // ergexp writes four as the plain letter (\u00C6 as A, \u00E9 as e, \u00ED as i, \u00FB as u)
  // and drops \u0192; patimp reads \u0192 and \u00B5 as 0x80.
  const char32_t plain_in_437[] = {U'\u00C6', U'\u00E9', U'\u00ED', U'\u00FB', U'\u0192'};
  const char32_t lost_in_1252[] = {U'\u0192', U'\u00B5'};
  auto listed = [](const auto& list, char32_t c) {
    for (char32_t l : list) {
      if (l == c) return true;
    }
    return false;
  };
  for (char32_t letter : letters) {
    SCOPED_TRACE("U+" + Hex(static_cast<int>(letter >> 8)) + Hex(static_cast<int>(letter)));
    const int ansi = recode_anchors::PlaceIn(recode_anchors::kCp1252, letter);
    const int cp437 = recode_anchors::PlaceIn(recode_anchors::kCp437, letter);
    ASSERT_GE(ansi, 0x80);
    ASSERT_GE(cp437, 0x80);
    if (!listed(plain_in_437, letter)) {
      EXPECT_EQ(xdt::kAnsiToCp437[ansi], cp437);
    }
    if (!listed(lost_in_1252, letter)) {
      EXPECT_EQ(xdt::kCp437ToAnsi[cp437], ansi);
    }
  }
}

// A byte that keeps its character on the way to code page 437 comes back as itself, and the
// other way round, wherever the way back is no listed departure.
TEST(RecodeTableTest, RoundTripsOfKeptCharacters) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE("byte " + Hex(byte));
    const auto b = static_cast<unsigned char>(byte);
    const int cp437 = xdt::kAnsiToCp437[b];
    if (cp437 == recode_anchors::SameCharacterIn437(b) &&
        recode_anchors::Departed(recode_anchors::kCp437ToAnsiDepartures,
                                 static_cast<unsigned char>(cp437)) < 0) {
      EXPECT_EQ(xdt::kCp437ToAnsi[cp437], b);
    }
    const int ansi = xdt::kCp437ToAnsi[b];
    if (ansi == recode_anchors::SameCharacterIn1252(b) &&
        recode_anchors::Departed(recode_anchors::kAnsiToCp437Departures,
                                 static_cast<unsigned char>(ansi)) < 0) {
      EXPECT_EQ(xdt::kAnsiToCp437[ansi], b);
    }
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

// Two changed bytes anywhere in texts of up to 40 bytes, recoded in place and into another
// buffer: after a word with a changed byte, the next words go whole again.
TEST(RecodeTest, TwoChangedBytesAnywhereInPlaceAndApart) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";  // 40
  const uint8_t* table = xdt::kAnsiToCp437.data();
  for (size_t n = 2; n <= letters.size(); ++n) {
    for (size_t first = 0; first < n; ++first) {
      for (size_t second = first + 1; second < n; ++second) {
        SCOPED_TRACE(testing::Message() << first << " and " << second << " of " << n);
        std::string from = letters.substr(0, n);
        from[first] = '\xC4';   // becomes 8E
        from[second] = '\xDF';  // becomes E1
        std::string expected = letters.substr(0, n);
        expected[first] = '\x8E';
        expected[second] = '\xE1';
        std::string apart(n, '?');
        xdt::RecodeInto(apart.data(), from.data(), n, table);
        ASSERT_EQ(apart, expected);
        xdt::RecodeInto(from.data(), from.data(), n, table);
        ASSERT_EQ(from, expected);
      }
    }
  }
}

}  // namespace
