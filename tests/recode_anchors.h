// What the two recoding tables must hold, from anchors independent of the tables themselves:
// the published code pages 1252 and 437 (the character of every byte), the rule that a
// character goes to its place in the other code page (else to a fixed byte), and, written
// out by hand, every entry where the system's table departs from that rule. The unit tests
// hold xdt/recode.cpp's tables to these; the fuzzers and end-to-end tests predict recoded
// bytes with them.
#ifndef TESTS_RECODE_ANCHORS_H_
#define TESTS_RECODE_ANCHORS_H_

#include <cstddef>

namespace recode_anchors {

// The Unicode character of each byte 0x80..0xFF of code page 1252 (0: none assigned).
inline constexpr char32_t kCp1252[128] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,  // 88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

// The Unicode character of each byte 0x80..0xFF of code page 437.
inline constexpr char32_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

struct Departure {
  unsigned char from, to;
};

// Windows-1252 to code page 437 (ergexp): the entries that are not "the same character, or
// 0xFE where code page 437 lacks it". Quotes and accents become the apostrophe, accented
// letters without a place (and a few with one) the plain letter.
inline constexpr Departure kAnsiToCp437Departures[] = {
    {0x83, 0xFE},  // latin small letter f with hook as 0xFE, not 0x9F
    {0x90, 0x27},  // unassigned as "'"
    {0x91, 0x27},  // left single quotation mark as "'"
    {0xA7, 0x15},  // section sign as control byte 21
    {0xAD, 0xC4},  // soft hyphen as box drawings light horizontal
    {0xB4, 0x27},  // acute accent as "'"
    {0xB6, 0x14},  // pilcrow sign as control byte 20
    {0xB8, 0x2E},  // cedilla as "."
    {0xB9, 0x27},  // superscript one as "'"
    {0xC0, 0x41},  // latin capital letter a with grave as "A"
    {0xC1, 0x41},  // latin capital letter a with acute as "A"
    {0xC2, 0x41},  // latin capital letter a with circumflex as "A"
    {0xC3, 0x41},  // latin capital letter a with tilde as "A"
    {0xC6, 0x41},  // latin capital letter ae as "A"
    {0xC8, 0x45},  // latin capital letter e with grave as "E"
    {0xCA, 0x45},  // latin capital letter e with circumflex as "E"
    {0xCB, 0x45},  // latin capital letter e with diaeresis as "E"
    {0xCC, 0x49},  // latin capital letter i with grave as "I"
    {0xCD, 0x49},  // latin capital letter i with acute as "I"
    {0xCE, 0x49},  // latin capital letter i with circumflex as "I"
    {0xCF, 0x49},  // latin capital letter i with diaeresis as "I"
    {0xD0, 0x44},  // latin capital letter eth as "D"
    {0xD2, 0x4F},  // latin capital letter o with grave as "O"
    {0xD3, 0x4F},  // latin capital letter o with acute as "O"
    {0xD4, 0x4F},  // latin capital letter o with circumflex as "O"
    {0xD5, 0x4F},  // latin capital letter o with tilde as "O"
    {0xD7, 0x78},  // multiplication sign as "x"
    {0xD8, 0x4F},  // latin capital letter o with stroke as "O"
    {0xD9, 0x55},  // latin capital letter u with grave as "U"
    {0xDA, 0x55},  // latin capital letter u with acute as "U"
    {0xDB, 0x55},  // latin capital letter u with circumflex as "U"
    {0xDD, 0x59},  // latin capital letter y with acute as "Y"
    {0xE3, 0x61},  // latin small letter a with tilde as "a"
    {0xE9, 0x65},  // latin small letter e with acute as "e"
    {0xED, 0x69},  // latin small letter i with acute as "i"
    {0xF0, 0xEB},  // latin small letter eth as greek small letter delta
    {0xF5, 0x6F},  // latin small letter o with tilde as "o"
    {0xF7, 0xFE},  // division sign as 0xFE, not 0xF6
    {0xF8, 0x6F},  // latin small letter o with stroke as "o"
    {0xFB, 0x75},  // latin small letter u with circumflex as "u"
    {0xFD, 0x79},  // latin small letter y with acute as "y"
};

// Code page 437 to Windows-1252 (patimp): the seven entries that are not "the same character,
// or 0x80 where code page 1252 lacks it".
inline constexpr Departure kCp437ToAnsiDepartures[] = {
    {0x9F, 0x80},  // latin small letter f with hook as 0x80, not 0x83
    {0xB3, 0x7C},  // box drawings light vertical as "|"
    {0xC4, 0xAD},  // box drawings light horizontal as soft hyphen
    {0xE6, 0x80},  // micro sign as 0x80, not 0xB5
    {0xED, 0xF8},  // greek small letter phi as latin small letter o with stroke
    {0xF9, 0xB7},  // bullet operator as middle dot
    {0xFE, 0xFE},  // black square as latin small letter thorn
};

// The byte of code page `page` (bytes 0x80..0xFF) that holds `c`, or -1.
constexpr int PlaceIn(const char32_t (&page)[128], char32_t c) {
  for (int i = 0; i < 128; ++i) {
    if (c != 0 && page[i] == c) return 0x80 + i;
  }
  return -1;
}

template <size_t N>
constexpr int Departed(const Departure (&departures)[N], unsigned char b) {
  for (const Departure& d : departures) {
    if (d.from == b) return d.to;
  }
  return -1;
}

// The code page 437 place of the character that byte `b` (0x80..0xFF) is in code page 1252,
// or -1 when code page 437 lacks it.
constexpr int SameCharacterIn437(unsigned char b) { return PlaceIn(kCp437, kCp1252[b - 0x80]); }
// The code page 1252 place of the character that byte `b` (0x80..0xFF) is in code page 437,
// or -1 when code page 1252 lacks it.
constexpr int SameCharacterIn1252(unsigned char b) { return PlaceIn(kCp1252, kCp437[b - 0x80]); }

// What the tables give for byte `b`: below 0x80 the byte itself.
constexpr unsigned char AnsiToCp437(unsigned char b) {
  if (b < 0x80) return b;
  if (int to = Departed(kAnsiToCp437Departures, b); to >= 0) return static_cast<unsigned char>(to);
  int place = SameCharacterIn437(b);
  return place >= 0 ? static_cast<unsigned char>(place) : 0xFE;
}
constexpr unsigned char Cp437ToAnsi(unsigned char b) {
  if (b < 0x80) return b;
  if (int to = Departed(kCp437ToAnsiDepartures, b); to >= 0) return static_cast<unsigned char>(to);
  int place = SameCharacterIn1252(b);
  return place >= 0 ? static_cast<unsigned char>(place) : 0x80;
}

}  // namespace recode_anchors

#endif  // TESTS_RECODE_ANCHORS_H_
