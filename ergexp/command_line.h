// The command line of ergexp: "ergexp [konfigurationsdatei.ini] quelldatei.frb [/debug]".
#ifndef ERGEXP_COMMAND_LINE_H_
#define ERGEXP_COMMAND_LINE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/short_string.h"

// The command line, read once: "ergexp [konfigurationsdatei.ini] quelldatei.frb [/debug]".
struct CommandLine {
  std::vector<std::string> args;  // argument 0 (the program as started) first; never empty
  size_t count = 0;               // the arguments after argument 0
  // Nothing, four or more arguments, or a third that is not the debug switch: the help.
  bool wrong_count = false;
  // The debug switch is one of arguments 1 to 3.
  bool debug = false;
  // The last of arguments 1 and 2 that ends in ".ini" or ".INI", or the default name.
  ShortString configfilename = "ergexp.ini";
  // The name above as far as the arguments before the first debug switch give it: the one
  // the debug announcement reports.
  ShortString configfilename_at_debug = "ergexp.ini";
  // The last of arguments 1 and 2 that ends in ".frb" or ".FRB"; empty when none does.
  ShortString infilename;
};

// The arguments read once (argument 0 first; an empty list counts as the bare program name).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Whether `argument` is the debug switch "/DEBUG" in any letter case.
bool IsDebugSwitch(std::string_view argument);

#endif  // ERGEXP_COMMAND_LINE_H_
