/*
 * Converts path names between Windows-1252 and the system's bytes one part at a time, copying each
 * '/' as it stands. Both directions share the splitter and PartFromSystem, which SystemName uses
 * to test whether raw bytes would read back unchanged.
 */
#include "platform/posix/system_names.h"

#include <sys/stat.h>

#include "base/encoding.h"

namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 on are negative and would pass as ASCII without the
    // cast.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string PartFromSystem(std::string_view part) {
  std::string converted;
  if (!IsAscii(part) && Windows1252FromUtf8Exactly(part, &converted)) return converted;
  return std::string(part);
}

bool EntryExists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a dangling symbolic link still counts as an entry.
  return lstat(path.c_str(), &info) == 0;
}

// Calls `each(part)` for every part between '/' and `separator()` for every '/', in order.
template <typename Part, typename Separator>
void ForEachPart(std::string_view name, Part each, Separator separator) {
  // "/a//b" gives separator, "a", separator, separator, "b": no part is empty, and repeated
  // slashes survive.
  size_t i = 0;
  while (i < name.size()) {
    if (name[i] == '/') {
      separator();
      ++i;
      continue;
    }
    size_t end = name.find('/', i);
    if (end == std::string_view::npos) end = name.size();
    each(name.substr(i, end - i));
    i = end;
  }
}

}  // namespace

std::string SystemName(std::string_view name) {
  if (IsAscii(name)) return std::string(name);
  std::string out;
  ForEachPart(
      name,
      [&](std::string_view part) {
        if (IsAscii(part)) {
          out.append(part);
          return;
        }
        // `out` already holds the earlier parts as chosen, so each lookup happens inside the
        // directory actually picked.
        std::string utf8;
        AppendWindows1252AsUtf8(part, &utf8);
        // The bytes as they are only for an entry that exists under them and that a search
        // reports under this very name.
        if (!EntryExists(out + utf8) && PartFromSystem(part) == part &&
            EntryExists(out + std::string(part))) {
          out.append(part);
        } else {
          out.append(utf8);
        }
      },
      [&] { out.push_back('/'); });
  return out;
}

std::string NameFromSystem(std::string_view name) {
  if (IsAscii(name)) return std::string(name);
  std::string out;
  ForEachPart(
      name, [&](std::string_view part) { out.append(PartFromSystem(part)); },
      [&] { out.push_back('/'); });
  return out;
}
