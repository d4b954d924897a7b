#ifndef BASE_LETTER_CASE_H_
#define BASE_LETTER_CASE_H_

// The one case fold: switches, key and section names, codeset names and Windows paths compare
// their ASCII letters in any case; a Windows file system also folds the accented letters of
// Windows-1252 (UpperWindows1252).

#include <string>
#include <string_view>

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whole, however long.
inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}
inline std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// Whether `a` and `b` differ at most in the case of their ASCII letters.
constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// Upper case for the letters of Windows-1252 (ASCII and the accented ones), as a Windows file
// system compares names.
inline std::string UpperWindows1252(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) {
      c = static_cast<char>(u - 0x20);
    }
  }
  return upper;
}

#endif  // BASE_LETTER_CASE_H_
