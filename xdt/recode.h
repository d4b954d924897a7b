// The two fixed recoding tables between the Windows code page (1252) and code page 437.
// Neither is a standard code-page conversion; both are the system's own.
#ifndef XDT_RECODE_H_
#define XDT_RECODE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/short_string.h"

namespace xdt {
// Windows-1252 to code page 437, for outgoing GDT/LDT contents (ergexp).
extern const std::array<uint8_t, 256> kAnsiToCp437;
// Code page 437 to Windows-1252, for incoming GDT contents (patimp).
extern const std::array<uint8_t, 256> kCp437ToAnsi;

// What SchreibeFeld puts in place of a content byte below 32 (a small filled square in code
// page 437): control characters would break the receiving side's line structure.
constexpr unsigned char kControlReplacement = 254;

// SchreibeFeld's content conversions as one table, byte b becoming table[b]: the recoding to
// code page 437 when `recode`, then, when `replace`, kControlReplacement for a byte below 32.
// The order matters: the recoding turns 167 and 182 into control characters.
extern const std::array<std::array<uint8_t, 256>, 4> kOutgoingTables;
inline const uint8_t* OutgoingContentTable(bool recode, bool replace) {
  return kOutgoingTables[(recode ? 2 : 0) + (replace ? 1 : 0)].data();
}

namespace recode_detail {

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
// conversion, so writing it twice is harmless); a word with another byte goes byte by byte,
// and the next word is tried whole again. Texts are short, and most of their words are plain.
template <typename Map>
inline void MapInto(char* to, const char* from, size_t size, Map map) {
  auto map_bytes = [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      to[i] = static_cast<char>(map(static_cast<unsigned char>(from[i])));
    }
  };
  if (size >= 8) {
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t word = Load<uint64_t>(from + i);
      if (AllPlain(word)) {
        Store(to + i, word);
      } else {
        map_bytes(i, i + 8);
      }
    }
    if (i == size) return;
    // The bytes before i are written; a plain last word only writes them again as they are.
    uint64_t last = Load<uint64_t>(from + size - 8);
    if (AllPlain(last)) {
      Store(to + size - 8, last);
    } else {
      map_bytes(i, size);
    }
    return;
  }
  if (size >= 4) {
    uint32_t first = Load<uint32_t>(from);
    uint32_t last = Load<uint32_t>(from + size - 4);
    if (AllPlain(first) && AllPlain(last)) {
      Store(to, first);
      Store(to + size - 4, last);
      return;
    }
  }
  map_bytes(0, size);
}

}  // namespace recode_detail

// Writes the `size` bytes of `from`, byte b becoming table[b], to `to`; `to` may be `from`.
// Every table here maps the printable ASCII bytes (32 to 127) to themselves, which the routine
// relies on to pass them on in whole words. Inline: it runs for every field line written.
inline void RecodeInto(char* to, const char* from, size_t size, const uint8_t* table) {
  recode_detail::MapInto(to, from, size, [table](unsigned char b) { return table[b]; });
}

// Each maps every byte of `text` in place; the length stays the same.
void RecodeAnsiToCp437(ShortString& text);
void RecodeCp437ToAnsi(ShortString& text);
// Replaces every byte below 32 by `replacement`.
void ReplaceControlChars(ShortString& text, unsigned char replacement);
}  // namespace xdt

#endif  // XDT_RECODE_H_
