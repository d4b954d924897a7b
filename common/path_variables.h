// Environment variables in the paths of a configuration: one .ini shared by several
// workstations names each one's own directories ("sourcedir=\\server\gdt\%COMPUTERNAME%\").
#ifndef COMMON_PATH_VARIABLES_H_
#define COMMON_PATH_VARIABLES_H_

#include <string>
#include <string_view>

#include "base/short_string.h"
#include "platform/platform.h"

// `value` with every "%NAME%" replaced by the environment variable NAME where it is set, as
// Windows expands such values: a name that is not set stays as written, "%" included, and its
// closing "%" may open the next name; "%%" and a lone "%" stay. The replaced text is not
// looked at again, so a variable's value never expands further. COMPUTERNAME, when it is not
// set (the usual case on POSIX), is the computer's name. The result is cut at 255 bytes;
// `whole`, when given, gets the result uncut.
ShortString ExpandVariables(std::string_view value, Environment& env, std::string* whole = nullptr);

// Whether an expansion fits a text: `whole` has at most 255 bytes and no variable's value came
// cut (a value of 255 bytes, all that a text holds, may be the start of a longer one).
bool ExpansionFits(std::string_view whole);

// Expands each of the settings `members` of `settings` in place. A path cut at 255 bytes would
// name another file: a value whose expansion does not fit is emptied instead (so that neither a
// cut name nor the unexpanded one is ever used), and the first such expansion goes uncut into
// `*too_long`. Returns whether every expansion fitted.
template <typename Settings, size_t N>
bool ExpandPathSettings(Settings& settings, ShortString Settings::*const (&members)[N],
                        Environment& env, std::string* too_long) {
  bool fits = true;
  for (ShortString Settings::*member : members) {
    std::string whole;
    ShortString expanded = ExpandVariables((settings.*member).view(), env, &whole);
    if (!ExpansionFits(whole)) {
      if (fits) *too_long = whole;
      fits = false;
      expanded.Clear();
    }
    settings.*member = expanded;
  }
  return fits;
}

#endif  // COMMON_PATH_VARIABLES_H_
