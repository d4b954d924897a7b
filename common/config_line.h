// One line of a key=value configuration file, read the same way by both programs.
//
// The line is first freed of the bytes 0 to 32 at both ends. An empty line, a line beginning
// with ";" (a comment) and a line without "=" (a section name such as "[patimp]", or any other
// text) hold no setting. Otherwise the key is everything before the first "=" and the value
// everything after it, neither of them trimmed: "debug = 1" has the key "debug " and the
// value " 1", so that it sets nothing. What a key means and how its value is read belongs to
// each program.
#ifndef COMMON_CONFIG_LINE_H_
#define COMMON_CONFIG_LINE_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/short_string.h"

// Returns whether `line` holds a setting, and then its key and value. On false `*key` and
// `*value` are left alone.
bool SplitConfigurationLine(const ShortString& line, ShortString* key, ShortString* value);

// A line longer than a text holds (255 bytes) reaches SplitConfigurationLine cut, and with it
// its value. For a key that names a file or directory that is another name: returns whether
// `line` (read whole) is such a line and its key one of `path_keys`; `*key` and `*value` then
// get the key and the value uncut, trimmed as SplitConfigurationLine trims them.
bool CutPathSetting(std::string_view line, std::initializer_list<std::string_view> path_keys,
                    std::string* key, std::string* value);

#endif  // COMMON_CONFIG_LINE_H_
