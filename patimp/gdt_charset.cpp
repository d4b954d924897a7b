#include "patimp/gdt_charset.h"

#include <cstdint>

#include "base/encoding.h"
#include "base/number_text.h"
#include "base/utf8_letters.h"
#include "patimp/settings.h"
#include "xdt/field_line.h"
#include "xdt/recode.h"

namespace {

// Whether `rest` is the beginning of a UTF-8 sequence that goes on beyond it: a lead byte and
// fewer continuation bytes than it announces.
bool IsCutSequence(std::string_view rest) {
  const unsigned char lead = static_cast<unsigned char>(rest[0]);
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length <= rest.size()) return false;
  for (size_t i = 1; i < rest.size(); ++i) {
    if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

// Whether `line` is well-formed UTF-8. A line the reader cut at its capacity may end inside a
// sequence: a lead byte and the continuation bytes that fit still count as well-formed.
bool IsWellFormedUtf8(std::string_view line) {
  size_t i = 0;
  while (i < line.size()) {
    if (static_cast<unsigned char>(line[i]) < 0x80) {
      ++i;
      continue;
    }
    uint32_t code_point = 0;
    size_t n = DecodeUtf8(line.substr(i), &code_point);
    if (n == 0) return line.size() == ShortString::kCapacity && IsCutSequence(line.substr(i));
    i += n;
  }
  return true;
}

// 9218 names GDT 3.5 or later: "03.50", "3.5", "04.00". Blanks around it are allowed; the
// minor digits are a decimal fraction ("3.10" is 3.1).
bool IsGdtVersionFrom35(const ShortString& version) {
  std::string_view v = version.view();
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  size_t dot = v.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == v.size()) return false;
  int major = 0, minor = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i == dot) continue;
    if (v[i] < '0' || v[i] > '9') return false;
    if (i < dot) {
      if (major < 1000) major = major * 10 + (v[i] - '0');
    } else if (i <= dot + 2) {
      minor = minor * 10 + (v[i] - '0');
    }
  }
  if (v.size() == dot + 2) minor *= 10;  // "3.5" is 3.50
  return major > 3 || (major == 3 && minor >= 50);
}

// The value of 9206 without blanks around it.
std::string_view Declared(const CharsetEvidence& evidence) {
  std::string_view v = evidence.field9206.view();
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

unsigned char FromGerman7Bit(unsigned char b) {
  switch (b) {
    case '@':
      return 0xA7;  // §
    case '[':
      return 0xC4;  // Ä
    case '\\':
      return 0xD6;  // Ö
    case ']':
      return 0xDC;  // Ü
    case '{':
      return 0xE4;  // ä
    case '|':
      return 0xF6;  // ö
    case '}':
      return 0xFC;  // ü
    case '~':
      return 0xDF;  // ß
    default:
      // A byte beyond the 7 bits has no place in the set: it is read as the default set.
      return xdt::kCp437ToAnsi[b];
  }
}

// ISO 8859-15 differs from ISO 8859-1 in eight places, all of which code page 1252 holds.
// The control range 80 to 9F holds no character either set writes: it is kept, as
// practice systems that say ISO 8859-1 often write 1252 there (the euro sign, quotes).
unsigned char FromIso8859_15(unsigned char b) {
  switch (b) {
    case 0xA4:
      return 0x80;  // euro sign
    case 0xA6:
      return 0x8A;  // S with caron
    case 0xA8:
      return 0x9A;  // s with caron
    case 0xB4:
      return 0x8E;  // Z with caron
    case 0xB8:
      return 0x9E;  // z with caron
    case 0xBC:
      return 0x8C;  // OE
    case 0xBD:
      return 0x9C;  // oe
    case 0xBE:
      return 0x9F;  // Y with diaeresis
    default:
      return b;
  }
}

bool RecodeFromUtf8(ShortString& content) {
  bool replaced = false;
  content =
      ShortString(Windows1252FromUtf8Composed(content.view(), Utf8Lacking::kNearest, &replaced));
  return replaced;
}

}  // namespace

void AddCharsetEvidence(CharsetEvidence& evidence, std::string_view line) {
  for (char c : line) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      evidence.beyond_ascii = true;
      break;
    }
  }
  if (evidence.beyond_ascii && evidence.valid_utf8 && !IsWellFormedUtf8(line))
    evidence.valid_utf8 = false;

  if (line.size() < xdt::kContentStart) return;
  std::string_view identifier = line.substr(xdt::kLengthDigits, xdt::kIdentifierDigits);
  if (identifier != "9206" && identifier != "9218") return;
  int32_t stated = 0;
  if (!ConvertInteger(line.substr(0, xdt::kLengthDigits), &stated) ||
      static_cast<int64_t>(stated) != static_cast<int64_t>(line.size()) + 2) {
    return;  // the reading skips it too
  }
  if (identifier == "9206") {
    evidence.has_9206 = true;
    evidence.field9206 = line.substr(xdt::kContentStart);
  } else {
    evidence.field9218 = line.substr(xdt::kContentStart);
  }
}

bool GdtCharsetNeedsScan(const PatimpSettings& settings) {
  return settings.konvertCP437toANSI && settings.gdtcharset != "437";
}

GdtCharset ChooseGdtCharset(const PatimpSettings& settings, const CharsetEvidence& evidence) {
  if (!settings.konvertCP437toANSI) return GdtCharset::kUnconverted;
  if (!GdtCharsetNeedsScan(settings)) return GdtCharset::kCp437;
  if (evidence.byte_order_mark) return GdtCharset::kUtf8;
  std::string_view declared = Declared(evidence);
  if (evidence.has_9206) {
    if (declared == "1") return GdtCharset::kGerman7Bit;
    if (declared == "2") return GdtCharset::kCp437;
    if (declared == "3") {
      return IsGdtVersionFrom35(evidence.field9218) ? GdtCharset::kIso8859_15
                                                    : GdtCharset::kIso8859_1;
    }
  }
  // No 9206, or one that names no set this program knows: the file's bytes decide.
  if (evidence.beyond_ascii && evidence.valid_utf8) return GdtCharset::kUtf8;
  return GdtCharset::kCp437;
}

ShortString GdtCharsetText(GdtCharset charset, const PatimpSettings& settings,
                           const CharsetEvidence& evidence) {
  ShortString text;
  switch (charset) {
    case GdtCharset::kUnconverted:
      return "keine Umwandlung (konvertCP437toANSI=0)";
    case GdtCharset::kCp437:
      text = "Codepage 437";
      break;
    case GdtCharset::kGerman7Bit:
      text = "deutscher 7-Bit-Zeichensatz";
      break;
    case GdtCharset::kIso8859_1:
      text = "ISO 8859-1";
      break;
    case GdtCharset::kIso8859_15:
      text = "ISO 8859-15";
      break;
    case GdtCharset::kUtf8:
      text = "UTF-8";
      break;
  }
  if (!GdtCharsetNeedsScan(settings)) return text + " (gdtcharset=437)";
  if (evidence.byte_order_mark) return text + " (Byte-Order-Mark)";
  if (!evidence.has_9206) return text + " (ohne 9206)";
  text += " (9206=" + evidence.field9206;
  if (charset == GdtCharset::kIso8859_1 || charset == GdtCharset::kIso8859_15) {
    text += ", 9218=" + evidence.field9218;
  }
  return text + ")";
}

bool RecodeGdtContent(GdtCharset charset, ShortString& content) {
  switch (charset) {
    case GdtCharset::kUnconverted:
      return false;
    case GdtCharset::kCp437:
      xdt::RecodeCp437ToAnsi(content);
      return false;
    case GdtCharset::kGerman7Bit:
      for (size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(FromGerman7Bit(static_cast<unsigned char>(content[i])));
      }
      return false;
    case GdtCharset::kIso8859_1:
      return false;  // 1252 holds every character of ISO 8859-1 at its place
    case GdtCharset::kIso8859_15:
      for (size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(FromIso8859_15(static_cast<unsigned char>(content[i])));
      }
      return false;
    case GdtCharset::kUtf8:
      return RecodeFromUtf8(content);
  }
  return false;
}
