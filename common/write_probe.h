// What the checks of both programs (`/check`) say about the places a run would write to: the
// run log, and for ergexp destdir and its temporary directory. Asked of the file system
// without writing anything (FileSystem::ProbeFileForWriting, ProbeDirectoryForWriting).
#ifndef COMMON_WRITE_PROBE_H_
#define COMMON_WRITE_PROBE_H_

#include <string_view>

#include "base/short_string.h"
#include "base/text_lines.h"
#include "common/run_log.h"
#include "platform/platform.h"

// The verdict on a place a run would write to, after a probe that returned `error`:
// "kann geschrieben werden" (for a file, with "(vorhanden)" or "(wird angelegt)" after
// `exists`), or "FEHLER N: ..." with the reason (3: the directory is missing, 5: refused).
ShortString WritabilityVerdict(int error, bool exists, bool is_file);

// `path` as a person looks for it: after the current directory when it is relative, else as
// written (FileSystem::FullPath, made for comparing, may change its letters).
ShortString ShownPath(FileSystem& fs, std::string_view path);

// The check's lines on the run log: with no `logfile`, "Protokolldatei (logfile): keine";
// else the log's full path and its verdict, and when it cannot be written that a run would
// write no line into it (its outcome unchanged). `never_written`: the program would not write
// this log at all (patimp's log under a name the GDT search could take); the verdict says so.
TextLines RunLogCheckLines(FileSystem& fs, const RunLogSettings& settings,
                           bool never_written = false);

#endif  // COMMON_WRITE_PROBE_H_
