// The console window of patimp: banner, help, confirmation and key stops.
#ifndef PATIMP_WINDOW_H_
#define PATIMP_WINDOW_H_

#include <string_view>

#include "console/console.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "platform/platform.h"

// The help text after the banner (wrong number of arguments).
void ShowHelp(const PatimpSettings& settings, Console& console);

// The two banner lines and an empty line, then ShowConsoleWindow; nothing when failures are
// silent (errorwaitingtime 0) and debug is off.
void ShowBanner(const PatimpSettings& settings, Console& console);

// Brings the console window onto the screen, centred.
void ShowConsoleWindow(Console& console);

// An empty line and the request for a key; keys already waiting are discarded, then one key
// is waited for and stored as last key.
void PressKeyToContinue(PatimpState& state, Console& console);

// A debug stop: `line`, then a key is waited for (stored as last key), then two line ends.
void DebugStop(std::string_view line, PatimpState& state, Console& console);

// Shows the captured fields and asks whether the survey shall be held. Returns the answer,
// one of "yYjJnNtTfF"; every other key is ignored.
int AskForConfirmation(const CapturedFields& fields, Console& console);

#endif  // PATIMP_WINDOW_H_
