/*
 * Tests the way from UTF-8 to Windows-1252 at three levels. Whole texts go through the conversion,
 * which joins base letters with the marks after them and then takes the nearest letters or writes
 * `?` for what 1252 lacks. The composition lookups are then checked by themselves. Last, a whole
 * Unicode block is walked through the nearest letters, so a gap shows even if no sample text uses
 * that letter.
 */
#include "base/utf8_letters.h"

#include <gtest/gtest.h>

#include <string>

#include "base/encoding.h"

namespace {

TEST(Utf8LettersTest, ComposedAndNearestLetters) {
  // Some literals are split in the middle of a word because a hex escape takes every hex digit
  // that follows: `\x9F` directly before an `e` would read as `\x9Fe`, too large for a char.
  struct Row {
    const char* name;
    std::string utf8;
    // A mark that cannot join its letter vanishes here, while the question mark mode writes a `?`
    // for it: `1` with an acute gives `1` and `1?`.
    std::string nearest;   // Utf8Lacking::kNearest, Windows-1252
    std::string question;  // Utf8Lacking::kQuestionMark
    // One expected flag serves both modes. Joining `u` and a diaeresis to `ü` is no replacement,
    // and neither is a `?` that the text had itself, so looking for `?` in the result cannot stand
    // in for the flag.
    bool replaced;
  } rows[] = {
      {"Polish", "\xC5\x81ukasz Wi\xC5\x9Bniewski", "Lukasz Wisniewski", "?ukasz Wi?niewski", true},
      {"Turkish cedilla",
       "Ay\xC5\x9F"
       "e \xC5\x9E"
       "ahin",
       "Ayse Sahin", "Ay?e ?ahin", true},
      {"Turkish dotless i", "Y\xC4\xB1lmaz", "Yilmaz", "Y?lmaz", true},
      {"Turkish dotted I", "\xC4\xB0stanbul", "Istanbul", "?stanbul", true},
      {"Turkish breve",
       "Do\xC4\x9F"
       "an",
       "Dogan", "Do?an", true},
      {"Czech",
       "D\xC5\x99"
       "ev\xC3\xAD\xC4\x8D"
       "ek",
       "Dr"
       "ev\xED"
       "cek",
       "D?ev\xED?ek", true},
      {"Hungarian double acute",
       "Erd\xC5\x91s \xC5\xB0"
       "r",
       "Erd\xF6s \xDCr", "Erd?s ?r", true},
      {"Romanian comma below",
       "\xC8\x98tef\xC4\x83nescu \xC8\x9A"
       "a\xC8\x9B"
       "a",
       "Stefanescu Tata", "?tef?nescu ?a?a", true},
      {"Croatian and Maltese stroke",
       "\xC4\x90uro \xC4\xA6"
       "al",
       "Duro Hal", "?uro ?al", true},
      {"ligature as two letters", "\xC4\xB2sbrand", "IJsbrand", "?sbrand", true},
      {"1252 holds OE, S and Z with caron, Y with diaeresis",
       "\xC5\x92 \xC5\x93 \xC5\xA0 \xC5\xA1 \xC5\xBD \xC5\xBE \xC5\xB8",
       "\x8C \x9C \x8A \x9A \x8E \x9E \x9F", "\x8C \x9C \x8A \x9A \x8E \x9E \x9F", false},
      {"decomposed umlaut", "Ju\xCC\x88rgen", "J\xFCrgen", "J\xFCrgen", false},
      {"decomposed acute", "Rene\xCC\x81", "Ren\xE9", "Ren\xE9", false},
      {"decomposed comma below",
       "S\xCC\xA6"
       "erban",
       "Serban", "S?erban", true},
      // u, diaeresis, macron: "ü", then U+01D6, which 1252 lacks; its base letter is "ü".
      {"a letter with two marks", "u\xCC\x88\xCC\x84", "\xFC", "\xFC?", true},
      // In canonical order the cedilla (below) comes before the acute (above): "ç", then
      // U+1E09, whose base letter is "ç".
      {"two marks out of canonical order", "c\xCC\x81\xCC\xA7", "\xE7", "\xE7?", true},
      // The diaeresis, of the same class, stands between the s and the caron: not composed.
      {"a mark blocked by one of its class", "s\xCC\x88\xCC\x8C", "s", "s??", true},
      {"Vietnamese", "Nguy\xE1\xBB\x85n Tr\xE1\xBA\xA7n Ph\xE1\xBA\xA1m", "Nguy\xEAn Tr\xE2n Pham",
       "Nguy?n Tr?n Ph?m", true},
      {"Vietnamese decomposed", "Nguye\xCC\x82\xCC\x83n", "Nguy\xEAn", "Nguy\xEA?n", true},
      {"capital sharp s",
       "STRA\xE1\xBA\x9E"
       "E",
       "STRA\xDF"
       "E",
       "STRA?E", true},
      {"a mark at the start",
       "\xCC\x88"
       "Anna",
       "Anna", "?Anna", true},
      {"a mark after a blank", "a \xCC\x81", "a ", "a ?", true},
      {"a mark after a digit", "1\xCC\x81", "1", "1?", true},
      {"a CJK letter", "\xE6\x9D\x8E Wei", "? Wei", "? Wei", true},
      {"a question mark of its own", "Wer?", "Wer?", "Wer?", false},
      {"a byte that is no sequence is kept", "M\xFCller \xC3", "M\xFCller \xC3", "M\xFCller \xC3",
       false},
      {"a mark after a byte that is no sequence", "\xFC\xCC\x88", "\xFC", "\xFC?", true},
      {"empty", "", "", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    bool replaced = false;
    EXPECT_EQ(Windows1252FromUtf8Composed(row.utf8, Utf8Lacking::kNearest, &replaced), row.nearest);
    EXPECT_EQ(replaced, row.replaced);
    // Reset, because a true left from the first call would hide a second call that does not set
    // it.
    replaced = false;
    EXPECT_EQ(Windows1252FromUtf8Composed(row.utf8, Utf8Lacking::kQuestionMark, &replaced),
              row.question);
    EXPECT_EQ(replaced, row.replaced);
    EXPECT_LE(row.nearest.size(), row.utf8.size());
  }
}

TEST(Utf8LettersTest, CompositionTable) {
  struct Row {
    // A letter of 0 means that the pair makes no single letter. The base may itself be a composed
    // one: 0x00FC with a macron gives 0x01D6, which is how a second mark gets joined.
    uint32_t base, mark, letter;
  } rows[] = {{'A', 0x0300, 0x00C0},    {'u', 0x0308, 0x00FC},    {'y', 0x0308, 0x00FF},
              {'C', 0x0327, 0x00C7},    {'L', 0x0301, 0x0139},    {'s', 0x0327, 0x015F},
              {'G', 0x0306, 0x011E},    {'I', 0x0307, 0x0130},    {'o', 0x030B, 0x0151},
              {'z', 0x0307, 0x017C},    {0x00FC, 0x0304, 0x01D6}, {'S', 0x0326, 0x0218},
              {'t', 0x0326, 0x021B},    {'a', 0x0328, 0x0105},    {0x00C5, 0x0301, 0x01FA},
              {'L', 0x0335, 0},         {'G', 0x0326, 0},         {'q', 0x0301, 0},
              {0x0301, 0x0301, 0},      {'e', 0x0323, 0x1EB9},    {0x00EA, 0x0303, 0x1EC5},
              {0x01A1, 0x0300, 0x1EDD}, {'w', 0x0302, 0x0175},    {0x0259, 0x0301, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.letter);
    EXPECT_EQ(ComposedLetter(row.base, row.mark), row.letter);
  }
  // Marks of a lower class come first in canonical order, so the cedilla (202) goes before the
  // acute (230); marks of equal class keep their order, and the earlier one blocks the later.
  EXPECT_EQ(CombiningClass(0x0301), 230);
  EXPECT_EQ(CombiningClass(0x0323), 220);
  EXPECT_EQ(CombiningClass(0x0327), 202);
  EXPECT_EQ(CombiningClass(0x031B), 216);
  EXPECT_EQ(CombiningClass(0x034F), 0);
  EXPECT_EQ(CombiningClass('a'), 0);
  EXPECT_FALSE(IsCombiningMark(0x02FF));
  EXPECT_TRUE(IsCombiningMark(0x0300));
  EXPECT_TRUE(IsCombiningMark(0x036F));
  EXPECT_FALSE(IsCombiningMark(0x0370));
}

// Every letter of Latin Extended-A is either in 1252 or has letters there, and no '?' among
// them; the Romanian letters of Latin Extended-B too.
TEST(Utf8LettersTest, EveryLetterOfLatinExtendedAHasANearestForm) {
  const uint32_t in_1252[] = {0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E};
  auto is_1252_letter = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0x8A ||
           c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == '\'' || c == 0xB7;
  };
  for (uint32_t letter = 0x0100; letter <= 0x017F; ++letter) {
    SCOPED_TRACE(letter);
    const std::string_view nearest = NearestWindows1252Letters(letter);
    bool holds = false;
    for (uint32_t own : in_1252) holds = holds || own == letter;
    if (holds) {
      // Empty means nothing to replace: 1252 has the letter itself. The loop has to go on to the
      // next letter from here, since the ASSERT below demands a replacement and would end the
      // test.
      EXPECT_TRUE(nearest.empty());
      EXPECT_NE(Windows1252FromCodePoint(letter), '?');
      continue;
    }
    ASSERT_FALSE(nearest.empty());
    // Each code point of this block takes two bytes in UTF-8, so two letters at most keep the
    // result from growing.
    EXPECT_LE(nearest.size(), 2u);
    for (char c : nearest) EXPECT_TRUE(is_1252_letter(static_cast<unsigned char>(c))) << c;
  }
  EXPECT_EQ(NearestWindows1252Letters(0x0218), "S");
  EXPECT_EQ(NearestWindows1252Letters(0x0219), "s");
  EXPECT_EQ(NearestWindows1252Letters(0x021A), "T");
  EXPECT_EQ(NearestWindows1252Letters(0x021B), "t");
  EXPECT_EQ(NearestWindows1252Letters(0x0142), "l");
  EXPECT_EQ(NearestWindows1252Letters(0x0131), "i");
  EXPECT_EQ(NearestWindows1252Letters(0x0150), "\xD6");
  EXPECT_EQ(NearestWindows1252Letters(0x01C6), "d\x9E");
  EXPECT_EQ(NearestWindows1252Letters(0x00FC), "");  // 1252 holds it itself
  // Empty again, but for another reason than U+00FC above: there is no near letter, and the
  // conversion writes `?` for this one even in nearest mode.
  EXPECT_EQ(NearestWindows1252Letters(0x674E), "");
}

}  // namespace
