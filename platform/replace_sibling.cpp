/*
 * Builds and parses the names of temporary siblings and deletes those whose run has ended.
 * Building and parsing share one start string, so IsSiblingOf can split what SiblingName made back
 * into computer and process. The cleanup lists entries by that start, confirms them by parsing,
 * then decides by owner or age. It must run before the caller creates its own sibling, because a
 * file with the caller's own computer and process number counts as a leftover.
 */
#include "platform/replace_sibling.h"

#include <vector>

namespace {

constexpr std::string_view kEnd = ".tmp";
// "~", "." in front of the owner, "-" between computer and process, ".tmp".
constexpr size_t kFixedBytes = 1 + 1 + 1 + 4;
constexpr size_t kProcessDigits = 10;  // 4294967295

bool IsOwnerByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// Reads a process number of 1 to 10 digits; false for anything else or one above 32 bits.
bool ProcessNumber(std::string_view digits, uint32_t* process) {
  if (digits.empty() || digits.size() > kProcessDigits) return false;
  uint64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  // Ten digits reach at most 9999999999, which 64 bits hold, so the range check can wait until
  // here; 4294967296 is refused.
  if (number > UINT32_MAX) return false;
  *process = static_cast<uint32_t>(number);
  return true;
}

// A file whose age cannot be read counts as not old, so it stays.
bool IsOld(FileSystem& fs, const std::string& path) {
  int64_t seconds = 0;
  return fs.ModifiedSecondsAgo(path, &seconds) == io::kOk && seconds >= kSiblingLeftoverSeconds;
}

}  // namespace

SiblingOwner SiblingOwnerOfRun(std::string_view computer, uint32_t process) {
  SiblingOwner owner;
  owner.process = process;
  for (char c : computer) {
    if (c == '.' || owner.computer.size() == kSiblingComputerBytes) break;
    owner.computer.push_back(IsOwnerByte(c) ? c : '_');
  }
  return owner;
}

std::string SiblingStart(std::string_view name, size_t max_name) {
  // The room of the longest owner stays free whoever forms the name, so that every run of
  // one file cuts it alike.
  const size_t reserved = kFixedBytes + kSiblingComputerBytes + kProcessDigits;
  // The reserve is 7 + 15 + 10 = 32 bytes: a max_name of 255 leaves 223 for the name, one of 32 or
  // less leaves none.
  const size_t room = max_name > reserved ? max_name - reserved : 0;
  std::string start = "~";
  start.append(name.substr(0, room));
  start.push_back('.');
  return start;
}

std::string SiblingName(std::string_view name, const SiblingOwner& owner, size_t max_name) {
  return SiblingStart(name, max_name) + owner.computer + "-" + std::to_string(owner.process) +
         std::string(kEnd);
}

bool IsSiblingOf(std::string_view entry, std::string_view name, size_t max_name,
                 SiblingOwner* owner) {
  const std::string start = SiblingStart(name, max_name);
  if (entry.size() < start.size() + kEnd.size() || entry.substr(0, start.size()) != start ||
      entry.substr(entry.size() - kEnd.size()) != kEnd) {
    return false;
  }
  std::string_view middle = entry.substr(start.size(), entry.size() - start.size() - kEnd.size());
  // The last dash divides, since a computer name may hold dashes: "PRAXIS-PC1-4711" gives
  // "PRAXIS-PC1" and 4711.
  const size_t dash = middle.rfind('-');
  if (dash == std::string_view::npos || dash > kSiblingComputerBytes) return false;
  for (char c : middle.substr(0, dash)) {
    if (!IsOwnerByte(c)) return false;
  }
  // Writes the process only on success, so the owner stays untouched whenever the result is false.
  if (!ProcessNumber(middle.substr(dash + 1), &owner->process)) return false;
  owner->computer = std::string(middle.substr(0, dash));
  return true;
}

void RemoveEndedSiblings(FileSystem& fs, std::string_view directory, std::string_view name,
                         size_t max_name, const SiblingOwner& self,
                         const std::function<bool(uint32_t)>& process_gone) {
  const std::string in_directory(directory);
  std::vector<std::string> names;
  if (fs.FindNames(in_directory + SiblingStart(name, max_name) + "*" + std::string(kEnd), &names) ==
      io::kOk) {
    for (const std::string& entry : names) {
      SiblingOwner owner;
      // The wildcard is too wide: for "x.pid" it also finds "~x.pid.old.PC1-4711.tmp", which
      // belongs to "x.pid.old" and fails here on the dot in "old.PC1".
      if (!IsSiblingOf(entry, name, max_name, &owner)) continue;
      const std::string path = in_directory + entry;
      const bool here = owner.computer == self.computer;
      const bool ended = here && (owner.process == self.process || process_gone(owner.process));
      if (ended || IsOld(fs, path)) fs.Delete(path);
    }
  }
  const std::string earlier = in_directory + "~" + std::string(name) + std::string(kEnd);
  if (1 + name.size() + kEnd.size() <= max_name && IsOld(fs, earlier)) fs.Delete(earlier);
}
