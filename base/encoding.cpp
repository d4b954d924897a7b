/*
 * Converts text between Windows-1252 and UTF-8, UTF-16 and the single-byte sets of a console, with
 * a code point as the step between. On the way out a byte becomes its code point through
 * kHighControls or the console pictures and is then encoded for the target. On the way in a
 * sequence or unit is decoded and Windows1252FromCodePoint searches kHighControls backwards, so
 * one table serves both directions. Nothing is kept between calls, and '?' stands for a character
 * the target set lacks.
 */
#include "base/encoding.h"

#include "base/letter_case.h"

namespace {

// The code points of bytes 0x80..0x9F in Windows-1252; 0 marks the five unassigned bytes.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The console font's pictures of bytes 0..31 (code page 437); byte 0 shows as a blank.
constexpr uint16_t kControlPictures[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr uint16_t kDeletePicture = 0x2302;

// Only 0x80 to 0x9F can differ from the byte's own value: 0x80 gives 0x20AC, while 0x81 finds 0 in
// the table and stays 0x81.
uint32_t Windows1252CodePoint(unsigned char c) {
  if (c >= 0x80 && c < 0xA0 && kHighControls[c - 0x80] != 0) return kHighControls[c - 0x80];
  return c;
}

// Writes one to three bytes, so `code` must stay below 0x10000, as the values of both tables do.
// 0x20AC becomes E2 82 AC.
void AppendCodePoint(uint32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

void AppendWindows1252AsUtf8(std::string_view cp1252, std::string* out) {
  for (char ch : cp1252) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out->push_back(ch);
      continue;
    }
    AppendCodePoint(Windows1252CodePoint(c), out);
  }
}

uint32_t ConsoleCodePoint(unsigned char c) {
  if (c < 32) return kControlPictures[c];
  if (c == 127) return kDeletePicture;
  return Windows1252CodePoint(c);
}

void AppendWindows1252AsConsoleUtf8(std::string_view cp1252, std::string* out) {
  for (char ch : cp1252) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 32 && c < 127) {
      out->push_back(ch);
    } else {
      AppendCodePoint(ConsoleCodePoint(c), out);
    }
  }
}

// Drops the separators and folds case before comparing whole names: "iso_8859-15" becomes
// "ISO885915". An empty or unknown name gives kAscii.
ConsoleCharset ConsoleCharsetNamed(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    name.push_back(UpperAscii(c));
  }
  if (name == "UTF8") return ConsoleCharset::kUtf8;
  if (name == "ISO88591" || name == "LATIN1") return ConsoleCharset::kLatin1;
  if (name == "ISO885915" || name == "LATIN9") return ConsoleCharset::kLatin9;
  if (name == "CP1252" || name == "WINDOWS1252") return ConsoleCharset::kWindows1252;
  return ConsoleCharset::kAscii;
}

namespace {

// The byte of `code` in ISO 8859-15, which replaces eight characters of ISO 8859-1; '?' when
// the set lacks it.
char Latin9Byte(uint32_t code) {
  switch (code) {
    case 0x20AC:
      return '\xA4';
    case 0x0160:
      return '\xA6';
    case 0x0161:
      return '\xA8';
    case 0x017D:
      return '\xB4';
    case 0x017E:
      return '\xB8';
    case 0x0152:
      return '\xBC';
    case 0x0153:
      return '\xBD';
    case 0x0178:
      return '\xBE';
    // Latin-1 characters whose places now hold the eight above. Passed on by value, the currency
    // sign 0xA4 would show as a euro sign.
    case 0xA4:
    case 0xA6:
    case 0xA8:
    case 0xB4:
    case 0xB8:
    case 0xBC:
    case 0xBD:
    case 0xBE:
      return '?';
    default:
      return code >= 0xA0 && code <= 0xFF ? static_cast<char>(code) : '?';
  }
}

}  // namespace

void AppendWindows1252AsConsole(std::string_view cp1252, ConsoleCharset charset, std::string* out) {
  if (charset == ConsoleCharset::kUtf8) {
    AppendWindows1252AsConsoleUtf8(cp1252, out);
    return;
  }
  for (char ch : cp1252) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const uint32_t code = ConsoleCodePoint(c);
    if (code < 0x80) {
      out->push_back(static_cast<char>(code));
      continue;
    }
    switch (charset) {
      case ConsoleCharset::kLatin1:
        out->push_back(code >= 0xA0 && code <= 0xFF ? static_cast<char>(code) : '?');
        break;
      case ConsoleCharset::kLatin9:
        out->push_back(Latin9Byte(code));
        break;
      // Byte 0x95 has code 0x2022 and maps back to 0x95, so it is written. Byte 7 shows the same
      // 0x2022 but lies below 0x80 and becomes '?'.
      case ConsoleCharset::kWindows1252:
        // The byte itself where it is the code page's own character: not a control picture,
        // not one of the five bytes the code page leaves unassigned (C1 controls elsewhere).
        out->push_back(c >= 0x80 && (code < 0x80 || code >= 0xA0) &&
                               Windows1252FromCodePoint(code) == c
                           ? ch
                           : '?');
        break;
      default:
        out->push_back('?');
        break;
    }
  }
}

// The lead byte sets the length, the first payload bits and the smallest code that length may
// carry. C0 and C1 could start only overlong forms, and F5 to FF no code up to 0x10FFFF, so they
// are refused at once.
size_t DecodeUtf8(std::string_view bytes, uint32_t* code_point) {
  if (bytes.empty()) return 0;
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  size_t length;
  uint32_t code;
  uint32_t minimum;
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its absent bytes are read.
  if (bytes.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // E0 80 80 gives 0, below the minimum of 0x800; ED A0 80 gives the surrogate 0xD800; F4 90 80 80
  // gives 0x110000.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  *code_point = code;
  return length;
}

// One malformed sequence makes the whole answer false; empty and pure ASCII text give false too.
bool IsUtf8WithMultiByte(std::string_view bytes) {
  bool multi_byte = false;
  size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    uint32_t code;
    size_t length = DecodeUtf8(bytes.substr(i), &code);
    if (length == 0) return false;
    multi_byte = true;
    i += length;
  }
  return multi_byte;
}

unsigned char Windows1252FromCodePoint(uint32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    return static_cast<unsigned char>(code_point);
  }
  for (int i = 0; i < 32; ++i) {
    // An unassigned byte matches its own value, so 0x81 gives 0x81 again, but code point 0x80
    // gives '?' because byte 0x80 holds 0x20AC.
    uint32_t assigned = kHighControls[i] != 0 ? kHighControls[i] : 0x80u + i;
    if (assigned == code_point) return static_cast<unsigned char>(0x80 + i);
  }
  return '?';
}

std::string Windows1252FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t code;
    size_t length = DecodeUtf8(utf8.substr(i), &code);
    if (length == 0) {
      // Only one byte is passed over, so decoding starts afresh at the next. A lone E4 stays E4,
      // while C3 A4 becomes E4.
      out.push_back(utf8[i]);
      ++i;
    } else {
      out.push_back(static_cast<char>(Windows1252FromCodePoint(code)));
      i += length;
    }
  }
  return out;
}

bool Windows1252FromUtf8Exactly(std::string_view utf8, std::string* out) {
  out->clear();
  out->reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t code;
    const size_t length = DecodeUtf8(utf8.substr(i), &code);
    if (length == 0) return false;
    const unsigned char byte = Windows1252FromCodePoint(code);
    // '?' is both a real character and the sign of a lacking one; only the code point tells them
    // apart.
    if (byte == '?' && code != '?') return false;
    out->push_back(static_cast<char>(byte));
    i += length;
  }
  return true;
}

std::string Windows1252FromUtf16(std::string_view utf16, bool big_endian) {
  auto unit = [utf16, big_endian](size_t i) -> uint32_t {
    uint32_t first = static_cast<unsigned char>(utf16[i]);
    uint32_t second = static_cast<unsigned char>(utf16[i + 1]);
    return big_endian ? (first << 8) | second : (second << 8) | first;
  };
  std::string out;
  out.reserve(utf16.size() / 2);
  size_t i = 0;
  while (i + 1 < utf16.size()) {
    uint32_t code = unit(i);
    i += 2;
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < utf16.size()) {
      uint32_t low = unit(i);
      // Without a low surrogate here the second unit is not consumed and is read again as its own
      // character: D800 0041 gives "?A".
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, one character and so one '?'.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // A lone surrogate is no character; the code point lies outside 1252 and gives '?'.
    out.push_back(static_cast<char>(Windows1252FromCodePoint(code)));
  }
  return out;
}
