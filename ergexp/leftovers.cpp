#include "ergexp/leftovers.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

namespace {

// `name` is `prefix`, eight characters a name counter takes, and `extension`, exactly.
bool IsCounterName(std::string_view name, std::string_view prefix,
                   std::string_view extension = ".tmp") {
  const std::string_view kExtension = extension;
  constexpr size_t kCounterLength = 8;
  if (name.size() != prefix.size() + kCounterLength + kExtension.size()) return false;
  if (name.substr(0, prefix.size()) != prefix) return false;
  if (name.substr(prefix.size() + kCounterLength) != kExtension) return false;
  for (char c : name.substr(prefix.size(), kCounterLength)) {
    bool counter_character = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '!';
    if (!counter_character) return false;
  }
  return true;
}

// Removes each old regular file whose path is `front`, eight counter characters and ".tmp".
// `front` is a prefix as destdir is: its directory part, then the start of the names.
void RemoveOldCounterFiles(FileSystem& fs, const std::string& front) {
  const std::string pattern = front + "????????.tmp";
  const size_t name_start = fs.path_rules().NameStart(pattern);
  const std::string directory = front.substr(0, name_start);
  const std::string_view name_front = std::string_view(front).substr(name_start);
  std::vector<std::string> names;
  if (fs.FindNames(pattern, &names) != io::kOk) return;
  for (const std::string& name : names) {
    if (!IsCounterName(name, name_front)) continue;
    const std::string path = directory + name;
    int64_t age = 0;
    if (fs.ModifiedSecondsAgo(path, &age) != io::kOk || age <= kLeftoverSeconds) continue;
    fs.Delete(path);
  }
}

// Removes each work directory "NNNNNNNN.und" in `directory` (ending in its separator) but
// `own`, the run's own, that is empty and has not changed for longer than a day. One that holds
// anything is refused by the removal itself; a link is no directory and stays.
void RemoveOldWorkDirectories(FileSystem& fs, const std::string& directory, std::string_view own) {
  std::vector<std::string> names;
  if (fs.FindNames(directory + "????????.und", &names) != io::kOk) return;
  for (const std::string& name : names) {
    if (!IsCounterName(name, "", ".und") || name == own) continue;
    const std::string path = directory + name;
    int64_t age = 0;
    if (fs.DirectoryChangedSecondsAgo(path, &age) != io::kOk || age <= kLeftoverSeconds) continue;
    fs.RemoveEmptyDirectory(path);
  }
}

}  // namespace

void RemoveLeftovers(FileSystem& fs, const ErgexpSettings& settings, const WorkingPaths& paths) {
  RemoveOldCounterFiles(fs, std::string(settings.destdir.view()) + "~");
  if (paths.tempdir.view() != paths.startdir.view()) {
    const std::string temp(fs.path_rules().WithDirectoryEnd(paths.tempdir).view());
    RemoveOldCounterFiles(fs, temp);
    RemoveOldWorkDirectories(fs, temp, paths.unddir.view());
  }
}
