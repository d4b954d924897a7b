// The sibling that takes a file's new content in FileSystem::ReplaceContent before it is
// renamed over the file, and the removal of the siblings that ended runs left behind.
//
// Every run has a sibling of its own: "~<name>.<computer>-<process>.tmp", beside the file,
// e.g. "~x.pid.PRAXIS-PC1-4711.tmp". Two runs on one file, on one computer or on two that
// share the folder, never write into, rename or remove each other's sibling. The computer's
// name is cut at its first "." and to kSiblingComputerBytes, a byte other than a letter, a
// digit, "-" or "_" becomes "_". Where the whole name would be longer than the file system
// takes, the file's name in it is cut from its end, by the same rule for every run (the room
// of the longest computer name and process number is kept free), so every run of one file
// looks for the same start. Long names are needed (every Windows volume has them).
//
// A sibling found beside the file is removed when it is this run's own (a process of this
// number on this computer has ended, since this run has it now), when it is of this computer
// and its process is gone, or when it is older than kSiblingLeftoverSeconds (a run takes
// seconds). A sibling of another computer is judged by its age alone: its process number says
// nothing here. "~<name>.tmp", the sibling of earlier versions, goes by its age too.
#ifndef PLATFORM_REPLACE_SIBLING_H_
#define PLATFORM_REPLACE_SIBLING_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

// Which run a sibling belongs to.
struct SiblingOwner {
  std::string computer;  // as it is in the name
  uint32_t process = 0;
};

constexpr size_t kSiblingComputerBytes = 15;
constexpr int64_t kSiblingLeftoverSeconds = 24 * 3600;

// The owner of this run: `computer` as the system names it, `process` its process number.
SiblingOwner SiblingOwnerOfRun(std::string_view computer, uint32_t process);

// The sibling's name (without directory) for the file named `name`, when a name may have at
// most `max_name` bytes.
std::string SiblingName(std::string_view name, const SiblingOwner& owner, size_t max_name);

// The part in front of the owner that every run's sibling of `name` begins with ("~x.pid.").
std::string SiblingStart(std::string_view name, size_t max_name);

// Whether `entry` is a sibling of `name` (by SiblingName's form); fills `owner` then.
bool IsSiblingOf(std::string_view entry, std::string_view name, size_t max_name,
                 SiblingOwner* owner);

// Removes, in `directory` (ends in its separator, or is empty), the siblings of `name` that
// ended runs left, as the header says; never one of a run that may still be writing it.
// `process_gone(n)` says whether no process numbered n runs on this computer. Every failure
// (a directory that cannot be listed, a removal refused) leaves the entry and goes on.
void RemoveEndedSiblings(FileSystem& fs, std::string_view directory, std::string_view name,
                         size_t max_name, const SiblingOwner& self,
                         const std::function<bool(uint32_t)>& process_gone);

#endif  // PLATFORM_REPLACE_SIBLING_H_
