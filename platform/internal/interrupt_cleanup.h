// The files a run has made for itself and not yet handed on: an interrupted run (Ctrl+C with
// the break check on, SIGHUP or SIGTERM, the console window closed) removes them before it
// ends, so a shared import directory does not collect half-written pending files.
//
// The file systems remember every file they create with CreateNew and forget it when it is
// renamed or deleted through them, by the path as the program gave it, in the system's
// spelling (on POSIX its UTF-8 bytes, platform/posix/system_names.h); the programs never
// change their current directory. The signal handlers and the console control handler call
// RemoveOwnFiles() right before they end the process.
#ifndef PLATFORM_INTERNAL_INTERRUPT_CLEANUP_H_
#define PLATFORM_INTERNAL_INTERRUPT_CLEANUP_H_

#include <string_view>

// How many files can be remembered at once (a run has at most two: the temporary file and
// the pending output); a path longer than kOwnFilePathMax - 1 bytes is not remembered.
constexpr int kOwnFileSlots = 4;
constexpr std::string_view::size_type kOwnFilePathMax = 512;

void RememberOwnFile(std::string_view path);
void ForgetOwnFile(std::string_view path);
// Whether `path` is remembered at the moment, and forgetting every file (for tests, which
// create many files in one process).
bool IsOwnFile(std::string_view path);
void ForgetAllOwnFiles();

// Marks, while it lives, a stretch in which a file of the run comes into being or leaves
// together with its record (a CreateNew and its RememberOwnFile; a ChangeOwnFile). The Win32
// control handler runs on a thread of its own: it first calls BeginEnding(), so that no new
// stretch starts (one that would start parks its thread until the process ends), then waits
// until no stretch is open, then removes the files. The POSIX signal handlers never meet an
// open stretch, because the file system holds the ending signals back meanwhile.
class OwnFileChange {
 public:
  OwnFileChange();
  ~OwnFileChange();
  OwnFileChange(const OwnFileChange&) = delete;
  OwnFileChange& operator=(const OwnFileChange&) = delete;
};
bool OwnFileChangeOpen();
void BeginEnding();

// The side's own way to keep a thread from going on until the process ends (the Win32 control
// handler ends it).
void ParkUntilTheEnd();

// Renames or deletes `path` by `change` (which returns 0 or an error number) with `path`
// forgotten first: an interruption right after the change must not remove a file that
// another run may by then have created under the old name. A failed change remembers it
// again. Returns what `change` returns.
template <typename Change>
int ChangeOwnFile(std::string_view path, Change change) {
  OwnFileChange stretch;
  const bool own = IsOwnFile(path);
  ForgetOwnFile(path);
  const int error = change();
  if (error != 0 && own) RememberOwnFile(path);
  return error;
}

// Removes every remembered file. Async-signal-safe, and safe on another thread while the
// program goes on (the Win32 control handler runs on one).
void RemoveOwnFiles();

// The side's own removal of one file by its NUL-terminated name (unlink, DeleteFile).
void RemoveFileNow(const char* path);

#endif  // PLATFORM_INTERNAL_INTERRUPT_CLEANUP_H_
