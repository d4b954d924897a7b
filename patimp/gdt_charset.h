// The character set of an incoming GDT file. GDT 2.1 declares it in field 9206 (1: the German
// 7-bit set, 2: code page 437, 3: ISO 8859-1, which GDT 3.5 reads as ISO 8859-15); some
// practice systems write UTF-8 without saying so, some with a byte-order mark. The contents
// are converted to Windows-1252, the programs' one text set.
#ifndef PATIMP_GDT_CHARSET_H_
#define PATIMP_GDT_CHARSET_H_

#include <string_view>

#include "base/short_string.h"
#include "patimp/gdt_record_data.h"

struct PatimpSettings;

// The UTF-8 byte-order mark; a file that begins with it is read without it.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Adds one line as read (without its line end, the byte-order mark removed) to `evidence`.
void AddCharsetEvidence(CharsetEvidence& evidence, std::string_view line);

// Whether the scan of the whole file is needed at all: only the default `auto` of
// gdtcharset with the recoding on decides by the file.
bool GdtCharsetNeedsScan(const PatimpSettings& settings);

// The set to read the file in. 9206 decides when it holds 1, 2 or 3 (3 as ISO 8859-15 when
// 9218 names GDT 3.5 or later); a byte-order mark, or, without a known 9206, well-formed UTF-8
// beyond ASCII, means UTF-8; anything else is code page 437.
GdtCharset ChooseGdtCharset(const PatimpSettings& settings, const CharsetEvidence& evidence);

// The set and why, for the debug trace ("ISO 8859-15 (9206=3, 9218=03.50)").
ShortString GdtCharsetText(GdtCharset charset, const PatimpSettings& settings,
                           const CharsetEvidence& evidence);

// Converts `content` from `charset` to Windows-1252 in place. UTF-8 is composed first (a
// letter and its combining marks become the one letter, "u" and U+0308 "ü"); a letter that
// 1252 lacks becomes its nearest letters ("Ł" "L", "ş" "s", "ő" "ö", "Ĳ" "IJ"), a combining
// mark left over is dropped, and anything else 1252 lacks becomes '?' (UTF-8 may get shorter).
// Returns whether a character of UTF-8 was replaced so; the single-byte sets keep their
// tables and give false.
bool RecodeGdtContent(GdtCharset charset, ShortString& content);

#endif  // PATIMP_GDT_CHARSET_H_
