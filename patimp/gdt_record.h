// ReadGdtRecord: reads the one record of the GDT file, keeps its 21 known fields, checks it and
// closes and deletes the file.
#ifndef PATIMP_GDT_RECORD_H_
#define PATIMP_GDT_RECORD_H_

#include <string_view>

#include "platform/short_string.h"

class Console;
struct PatimpSettings;
struct PatimpState;
struct Platform;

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
  // The value of one of the 21 identifiers.
  ShortString& operator[](std::string_view identifier) { return values[IndexOf(identifier)]; }
  const ShortString& operator[](std::string_view identifier) const {
    return values[IndexOf(identifier)];
  }

  ShortString values[kCount];
};

// Expects the GDT file open in state.gdt_file. Reads every line: a malformed one is reported
// and skipped, an accepted one counted and, when it is one of the 21 fields, kept in
// state.fields. Returns when the record was accepted and the file closed and, with
// deleteinfile, deleted; every failed check ends the run through AbortImport, a read error
// after the first line as a run-time failure.
void ReadGdtRecord(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                   Console& console);

#endif  // PATIMP_GDT_RECORD_H_
