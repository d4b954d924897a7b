// The configuration file of ergexp: one key=value line per setting.
//
// Keys are compared exactly (letter case included) and are not trimmed: the key is all before
// the first "=", the value all after it. Lines are trimmed of bytes up to 32 at both ends
// first; empty lines, lines beginning with ";" and lines without "=" are skipped. A key that
// occurs again takes its last value; lists collect up to 500 values.
#ifndef ERGEXP_CONFIGURATION_H_
#define ERGEXP_CONFIGURATION_H_

#include <cstdint>
#include <string_view>

#include "base/short_string.h"
#include "console/console.h"
#include "ergexp/command_line.h"
#include "ergexp/driver_state.h"
#include "ergexp/settings.h"
#include "platform/platform.h"

// Reads the configuration file into `settings`: the file the command line names (or
// "ergexp.ini"), looked for in the current directory and, when a name without a directory is
// not found there, in the program's directory (driver.ProgQuelldir), where the name found is
// kept in driver.configfilename. Switches debug output on (DebugActivation) for the command
// line's debug switch first, then for a "debug" key, and echoes every line while it is on.
// A file that cannot be opened, read or closed ends the run with its error number.
void ReadConfiguration(FileSystem& fs, Console& console, const CommandLine& command_line,
                       DriverState& driver, ErgexpSettings& settings);

// Replaces "%NAME%" in the values of the keys that name files and directories (sourcedir,
// destdir, outfilename, logfile) by the environment variable NAME (ExpandVariables). Returns
// false when an expansion does not fit 255 bytes: that value is emptied and the first such
// expansion is in `*too_long`, uncut.
bool ExpandPathVariables(ErgexpSettings& settings, Environment& env, std::string* too_long);

// Announces debug output the first time it is switched on (by the command line, or else by
// the configuration's "debug" key); later calls change nothing. From the command line it also
// switches debug and debug_pause on.
void DebugActivation(Console& console, const CommandLine& command_line, DriverState& driver,
                     ErgexpSettings& settings, bool from_command_line);
// The values the run started with, as the debug announcement lists them; then a pause when
// debug_pause is on.
void DebugInformationBlock(Console& console, const CommandLine& command_line,
                           const DriverState& driver, const ErgexpSettings& settings);

// A yes/no value: yes when its first character is one of "1tTwWyYjJ" (1, true, wahr, yes, ja).
bool YesValue(std::string_view value);

// An integer value: the first three characters read as a whole number (leading blanks and a
// sign allowed, 0 when they are not a number), then clamped to `low`..`high`.
int16_t IntegerValue(std::string_view value, int16_t low, int16_t high);

// Sets the setting named `key` from `value`, for every key except the three debug keys
// ("debug", "debug_ansi_cp437", "debug_pause"), which the reader handles itself. Returns
// whether `key` names a setting. "writeout8406and8407" takes effect only while the current
// gdtversion does not begin with "01.".
bool ApplySetting(const ShortString& key, const ShortString& value, ErgexpSettings* settings);

#endif  // ERGEXP_CONFIGURATION_H_
