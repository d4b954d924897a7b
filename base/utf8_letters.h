// The letters of UTF-8 text on their way to Windows-1252: a letter written as its base letter
// and combining marks (U+0300..U+036F) is composed first, as Unicode's canonical composition
// (NFC) does, so that "u" followed by U+0308 becomes the 1252 letter "ü"; a letter that 1252
// lacks may then become its nearest letter that 1252 has ("Ł" becomes "L").
#ifndef BASE_UTF8_LETTERS_H_
#define BASE_UTF8_LETTERS_H_

#include <cstdint>
#include <string>
#include <string_view>

// The canonical combining class of `code_point` (230 for a mark above, 220 below, 202
// attached below, ...), for the marks U+0300..U+036F; 0 for every other character.
int CombiningClass(uint32_t code_point);

// Whether `code_point` is one of the combining marks U+0300..U+036F.
bool IsCombiningMark(uint32_t code_point);

// The precomposed letter of `base` followed by the combining mark `mark` ("A" and U+0301 give
// U+00C1), for every such letter of Latin-1 Supplement, Latin Extended-A, -B and Latin
// Extended Additional; 0 when Unicode has none there.
uint32_t ComposedLetter(uint32_t base, uint32_t mark);

// The nearest Windows-1252 letters of a letter that 1252 lacks: its base letter (the first of
// its Unicode decomposition, again until 1252 has it: "Ǖ" gives "Ü"), or by shape where it has
// no decomposition ("Ł" gives "L", "ı" "i"), a ligature as two letters ("Ĳ" gives "IJ").
// Empty for what has no such letter (a CJK character, a letter 1252 holds itself).
std::string_view NearestWindows1252Letters(uint32_t code_point);

// What becomes of a character that Windows-1252 lacks once the text is composed.
enum class Utf8Lacking {
  // '?' for it, and for each combining mark left over; a letter and a mark are composed
  // only into a letter that 1252 has, so no text reads worse than without composition.
  kQuestionMark,
  kNearest,  // its nearest letters where it has some, else '?'; a mark left over is dropped
};

// `utf8` composed and converted to Windows-1252: each well-formed sequence becomes its 1252
// byte, or as `lacking` says; every byte that is not part of one is kept as it is. The result
// is never longer than `utf8`. `*replaced`, when given, tells whether any character had no
// 1252 form of its own (became its nearest letters, '?' or nothing); composition alone does
// not count.
std::string Windows1252FromUtf8Composed(std::string_view utf8, Utf8Lacking lacking,
                                        bool* replaced = nullptr);

#endif  // BASE_UTF8_LETTERS_H_
