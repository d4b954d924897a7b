#include "xdt/recode.h"

#include <array>
#include <cstring>

namespace xdt {

// Both tables are written as their upper halves, indexed by the byte to convert less 0x80,
// sixteen entries a row; the comment names the high digit of the row's bytes. The lower half
// maps every byte to itself.
// clang-format off

// Characters without a place in code page 437 become FE (a small filled square); several
// accented letters lose their accent, umlauts and sharp s keep their code page 437 places.
constexpr uint8_t kAnsiToCp437Upper[128] = {
    0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,  // 8x
    0x27,0x27,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,0xFE,  // 9x
    0xFF,0xAD,0x9B,0x9C,0xFE,0x9D,0xFE,0x15,0xFE,0xFE,0xA6,0xAE,0xAA,0xC4,0xFE,0xFE,  // Ax
    0xF8,0xF1,0xFD,0xFE,0x27,0xE6,0x14,0xFA,0x2E,0x27,0xA7,0xAF,0xAC,0xAB,0xFE,0xA8,  // Bx
    0x41,0x41,0x41,0x41,0x8E,0x8F,0x41,0x80,0x45,0x90,0x45,0x45,0x49,0x49,0x49,0x49,  // Cx
    0x44,0xA5,0x4F,0x4F,0x4F,0x4F,0x99,0x78,0x4F,0x55,0x55,0x55,0x9A,0x59,0xFE,0xE1,  // Dx
    0x85,0xA0,0x83,0x61,0x84,0x86,0x91,0x87,0x8A,0x65,0x88,0x89,0x8D,0x69,0x8C,0x8B,  // Ex
    0xEB,0xA4,0x95,0xA2,0x93,0x6F,0x94,0xFE,0x6F,0x97,0xA3,0x75,0x81,0x79,0xFE,0x98,  // Fx
};

// A character that code page 1252 lacks becomes 80, and so do 9F and E6 although it has them;
// the vertical bar B3, the dash C4 and the signs ED and F9 take a similar Windows character.
constexpr uint8_t kCp437ToAnsiUpper[128] = {
    0xC7,0xFC,0xE9,0xE2,0xE4,0xE0,0xE5,0xE7,0xEA,0xEB,0xE8,0xEF,0xEE,0xEC,0xC4,0xC5,  // 8x
    0xC9,0xE6,0xC6,0xF4,0xF6,0xF2,0xFB,0xF9,0xFF,0xD6,0xDC,0xA2,0xA3,0xA5,0x80,0x80,  // 9x
    0xE1,0xED,0xF3,0xFA,0xF1,0xD1,0xAA,0xBA,0xBF,0x80,0xAC,0xBD,0xBC,0xA1,0xAB,0xBB,  // Ax
    0x80,0x80,0x80,0x7C,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,  // Bx
    0x80,0x80,0x80,0x80,0xAD,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,  // Cx
    0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,  // Dx
    0x80,0xDF,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0x80,0xF8,0x80,0x80,  // Ex
    0x80,0xB1,0x80,0x80,0x80,0x80,0xF7,0x80,0xB0,0xB7,0xB7,0x80,0x80,0xB2,0xFE,0xA0,  // Fx
};

// clang-format on

namespace {

using ByteTable = std::array<uint8_t, 256>;

constexpr ByteTable WithPlainLowerHalf(const uint8_t (&upper)[128]) {
  ByteTable table{};
  for (size_t b = 0; b < 128; ++b) {
    table[b] = static_cast<uint8_t>(b);
    table[b + 128] = upper[b];
  }
  return table;
}

}  // namespace

constexpr ByteTable kAnsiToCp437 = WithPlainLowerHalf(kAnsiToCp437Upper);
constexpr ByteTable kCp437ToAnsi = WithPlainLowerHalf(kCp437ToAnsiUpper);

namespace {

constexpr ByteTable MakeOutgoingTable(bool recode, bool replace) {
  ByteTable table{};
  for (int b = 0; b < 256; ++b) {
    uint8_t out = recode ? kAnsiToCp437[b] : static_cast<uint8_t>(b);
    if (replace && out < 32) out = kControlReplacement;
    table[static_cast<size_t>(b)] = out;
  }
  return table;
}

}  // namespace

// Indexed by recode * 2 + replace; built when the program is compiled.
extern const std::array<std::array<uint8_t, 256>, 4> kOutgoingTables = {
    MakeOutgoingTable(false, false), MakeOutgoingTable(false, true), MakeOutgoingTable(true, false),
    MakeOutgoingTable(true, true)};

namespace {

// Whether every byte of the word is printable ASCII (32 to 127), which every conversion here
// leaves as it is: a byte below 32 borrows into its high bit, a byte of 128 or more has it set.
template <typename Word>
bool AllPlain(Word word) {
  constexpr Word kHigh = static_cast<Word>(0x8080808080808080ULL);
  constexpr Word kSpaces = static_cast<Word>(0x2020202020202020ULL);
  return ((word | ((word - kSpaces) & ~word)) & kHigh) == 0;
}

template <typename Word>
Word Load(const char* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

template <typename Word>
void Store(char* to, Word word) {
  std::memcpy(to, &word, sizeof word);
}

// Writes the `size` bytes of `from`, each through `map`, to `to` (which may be `from`). Plain
// ASCII goes in whole words, the last one overlapping the one before (a plain byte is its own
// conversion, so writing it twice is harmless); texts are short, and most are plain.
template <typename Map>
inline void MapInto(char* to, const char* from, size_t size, Map map) {
  size_t i = 0;
  if (size >= 8) {
    for (; i + 8 <= size; i += 8) {
      uint64_t word = Load<uint64_t>(from + i);
      if (!AllPlain(word)) break;
      Store(to + i, word);
    }
    if (i + 8 > size) {
      if (i == size) return;
      uint64_t last = Load<uint64_t>(from + size - 8);
      if (AllPlain(last)) {
        Store(to + size - 8, last);
        return;
      }
    }
  } else if (size >= 4) {
    uint32_t first = Load<uint32_t>(from);
    uint32_t last = Load<uint32_t>(from + size - 4);
    if (AllPlain(first) && AllPlain(last)) {
      Store(to, first);
      Store(to + size - 4, last);
      return;
    }
  }
  for (; i < size; ++i) {
    to[i] = static_cast<char>(map(static_cast<unsigned char>(from[i])));
  }
}

}  // namespace

void RecodeInto(char* to, const char* from, size_t size, const uint8_t* table) {
  MapInto(to, from, size, [table](unsigned char b) { return table[b]; });
}

void RecodeAnsiToCp437(ShortString& text) {
  RecodeInto(text.data(), text.data(), text.size(), kAnsiToCp437.data());
}

void RecodeCp437ToAnsi(ShortString& text) {
  RecodeInto(text.data(), text.data(), text.size(), kCp437ToAnsi.data());
}

void ReplaceControlChars(ShortString& text, unsigned char replacement) {
  MapInto(text.data(), text.data(), text.size(),
          [replacement](unsigned char b) { return b < 32 ? replacement : b; });
}

}  // namespace xdt
