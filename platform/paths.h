// The platform's rules for file names. Each side implements them in its own paths.cpp.
#ifndef PLATFORM_PATHS_H_
#define PLATFORM_PATHS_H_

#include <string_view>

#include "platform/short_string.h"

// The directory separator written between a directory and a name ("/" on POSIX, "\" on Windows).
char DirectorySeparator();

// Whether `c` ends a directory part ("/" on POSIX; "\", "/" and ":" on Windows).
bool IsDirectoryEnd(char c);

// Whether `name` contains a directory part.
bool HasDirectoryPart(std::string_view name);

// Splits `path` into its directory part (up to and including the last directory end), its
// base name and its extension (from the last point of the name on, with the point; empty when
// the name has none).
void SplitPath(std::string_view path, ShortString* directory, ShortString* name,
               ShortString* extension);

#endif  // PLATFORM_PATHS_H_
