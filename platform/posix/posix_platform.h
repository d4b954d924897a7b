// The services of the platform for Linux and other POSIX systems, each on its own: the side's
// NativePlatform (platform/native_platform.h) is made of them, and tests take just the one
// they need. Everything operating-system specific stays inside the .cpp files.
#ifndef PLATFORM_POSIX_POSIX_PLATFORM_H_
#define PLATFORM_POSIX_POSIX_PLATFORM_H_

#include <memory>

#include "platform/platform.h"

// How RenameNoReplace moves a file: with renameat2(RENAME_NOREPLACE) where the kernel and
// the file system offer it, else by a hard link and the removal of the old name.
// kHardLinkOnly always takes the second way, as on a system without renameat2.
enum class NoReplaceRename { kBestAvailable, kHardLinkOnly };

// Names by kPosixPaths (platform/paths.h).
std::unique_ptr<FileSystem> NewPosixFileSystem(
    NoReplaceRename rename = NoReplaceRename::kBestAvailable);
std::unique_ptr<Clock> NewPosixClock();
// Takes over the terminal: standard input goes to raw, no-echo mode while it lives (when it
// is a terminal), SIGHUP ends the process with 255 (SIGTERM and SIGQUIT end it by their signal,
// after removing the run's own files), SIGPIPE is ignored (a console that went
// away must not stop a conversion), and the break check starts on.
//
// WaitForKey(timeout) blocks in one poll(2) on standard input for the whole time. The wait that
// finds the end of input returns Terminal::kInputEnded at once; every later one only after
// waiting out its timeout: a loop that waits for something else with a dead standard input
// (</dev/null) still does not spin. A terminal on standard input that hangs up or fails
// (POLLHUP, POLLERR, POLLNVAL, a read failing with EIO or reading nothing in raw mode) gives
// Terminal::kInputGone from every wait, at once. With standard output redirected and standard
// input a terminal, AwaitKey writes the prompt to that terminal.
std::unique_ptr<Terminal> NewPosixTerminal();
// `fs` must outlive the environment. The start directory is the current one at this call.
std::unique_ptr<Environment> NewPosixEnvironment(FileSystem& fs);

#endif  // PLATFORM_POSIX_POSIX_PLATFORM_H_
