// Full-path expansion for "/"-separated paths, shared by the POSIX side and the fake.
#ifndef PLATFORM_INTERNAL_SLASH_PATH_H_
#define PLATFORM_INTERNAL_SLASH_PATH_H_

#include <string>
#include <string_view>

// `path` made absolute against `current_directory` (itself absolute), with "." and ".."
// resolved and repeated "/" folded, by the text alone: links are not followed and letter case
// is kept. ".." at the root stays at the root. The result ends in "/" only when it is the root.
std::string ResolveSlashPath(std::string_view current_directory, std::string_view path);

#endif  // PLATFORM_INTERNAL_SLASH_PATH_H_
