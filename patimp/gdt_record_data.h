// What patimp keeps of the GDT file it reads, as plain data: the 21 captured fields, the
// character set and what the file told about it, and how long the file has looked the same.
// The readers (gdt_record.h, gdt_charset.h) fill it; the run state holds it.
#ifndef PATIMP_GDT_RECORD_DATA_H_
#define PATIMP_GDT_RECORD_DATA_H_

#include <cstdint>
#include <string_view>

#include "base/short_string.h"
#include "platform/platform.h"

// The 21 GDT fields that patimp keeps, in the order the confirmation screen shows them.
struct CapturedFields {
  static constexpr int kCount = 21;
  static constexpr const char* kIdentifiers[kCount] = {
      "8000", "8100", "8316", "8315", "9218", "3000", "3100", "3101", "3102", "3103", "3104",
      "3105", "3106", "3107", "3108", "3110", "3622", "3623", "3628", "8402", "8410"};

  // The position of `identifier` (all four characters) in kIdentifiers, or -1.
  static int IndexOf(std::string_view identifier) {
    for (int i = 0; i < kCount; ++i) {
      if (identifier == kIdentifiers[i]) return i;
    }
    return -1;
  }
  // Whether the record had a line of one of the 21 identifiers (an empty one included).
  bool Has(std::string_view identifier) const { return present[IndexOf(identifier)]; }
  // The value of one of the 21 identifiers.
  ShortString& operator[](std::string_view identifier) { return values[IndexOf(identifier)]; }
  const ShortString& operator[](std::string_view identifier) const {
    return values[IndexOf(identifier)];
  }

  ShortString values[kCount];
  bool present[kCount] = {};
  // Whether a character of the field had no Windows-1252 form of its own (a letter became its
  // nearest letter, a mark was dropped, something became '?'): the confirmation and /check
  // say so beside the field.
  bool replaced[kCount] = {};
};

// What the confirmation and /check show after a field whose characters were replaced.
constexpr const char* kReplacedMarker = "  (Zeichen ersetzt)";

// The set a GDT file is read in (gdt_charset.h chooses it and recodes by it).
enum class GdtCharset {
  kUnconverted,  // konvertCP437toANSI off: the bytes as they are
  kCp437,        // the fixed table of code page 437
  kGerman7Bit,   // DIN 66003: [ \ ] { | } ~ @ are Ä Ö Ü ä ö ü ß §
  kIso8859_1,
  kIso8859_15,
  kUtf8,
};

// What a pass over the lines of the file tells about its set.
struct CharsetEvidence {
  bool byte_order_mark = false;
  bool has_9206 = false;
  ShortString field9206;  // the last 9206 and 9218 with a right stated length, as in the file
  ShortString field9218;
  bool valid_utf8 = true;     // every line is well-formed UTF-8
  bool beyond_ascii = false;  // some byte is 128 or more
};

// What patimp itself saw of the GDT file: the same identity (file, size and time) since when,
// by the millisecond counter. Never the file's time against the clock: the exchange folder
// often lies on a server whose clock differs.
struct FileLooks {
  bool seen = false;
  FileIdentity identity;
  uint32_t since_ms = 0;

  void Look(const FileIdentity& now_seen, uint32_t now_ms) {
    if (seen && identity == now_seen) return;
    seen = true;
    identity = now_seen;
    since_ms = now_ms;
  }
  // A look that found no file, or another one under the name.
  void Forget() { seen = false; }
  // Whether it has looked the same for `ms` at least.
  bool SettledFor(uint32_t now_ms, uint32_t ms) const { return seen && now_ms - since_ms >= ms; }
};

#endif  // PATIMP_GDT_RECORD_DATA_H_
