// How the output file reaches destdir: it is written under a pending name there ("~", eight
// counter characters, ".tmp", which no base name's series matches) and then moved to its
// number without replacing anything; a number taken meanwhile moves it on to the next. A
// failed run removes the pending file.
#ifndef ERGEXP_OUTPUT_PUBLICATION_H_
#define ERGEXP_OUTPUT_PUBLICATION_H_

#include "base/short_string.h"
#include "console/console.h"
#include "ergexp/run_files.h"
#include "ergexp/settings.h"
#include "platform/platform.h"

// Chooses the number after the highest one present (with debug, tracing the search) and
// creates the output file under a fresh pending name in destdir (CreatePendingOutput). With 999
// present the run ends with ergexp_exit::kOutputNumbersUsedUp; a file that cannot be created ends
// it with its error number.
void OpenOutFile(FileSystem& fs, Console& console, const ErgexpSettings& settings, RunFiles& files);

// Creates the output file for files.finaloutfilename under a fresh pending name in destdir
// (files.pending_path); a file that cannot be created ends the run with its error number.
void CreatePendingOutput(FileSystem& fs, Console& console, const ErgexpSettings& settings,
                         RunFiles& files);

// Moves the complete output file from its pending name to its number, never over another
// file: a number taken meanwhile moves it on to the next one. The new name reaches the disk
// before this returns.
void PublishOutFile(FileSystem& fs, Console& console, const ErgexpSettings& settings,
                    RunFiles& files);

// Removes a pending output file after a failure; nothing when there is none.
void DiscardPendingOutput(FileSystem& fs, RunFiles& files);

// The clash rule: what to do after an exclusive create or a move to `path` failed with
// `error`. Error 5 with `path` taken: the next name. Error 5 with `path` free again (another
// run removed or moved its file in between): the same name once more, up to a few times in a
// row (`*vanished` counts them), since a real refusal looks the same and repeats. Anything
// else is a failure.
enum class NameClashRetry { kNextName, kSameName, kGiveUp };
NameClashRetry AfterNameClash(FileSystem& fs, int error, const ShortString& path, int* vanished);

// How many exclusive creates a step tries before it gives up on clashes.
constexpr int kMaxCreateAttempts = 1000;

#endif  // ERGEXP_OUTPUT_PUBLICATION_H_
