// The two fixed recoding tables between the Windows code page (1252) and code page 437.
// Neither is a standard code-page conversion; both are the system's own.
#ifndef XDT_RECODE_H_
#define XDT_RECODE_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/short_string.h"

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

// Writes the `size` bytes of `from`, byte b becoming table[b], to `to`; `to` may be `from`.
// Every table here maps the printable ASCII bytes (32 to 127) to themselves, which the routine
// relies on to pass them on in whole words.
void RecodeInto(char* to, const char* from, size_t size, const uint8_t* table);

// Each maps every byte of `text` in place; the length stays the same.
void RecodeAnsiToCp437(ShortString& text);
void RecodeCp437ToAnsi(ShortString& text);
// Replaces every byte below 32 by `replacement`.
void ReplaceControlChars(ShortString& text, unsigned char replacement);
}  // namespace xdt

#endif  // XDT_RECODE_H_
