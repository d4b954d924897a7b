// Windows-1252 and UTF-8, for the edges where the programs meet UTF-8: the terminal and local
// text files that people edit.
#ifndef BASE_ENCODING_H_
#define BASE_ENCODING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Appends `cp1252` converted to UTF-8. The five bytes that Windows-1252 leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own value as code points, as Windows converts them.
void AppendWindows1252AsUtf8(std::string_view cp1252, std::string* out);

// The character a console window shows for the Windows-1252 byte `c`: the code page's own
// character, except that bytes below 32 and byte 127 show as the pictures of the console font
// (code page 437: 1 is U+263A, 27 is U+2190, 127 is U+2302) and byte 0 as a blank. Text from
// data must never act as a control on the device (no bell, back-space, tab or escape).
uint32_t ConsoleCodePoint(unsigned char c);

// Appends `cp1252` converted to UTF-8 as a console shows it (ConsoleCodePoint for every byte).
void AppendWindows1252AsConsoleUtf8(std::string_view cp1252, std::string* out);

// The character sets a console's device may take (on POSIX: the locale's). Every other set
// counts as ASCII, which nearly all of them contain.
enum class ConsoleCharset { kUtf8, kLatin1, kLatin9, kWindows1252, kAscii };

// The set that a codeset name as nl_langinfo(CODESET) gives it stands for ("UTF-8",
// "ISO-8859-1", "ISO-8859-15", "CP1252", "ANSI_X3.4-1968", ...); case, '-' and '_' do not count.
ConsoleCharset ConsoleCharsetNamed(std::string_view codeset);

// Appends `cp1252` as a console in `charset` shows it: ConsoleCodePoint for every byte, in the
// bytes of that set (UTF-8 as AppendWindows1252AsConsoleUtf8). A character that the set lacks,
// a control picture in a single-byte set among them, becomes '?'; no byte of a C1 control
// (0x80 to 0x9F in the ISO sets) is ever written.
void AppendWindows1252AsConsole(std::string_view cp1252, ConsoleCharset charset, std::string* out);

// Decodes one well-formed UTF-8 sequence at the start of `bytes` (no overlong forms, no
// surrogates, nothing above U+10FFFF). Returns its length and sets `*code_point`, or returns 0
// when `bytes` does not start with one.
size_t DecodeUtf8(std::string_view bytes, uint32_t* code_point);

// Whether `bytes` is well-formed UTF-8 holding at least one multi-byte sequence.
bool IsUtf8WithMultiByte(std::string_view bytes);

// The Windows-1252 byte for `code_point`, '?' when the code page lacks it.
unsigned char Windows1252FromCodePoint(uint32_t code_point);

// `utf8` converted to Windows-1252: each well-formed sequence becomes its 1252 byte (or '?'),
// every byte that is not part of one is kept as it is.
std::string Windows1252FromUtf8(std::string_view utf8);

// `utf8` converted to Windows-1252 into `*out`, only when all of it is well-formed UTF-8 and
// every character in it is one the code page has (the five bytes it leaves unassigned count as
// their own code points, as in AppendWindows1252AsUtf8): then converting `*out` back gives
// `utf8` again. Returns false otherwise; `*out` then holds nothing of use.
bool Windows1252FromUtf8Exactly(std::string_view utf8, std::string* out);

// `utf16` (without its byte-order mark), little-endian or big-endian, converted to
// Windows-1252: a surrogate pair is one character, every character 1252 lacks becomes '?' (a
// lone surrogate too), and an odd last byte, half a character, is dropped.
std::string Windows1252FromUtf16(std::string_view utf16, bool big_endian);

#endif  // BASE_ENCODING_H_
