/*
 * Splits paths by their text alone, without asking the file system; SplitPath relies on NameStart
 * for the cut.
 */
#include "platform/paths.h"

size_t PathRules::NameStart(std::string_view path) const {
  size_t end = path.find_last_of(directory_ends_);
  return end == std::string_view::npos ? 0 : end + 1;
}

void PathRules::SplitPath(std::string_view path, ShortString* directory, ShortString* name,
                          ShortString* extension) const {
  size_t name_start = NameStart(path);
  std::string_view base = path.substr(name_start);
  // Searched in the base name only, so "a.b/c" has no extension, while ".rc" is all extension with
  // an empty name.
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

ShortString PathRules::WithDirectoryEnd(const ShortString& directory) const {
  ShortString result = directory;
  // Empty stays empty: a lone separator would mean the root.
  if (!result.empty() && !IsDirectoryEnd(result.back())) result.Append(separator_);
  return result;
}
