// The rules for file names of one system: which characters end a directory part, and which
// one is written between a directory and a name.
//
// Each FileSystem gives the rules of the names it takes (FileSystem::path_rules()), so that
// code over the fake file system, a POSIX machine in memory, splits names as POSIX does on
// every system the tests run on.
#ifndef PLATFORM_PATHS_H_
#define PLATFORM_PATHS_H_

#include <cstddef>
#include <string_view>

#include "base/short_string.h"

class PathRules {
 public:
  constexpr PathRules(char separator, std::string_view directory_ends)
      : separator_(separator), directory_ends_(directory_ends) {}

  // The directory separator written between a directory and a name.
  char separator() const { return separator_; }
  // Whether `c` ends a directory part.
  bool IsDirectoryEnd(char c) const { return directory_ends_.find(c) != std::string_view::npos; }
  // Whether `name` contains a directory part.
  bool HasDirectoryPart(std::string_view name) const {
    return name.find_first_of(directory_ends_) != std::string_view::npos;
  }
  // Where the name in `path` begins: right after its last directory end (0 when it has none).
  size_t NameStart(std::string_view path) const;
  // Splits `path` into its directory part (up to and including the last directory end), its
  // base name and its extension (from the last point of the name on, with the point; empty
  // when the name has none).
  void SplitPath(std::string_view path, ShortString* directory, ShortString* name,
                 ShortString* extension) const;
  // `directory` with the separator appended unless it is empty or already ends in a
  // directory end.
  ShortString WithDirectoryEnd(const ShortString& directory) const;

 private:
  char separator_;
  std::string_view directory_ends_;
};

// POSIX: "/" alone, a backslash and a colon are parts of names.
inline constexpr PathRules kPosixPaths{'/', "/"};
// Windows: the system takes "/" for "\", and a drive letter's colon ends a directory part
// too ("A:NAME.TXT").
inline constexpr PathRules kWin32Paths{'\\', "\\/:"};

#endif  // PLATFORM_PATHS_H_
