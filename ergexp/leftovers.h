// What runs that died left behind. A run that is killed, or loses its power, while it writes
// leaves its pending output file ("~", eight counter characters, ".tmp") in destdir, which
// can be as large as a whole output, and its temporary field-line file in temp/; every run
// leaves its empty work directory in temp/. The next runs remove them.
#ifndef ERGEXP_LEFTOVERS_H_
#define ERGEXP_LEFTOVERS_H_

#include <cstdint>

#include "ergexp/settings.h"
#include "ergexp/startup/working_paths.h"
#include "platform/platform.h"

// A file older than this is no live run's: a run writes its files within seconds.
constexpr int64_t kLeftoverSeconds = 24 * 3600;

// Removes the pending files "~NNNNNNNN.tmp" in destdir and, when the temp directory is the
// "temp" made for it (not the start directory), the temporary files "NNNNNNNN.tmp" in it:
// each N one of the name counters' characters, each a regular file last written more than
// kLeftoverSeconds ago. There too the empty work directories "NNNNNNNN.und" that have not
// changed for as long, but the run's own (paths.unddir): every run makes one. Nothing else is
// ever touched: no other name, no other directory, no directory that holds anything, no link.
// Failures are silent; the run goes on as before.
void RemoveLeftovers(FileSystem& fs, const ErgexpSettings& settings, const WorkingPaths& paths);

#endif  // ERGEXP_LEFTOVERS_H_
