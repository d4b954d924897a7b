// Environment variables in the paths of a configuration: one .ini shared by several
// workstations names each one's own directories ("sourcedir=\\server\gdt\%COMPUTERNAME%\").
#ifndef PLATFORM_PATH_VARIABLES_H_
#define PLATFORM_PATH_VARIABLES_H_

#include <string_view>

#include "base/short_string.h"
#include "platform/platform.h"

// `value` with every "%NAME%" replaced by the environment variable NAME where it is set, as
// Windows expands such values: a name that is not set stays as written, "%" included, and its
// closing "%" may open the next name; "%%" and a lone "%" stay. The replaced text is not
// looked at again, so a variable's value never expands further. COMPUTERNAME, when it is not
// set (the usual case on POSIX), is the computer's name. The result is cut at 255 bytes.
ShortString ExpandVariables(std::string_view value, Environment& env);

// Expands each of the settings `members` of `settings` in place.
template <typename Settings, size_t N>
void ExpandPathSettings(Settings& settings, ShortString Settings::*const (&members)[N],
                        Environment& env) {
  for (ShortString Settings::*member : members) {
    settings.*member = ExpandVariables((settings.*member).view(), env);
  }
}

#endif  // PLATFORM_PATH_VARIABLES_H_
