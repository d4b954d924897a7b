// WaitForGdtFile: polls for the numbered GDT file (sourcedir + infilename + ".000" to ".999"),
// pauses before opening it, shows the moving waiting display and lets the user give up with
// ESC.
#ifndef PATIMP_GDT_WAIT_H_
#define PATIMP_GDT_WAIT_H_

#include <cstdint>

#include "console/console.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "platform/platform.h"

// Returns with the GDT file open in state.gdt_file and its name in state.gdt_file_name, or
// ends the run through AbortImport(98) when ESC was pressed.
void WaitForGdtFile(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                    Console& console);

// Scans the candidates from state.candidate_number up to 999 and opens the first one that
// exists and can be opened, after the foundwaitingtime pause. Returns whether one is open;
// after an unsuccessful scan the candidate number starts again at 0.
bool OpenFirstCandidate(const PatimpSettings& settings, PatimpState& state, Platform& platform,
                        Console& console);

// The text that names the other requests `others` ("VIREDUZE.001, VIREDUZE.002"): on the
// waiting display's notice row, in the debug trace and in the run log.
ShortString OtherRequestsNote(const ShortString& others);

// How long ago the GDT file `name` was last written, in whole seconds by this computer's clock;
// a time ahead of that clock (another computer's, on a share) counts as 0. False when it has no
// such time (no regular file).
bool GdtFileAgeSeconds(FileSystem& fs, std::string_view name, int64_t* seconds);
// Whether maxgdtfileage passes over a file of that age.
bool TooOldForImport(const PatimpSettings& settings, int64_t seconds);
// An age of `seconds` in whole minutes as the notices name it: "1 Minute alt", "N Minuten alt".
ShortString MinutesOld(int64_t seconds);

// Waits `ms` milliseconds or until a key is pressed; a pressed key goes into last_key.
void WaitOrKey(int32_t ms, const PatimpSettings& settings, PatimpState& state, Clock& clock,
               Console& console);

// One drawing of the two moving waiting lines (the window is prepared the first time).
void DrawWaitingDisplay(const PatimpSettings& settings, PatimpState& state, Console& console);

#endif  // PATIMP_GDT_WAIT_H_
