// An independent model of the system's text-line rules, for the fuzz oracles: a CR ends a
// line and takes a following LF along; an LF alone is a byte of the line in exchange files and
// a line end in local files; byte 26 ends the file; a line keeps its first 255 bytes and the
// rest of it is skipped; a local file that begins with a byte-order mark, or is valid UTF-8
// holding multi-byte sequences, is read as Windows-1252 (composed; '?' for what 1252 lacks).
#ifndef TESTS_FUZZ_LINE_MODEL_H_
#define TESTS_FUZZ_LINE_MODEL_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline constexpr char kCr = 13;
inline constexpr char kLf = 10;
inline constexpr char kEndOfFile = 26;
inline constexpr size_t kMaxLine = 255;

// Windows-1252 bytes 0x80..0x9F by their Unicode code points (0 where the byte is unused).
inline constexpr uint32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Decodes strict UTF-8 (no overlong forms, no surrogates, at most U+10FFFF). Returns false on
// the first invalid sequence.
inline bool DecodeUtf8(std::string_view bytes, std::vector<uint32_t>* points) {
  size_t i = 0;
  while (i < bytes.size()) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    uint32_t cp;
    size_t extra;
    if (b < 0x80) {
      cp = b;
      extra = 0;
    } else if (b >= 0xC2 && b <= 0xDF) {
      cp = b & 0x1F;
      extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      cp = b & 0x0F;
      extra = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      cp = b & 0x07;
      extra = 3;
    } else {
      return false;
    }
    if (i + extra >= bytes.size() && extra > 0) return false;
    for (size_t k = 1; k <= extra; ++k) {
      unsigned char c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    points->push_back(cp);
    i += extra + 1;
  }
  return true;
}

inline bool HasHighByte(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// Code points as Windows-1252: '?' for what the code page lacks. `*exact` becomes false for
// the C1 code points, which the model leaves open.
inline std::string Cp1252FromPoints(const std::vector<uint32_t>& points, bool* exact) {
  std::string out;
  for (uint32_t cp : points) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
    } else if (cp >= 0x80 && cp < 0xA0) {
      *exact = false;
      out += '?';
    } else {
      char byte = '?';
      for (int k = 0; k < 32; ++k) {
        if (kCp1252High[k] == cp) byte = static_cast<char>(0x80 + k);
      }
      out += byte;
    }
  }
  return out;
}

// One character of UTF-8 text: a code point, or a byte that is not part of a sequence.
struct ModelUnit {
  uint32_t code = 0;
  bool raw = false;
};

inline bool IsMark(uint32_t cp) { return cp >= 0x0300 && cp <= 0x036F; }

// The Windows-1252 byte of an ASCII letter with one combining mark where 1252 has the letter
// (the Latin-1 letters, and S, Z with caron), or 0.
inline unsigned char ModelComposed(uint32_t base, uint32_t mark) {
  struct Marked {
    uint32_t mark;
    const char* bases;
    const char* letters;
  };
  static constexpr Marked kMarked[] = {
      {0x0300, "AEIOUaeiou", "\xC0\xC8\xCC\xD2\xD9\xE0\xE8\xEC\xF2\xF9"},
      {0x0301, "AEIOUYaeiouy", "\xC1\xC9\xCD\xD3\xDA\xDD\xE1\xE9\xED\xF3\xFA\xFD"},
      {0x0302, "AEIOUaeiou", "\xC2\xCA\xCE\xD4\xDB\xE2\xEA\xEE\xF4\xFB"},
      {0x0303, "ANOano", "\xC3\xD1\xD5\xE3\xF1\xF5"},
      {0x0308, "AEIOUYaeiouy", "\xC4\xCB\xCF\xD6\xDC\x9F\xE4\xEB\xEF\xF6\xFC\xFF"},
      {0x030A, "Aa", "\xC5\xE5"},
      {0x030C, "SZsz", "\x8A\x8E\x9A\x9E"},
      {0x0327, "Cc", "\xC7\xE7"},
  };
  if (base >= 0x80) return 0;
  for (const Marked& m : kMarked) {
    const char* at = m.mark == mark ? std::strchr(m.bases, static_cast<int>(base)) : nullptr;
    if (at != nullptr && base != 0) return static_cast<unsigned char>(m.letters[at - m.bases]);
  }
  return 0;
}

// The nearest Windows-1252 letters of a letter of Latin Extended-A (and the Romanian S and T
// with comma below) that 1252 lacks: Latin Extended-A holds each base letter's capital and
// small forms in turns, so runs of one base letter tell it; "" where the model does not know.
inline std::string ModelNearest(uint32_t cp) {
  struct Run {
    uint32_t first, last;
    const char *capital, *small;
    bool capital_even;
  };
  static constexpr Run kRuns[] = {
      {0x0100, 0x0105, "A", "a", true},          {0x0106, 0x010D, "C", "c", true},
      {0x010E, 0x0111, "D", "d", true},          {0x0112, 0x011B, "E", "e", true},
      {0x011C, 0x0123, "G", "g", true},          {0x0124, 0x0127, "H", "h", true},
      {0x0128, 0x0131, "I", "i", true},          {0x0132, 0x0133, "IJ", "ij", true},
      {0x0134, 0x0135, "J", "j", true},          {0x0136, 0x0137, "K", "k", true},
      {0x0138, 0x0138, "k", "k", true},          {0x0139, 0x013E, "L", "l", false},
      {0x013F, 0x0140, "L\xB7", "l\xB7", false}, {0x0141, 0x0142, "L", "l", false},
      {0x0143, 0x0148, "N", "n", false},         {0x0149, 0x0149, "'n", "'n", false},
      {0x014A, 0x014B, "N", "n", true},          {0x014C, 0x014F, "O", "o", true},
      {0x0150, 0x0151, "\xD6", "\xF6", true},    {0x0154, 0x0159, "R", "r", true},
      {0x015A, 0x015F, "S", "s", true},          {0x0162, 0x0167, "T", "t", true},
      {0x0168, 0x016F, "U", "u", true},          {0x0170, 0x0171, "\xDC", "\xFC", true},
      {0x0172, 0x0173, "U", "u", true},          {0x0174, 0x0175, "W", "w", true},
      {0x0176, 0x0177, "Y", "y", true},          {0x0179, 0x017C, "Z", "z", false},
      {0x017F, 0x017F, "s", "s", false},         {0x0218, 0x0219, "S", "s", true},
      {0x021A, 0x021B, "T", "t", true},
  };
  for (const Run& run : kRuns) {
    if (cp < run.first || cp > run.last) continue;
    return ((cp % 2 == 0) == run.capital_even) ? run.capital : run.small;
  }
  return "";
}

// The Windows-1252 byte of one code point, '?' where the code page lacks it; `*exact` becomes
// false for the C1 code points, which the model leaves open.
inline char ModelByte(uint32_t cp, bool* exact) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  if (cp < 0xA0) *exact = false;
  for (int k = 0; k < 32; ++k) {
    if (kCp1252High[k] == cp) return static_cast<char>(0x80 + k);
  }
  return '?';
}

// UTF-8 text as Windows-1252, composed first: an ASCII letter and one mark become the 1252
// letter where there is one. With `nearest` (GDT contents) a letter 1252 lacks becomes its
// nearest letters, a mark left over is dropped; without (local files) both become '?', and a
// letter and a mark are composed only into a 1252 letter. `*exact` becomes false where the
// model has no firm answer (two marks on one letter, a mark on a letter beyond ASCII, a
// letter of Latin Extended-B or Latin Extended Additional, which the model does not know).
inline std::string Cp1252FromComposed(const std::vector<ModelUnit>& units, bool nearest,
                                      bool* exact) {
  std::string out;
  for (size_t i = 0; i < units.size();) {
    const ModelUnit unit = units[i++];
    size_t marks = 0;
    uint32_t mark = 0;
    while (i < units.size() && !units[i].raw && IsMark(units[i].code)) {
      mark = units[i++].code;
      ++marks;
    }
    if (unit.code == 0x034F || mark == 0x034F || marks > 1) {
      *exact = false;  // the joiner of class 0, and the order and blocking of several marks
      continue;
    }
    if (unit.raw) {
      out += static_cast<char>(unit.code);
      if (marks > 0) *exact = false;
      continue;
    }
    uint32_t cp = unit.code;
    if (IsMark(cp)) {  // nothing before it: neither it nor the one after composes
      if (!nearest) out.append(1 + marks, '?');
      continue;
    }
    if (marks == 1) {
      const bool letter = (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
      if (cp >= 0x80) {
        *exact = false;
        continue;
      }
      if (const unsigned char composed = ModelComposed(cp, mark); composed != 0) {
        out += static_cast<char>(composed);
        continue;
      }
      // A letter that 1252 lacks, whose base letter is this ASCII letter: only the double
      // acute gives another ("ő" "ö"); with '?' the letter stays and the mark is '?'.
      if (nearest && letter && mark == 0x030B && std::strchr("OUou", static_cast<int>(cp))) {
        out += ModelNearest(cp == 'O' ? 0x0150 : cp == 'o' ? 0x0151 : cp == 'U' ? 0x0170 : 0x0171);
        continue;
      }
    }
    const char byte = ModelByte(cp, exact);
    if (byte != '?' || cp == '?') {
      out += byte;
    } else if (!nearest) {
      out += '?';
    } else if (const std::string near = ModelNearest(cp); !near.empty()) {
      out += near;
    } else {
      if ((cp >= 0x0100 && cp <= 0x02FF) || (cp >= 0x1E00 && cp <= 0x1EFF)) *exact = false;
      out += '?';
    }
    if (marks == 1 && !nearest) out += '?';
  }
  return out;
}

// A file saved as UTF-16 with its byte-order mark: its code units, a surrogate pair taken as
// one code point, an odd last byte dropped.
inline std::vector<uint32_t> Utf16Points(std::string_view file, bool big_endian) {
  std::vector<uint32_t> points;
  auto unit = [&](size_t i) {
    uint32_t a = static_cast<unsigned char>(file[i]), b = static_cast<unsigned char>(file[i + 1]);
    return big_endian ? (a << 8) | b : (b << 8) | a;
  };
  for (size_t i = 2; i + 1 < file.size(); i += 2) {
    uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < file.size()) {
      uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        points.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    points.push_back(u);
  }
  return points;
}

// The local file's bytes as Windows-1252. `*exact` becomes false where the model has no
// firm answer (C1 code points, and a byte 26 that changes whether the file counts as UTF-8).
inline std::string LocalBytes(std::string_view file, bool* exact) {
  if (file.substr(0, 2) == "\xFF\xFE" || file.substr(0, 2) == "\xFE\xFF") {
    return Cp1252FromPoints(Utf16Points(file, file[0] == '\xFE'), exact);
  }
  std::string_view body = file;
  bool convert = false;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") {
    body.remove_prefix(3);
    convert = true;
  }
  std::vector<uint32_t> points;
  bool valid = DecodeUtf8(body, &points);
  if (!convert) {
    convert = valid && HasHighByte(body);
    size_t end = body.find(kEndOfFile);
    if (end != std::string_view::npos) {
      std::vector<uint32_t> ignored;
      std::string_view head = body.substr(0, end);
      if ((DecodeUtf8(head, &ignored) && HasHighByte(head)) != convert) *exact = false;
    }
  }
  if (!convert) return std::string(file);
  if (!valid) {
    // A byte-order mark before bytes that are not UTF-8: how they read is not pinned down.
    *exact = false;
    return std::string(body);
  }
  std::vector<ModelUnit> units;
  for (uint32_t cp : points) units.push_back({cp, false});
  return Cp1252FromComposed(units, /*nearest=*/false, exact);
}

// The lines a reader must yield from `bytes` (already in Windows-1252).
// `max_line`: where a line is cut (the readers' 255, or SIZE_MAX for the whole line).
inline std::vector<std::string> ModelLines(std::string_view bytes, bool local,
                                           size_t max_line = kMaxLine) {
  size_t n = bytes.find(kEndOfFile);
  if (n == std::string_view::npos) n = bytes.size();
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < n) {
    std::string line;
    while (i < n && bytes[i] != kCr && !(local && bytes[i] == kLf)) {
      if (line.size() < max_line) line += bytes[i];
      ++i;
    }
    if (i < n && bytes[i] == kCr) {
      ++i;
      if (i < n && bytes[i] == kLf) ++i;
    } else if (i < n) {
      ++i;  // a lone LF in a local file
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace fuzz

#endif  // TESTS_FUZZ_LINE_MODEL_H_
