// How a side turns the error codes of its operating system into the classic numbers of
// platform.h: a table of the codes that have a classic counterpart, and for every other code
// the number that fits the failed call.
#ifndef PLATFORM_INTERNAL_ERROR_TABLE_H_
#define PLATFORM_INTERNAL_ERROR_TABLE_H_

#include <span>

// What the failed call was doing: it decides the number of an error without a classic
// counterpart (5 for opening, creating, closing, deleting and the like; 100 for a read;
// 101 for a write).
enum class IoStep { kOther, kRead, kWrite };

// One error code of the operating system and its classic number.
struct ErrorMapping {
  unsigned long code;
  int classic;
};

// The classic number of `code` in `table`, else the one of a failed `step`.
int ClassicErrorFromTable(std::span<const ErrorMapping> table, unsigned long code, IoStep step);

#endif  // PLATFORM_INTERNAL_ERROR_TABLE_H_
