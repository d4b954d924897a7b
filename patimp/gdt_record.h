// ReadGdtRecord / ReadGdtLine: reads the one record of the GDT file, keeps its 21 known fields
// (state.fields), checks it and closes and deletes the file.
#ifndef PATIMP_GDT_RECORD_H_
#define PATIMP_GDT_RECORD_H_

#include "console/console.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "platform/platform.h"

// Expects the GDT file open in state.gdt_file. Returns when the record was accepted and the
// file closed and, with deleteinfile, deleted; every failed check ends the run through
// AbortImport, a read error after the first line as a run-time failure.
void ReadGdtRecord(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                   Console& console);

// Reads and handles one line of the open GDT file: a malformed line is reported and skipped,
// an accepted one counted and, when it is one of the 21 fields, kept.
void ReadGdtLine(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                 Console& console);

#endif  // PATIMP_GDT_RECORD_H_
