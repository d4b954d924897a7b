// An independent model of the system's text-line rules, for the fuzz oracles: a CR ends a
// line and takes a following LF along; an LF alone is a byte of the line in exchange files and
// a line end in local files; byte 26 ends the file; a line keeps its first 255 bytes and the
// rest of it is skipped; a local file that begins with a byte-order mark, or is valid UTF-8
// holding multi-byte sequences, is read as Windows-1252 ('?' for what 1252 lacks).
#ifndef TESTS_FUZZ_LINE_MODEL_H_
#define TESTS_FUZZ_LINE_MODEL_H_

#include <cstdint>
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
  return Cp1252FromPoints(points, exact);
}

// The lines a reader must yield from `bytes` (already in Windows-1252).
inline std::vector<std::string> ModelLines(std::string_view bytes, bool local) {
  size_t n = bytes.find(kEndOfFile);
  if (n == std::string_view::npos) n = bytes.size();
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < n) {
    std::string line;
    while (i < n && bytes[i] != kCr && !(local && bytes[i] == kLf)) {
      if (line.size() < kMaxLine) line += bytes[i];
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
