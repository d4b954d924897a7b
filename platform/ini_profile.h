// The INI profile lookup over a FileSystem, for platforms without one of their own.
#ifndef PLATFORM_INI_PROFILE_H_
#define PLATFORM_INI_PROFILE_H_

#include <cstddef>
#include <string_view>

#include "platform/platform.h"

// Looks `key` up in `[section]` of the local text file `file`: section and key names compare
// without regard to ASCII letter case, blanks around keys and values are dropped, the first
// matching key of the section wins. Returns `fallback` when the file, the section or the key
// is missing; a present key with an empty value gives an empty text. The text is cut to
// `buffer_size` - 1 bytes (so a buffer size of 1 always gives an empty text).
ShortString LookupProfileString(FileSystem& fs, std::string_view file, std::string_view section,
                                std::string_view key, std::string_view fallback,
                                size_t buffer_size);

#endif  // PLATFORM_INI_PROFILE_H_
