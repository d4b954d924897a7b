// Everything one run of ergexp owns (ErgexpRun) and its start-up, for the driver, the check
// and the tests that run single steps.
#ifndef ERGEXP_ERGEXP_RUN_H_
#define ERGEXP_ERGEXP_RUN_H_

#include <string>
#include <vector>

#include "base/short_string.h"
#include "console/console.h"
#include "ergexp/command_line.h"
#include "ergexp/driver_state.h"
#include "ergexp/result_values.h"
#include "ergexp/run_files.h"
#include "ergexp/settings.h"
#include "ergexp/startup/messages.h"
#include "ergexp/startup/working_paths.h"
#include "platform/platform.h"
#include "xdt/field_writer.h"

// Everything one run owns, over the platform it is given.
struct ErgexpRun {
  // `args` holds argument 0 (the program as started) first.
  ErgexpRun(const std::vector<std::string>& args, Platform& platform);
  ErgexpRun(const ErgexpRun&) = delete;
  ErgexpRun& operator=(const ErgexpRun&) = delete;

  Platform& platform;
  const CommandLine command_line;
  Console console;
  ErgexpSettings settings;
  DriverState driver;
  WorkingPaths paths;
  ResultValues values;
  WriterCounters counters;
  RunFiles files;
  MessageCatalogue messages;
  LocaleSeparators separators;
};

// Start-up: console buffer, the program's path and its parts, working paths, message
// catalogue, locale separators.
void StartUp(ErgexpRun& run);

#endif  // ERGEXP_ERGEXP_RUN_H_
