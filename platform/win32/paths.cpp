/*
 * Works on path text alone, without the file system; backslash, slash and colon all end a
 * directory.
 */
#include "platform/paths.h"

char DirectorySeparator() { return '\\'; }

// A drive letter's colon ends a directory part too ("A:NAME.TXT"), and the system takes "/"
// for "\".
bool IsDirectoryEnd(char c) { return c == '\\' || c == '/' || c == ':'; }

bool HasDirectoryPart(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

// The separator stays with the directory and the point with the extension: "A:X.Y\N.TXT" gives
// "A:X.Y\", "N" and ".TXT".
void SplitPath(std::string_view path, ShortString* directory, ShortString* name,
               ShortString* extension) {
  size_t end = path.find_last_of("\\/:");
  size_t name_start = end == std::string_view::npos ? 0 : end + 1;
  std::string_view base = path.substr(name_start);
  // Searching base alone keeps points in directory names out.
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
