/*
 * Sorts the arguments into one CommandLine value in a single pass, where a later file name
 * replaces an earlier one and a wrong count is only flagged, leaving the reaction to the caller.
 */
#include "ergexp/command_line.h"

#include "base/letter_case.h"
#include "platform/paths.h"

namespace {

bool IsConfigurationName(const std::string& argument) {
  return EndsWith(argument, ".ini") || EndsWith(argument, ".INI");
}

bool IsResultFileName(const std::string& argument) {
  return EndsWith(argument, ".frb") || EndsWith(argument, ".FRB");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  c.args = args;
  if (c.args.empty()) c.args.push_back("ergexp");
  c.count = c.args.size() - 1;
  c.wrong_count = c.count == 0 || c.count >= 4 || (c.count == 3 && !IsDebugSwitch(c.args[3]));
  for (size_t i = 1; i <= 3 && i <= c.count; ++i) {
    const std::string& argument = c.args[i];
    if (IsDebugSwitch(argument)) c.debug = true;
    if (i == 3) break;  // the third argument can only be the debug switch
    if (IsConfigurationName(argument)) {
      c.configfilename = ShortString(argument);
      // Stands still once the switch has been seen: "/debug a.ini" leaves the default name here,
      // while configfilename becomes "a.ini".
      if (!c.debug) c.configfilename_at_debug = c.configfilename;
    }
    if (IsResultFileName(argument)) c.infilename = ShortString(argument);
  }
  return c;
}

bool IsDebugSwitch(std::string_view argument) { return SameIgnoringAsciiCase(argument, "/DEBUG"); }
