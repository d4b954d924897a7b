// ReadConfiguration: the key=value file of patimp, by default "patimp.ini".
//
// Lines are split by SplitConfigurationLine (common/config_line.h). Switches are on when
// their value begins with one of "1tTwWyY"; times are ConvertInteger numbers (base/number_text.h),
// and waitingtime and foundwaitingtime keep their value when the number is negative. Unknown keys
// and values that do not convert are ignored without a message.
#ifndef PATIMP_CONFIGURATION_H_
#define PATIMP_CONFIGURATION_H_

#include <cstdint>
#include <string_view>

#include "base/short_string.h"
#include "console/console.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "platform/platform.h"

// Finds the configuration file from the arguments (a ".ini" or ".INI" argument, else
// "patimp.ini" here or beside the program), keeps its name in
// state.configuration_file_name and reads it into `settings`. A file that cannot be opened,
// read or closed ends the run through AbortImport with the I/O error number (103 when the
// file is found neither here nor beside the program). In the values of the keys that name
// files and directories (infilename, sourcedir, destdir) "%NAME%" is then replaced by the
// environment variable NAME (ExpandVariables).
void ReadConfiguration(PatimpSettings& settings, PatimpState& state, Platform& platform,
                       Console& console);

// ReadConfiguration without its end: returns 0 or the I/O error number; the settings read
// before an error stay.
int LoadConfiguration(PatimpSettings& settings, PatimpState& state, Platform& platform);
// "Fehler N beim Lesen der Konfigurationsdatei NAME."
ShortString ConfigurationFailureText(int error, const PatimpState& state);

// Applies one line of the configuration file to `settings`.
void ApplyConfigurationLine(const ShortString& line, PatimpSettings& settings);

#endif  // PATIMP_CONFIGURATION_H_
