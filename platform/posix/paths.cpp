/*
 * Splits and tests path names with '/' as the only separator.
 */
#include "platform/paths.h"

char DirectorySeparator() { return '/'; }

bool IsDirectoryEnd(char c) { return c == '/'; }

bool HasDirectoryPart(std::string_view name) { return name.find('/') != std::string_view::npos; }

// The directory keeps its slash and the extension its point: "a/b.tar.gz" gives "a/", "b.tar" and
// ".gz".
void SplitPath(std::string_view path, ShortString* directory, ShortString* name,
               ShortString* extension) {
  size_t slash = path.rfind('/');
  size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  std::string_view base = path.substr(name_start);
  // Searched in base alone, so a point in a directory name never starts an extension.
  size_t point = base.rfind('.');
  *directory = path.substr(0, name_start);
  if (point == std::string_view::npos) {
    *name = base;
    extension->Clear();
  } else {
    *name = base.substr(0, point);
    *extension = base.substr(point);
  }
}
