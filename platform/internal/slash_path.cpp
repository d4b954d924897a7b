/*
 * Resolves a path with a stack of components: those of the current directory go in first unless
 * `path` starts with "/", then those of `path`, each ".." popping the one before it.
 */
#include "platform/internal/slash_path.h"

#include <vector>

namespace {

void AddComponents(std::string_view path, std::vector<std::string_view>* parts) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    if (part == "..") {
      if (!parts->empty()) parts->pop_back();
    } else if (!part.empty() && part != ".") {
      parts->push_back(part);
    }
    start = slash + 1;
  }
}

}  // namespace

std::string ResolveSlashPath(std::string_view current_directory, std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.empty() || path[0] != '/') AddComponents(current_directory, &parts);
  // "../c" in "/a/b" pops b and pushes c, which gives "/a/c".
  AddComponents(path, &parts);
  if (parts.empty()) return "/";
  std::string result;
  for (std::string_view part : parts) {
    result += '/';
    result += part;
  }
  return result;
}
