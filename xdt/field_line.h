// The xDT field line, the one layout of every GDT and LDT line:
//
//   position 0, 3 bytes   line length in bytes, decimal, "0" in front ("009" to "264")
//   position 3, 4 bytes   field identifier, decimal digits, "0" in front ("8000", "0201")
//   position 7, 0..255    content
//   then CR LF
//
// The line length counts the whole line: content length + 9.
#ifndef XDT_FIELD_LINE_H_
#define XDT_FIELD_LINE_H_

#include <cstddef>

namespace xdt {
constexpr size_t kLengthDigits = 3;
constexpr size_t kIdentifierDigits = 4;
constexpr size_t kContentStart = kLengthDigits + kIdentifierDigits;  // 7
constexpr size_t kLineEndBytes = 2;                                  // CR LF
constexpr size_t kLineOverhead = kContentStart + kLineEndBytes;      // 9
constexpr size_t kMaxContent = 255;
constexpr size_t kMaxLine = kMaxContent + kLineOverhead;  // 264

// The length of a line with `content_size` bytes of content, as its first three bytes give it.
// Record lengths are sums of these, so every fixed length of a record follows from its
// contents: an empty 8100 placeholder is LineLength(0) = 9, a date line LineLength(8) = 17.
constexpr size_t LineLength(size_t content_size) { return content_size + kLineOverhead; }
}  // namespace xdt

#endif  // XDT_FIELD_LINE_H_
