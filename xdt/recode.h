// The two fixed recoding tables between the Windows code page (1252) and code page 437.
// Neither is a standard code-page conversion; both are the system's own.
#ifndef XDT_RECODE_H_
#define XDT_RECODE_H_

#include <cstdint>

#include "platform/short_string.h"

namespace xdt {
// Windows-1252 to code page 437, for outgoing GDT/LDT contents (ergexp).
extern const uint8_t kAnsiToCp437[256];
// Code page 437 to Windows-1252, for incoming GDT contents (patimp).
extern const uint8_t kCp437ToAnsi[256];

// Each maps every byte of `text` in place; the length stays the same.
void RecodeAnsiToCp437(ShortString& text);
void RecodeCp437ToAnsi(ShortString& text);
// Replaces every byte below 32 by `replacement`.
void ReplaceControlChars(ShortString& text, unsigned char replacement);
}  // namespace xdt

#endif  // XDT_RECODE_H_
