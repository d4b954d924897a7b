// Names of the output files: the configured base name and a three-digit number, the next after
// the highest one present in destdir.
//
//   GDT  outfilename "." number                      VUDIZUVO.007
//   LDT  first five characters of outfilename,       VUDIZ007.LDT
//        number, ".LDT"
//
// The file is written under a pending name first ("~NNNNNNNN.tmp") and moved to its number
// when complete; output_publication.h chooses the number, creates and moves the file.
#ifndef ERGEXP_OUTPUT_NAMING_H_
#define ERGEXP_OUTPUT_NAMING_H_

#include "base/short_string.h"
#include "console/console.h"
#include "ergexp/run_files.h"
#include "ergexp/settings.h"
#include "platform/platform.h"

// The highest suffix number of a series.
constexpr int kHighestOutputNumber = 999;

// The output file's name without destdir for `number` (0..999).
ShortString OutFileName(const ErgexpSettings& settings, int number);

// The pending name for `counter` without destdir: "~", the counter, ".tmp".
ShortString PendingOutputName(const NameCounter& counter);

// A directory-search pattern that every name of the series matches ("VUDIZUVO.???").
ShortString OutFileNamePattern(const ErgexpSettings& settings);

// The highest number whose file (destdir and the number's name) opens for reading, or -1 when
// none does. With `trace`, every name from 999 down to that number (down to 0 when none opens)
// is written on one console line, each over the one before.
//
// One directory search lists the names of the series; only the numbers they stand for are
// tried, from the top down. A number's file can only open when its name is listed (on Windows
// under a case variant or its short name, both listed), so the answer is the one of trying
// every number. When the directory cannot be listed, every number is tried.
int HighestOutputNumber(FileSystem& fs, const ErgexpSettings& settings, Console* trace);

// The steps. Each ends the run with its message and code when it fails.

// Refuses, before any file is touched, a run whose names formed from the settings would not
// fit 255 bytes: the outputs (destdir and the longest name of the series, which is also the
// length of the search pattern), the pending "~NNNNNNNN.tmp" in destdir, and the log with its
// "<logfile>.1". Ends the run with PathTooLongMessage and 3; a log too long is not written.
void RefuseNamesThatDoNotFit(Console& console, ErgexpSettings& settings);

// files.finaloutfilename for `number`.
void MakeOutFileName(const ErgexpSettings& settings, RunFiles& files, int number);

// The refusal when no number is left for the base name: its message, then the end of the run
// with ergexp_exit::kOutputNumbersUsedUp.
[[noreturn]] void RefuseFullSeries(Console& console, const ErgexpSettings& settings);

#endif  // ERGEXP_OUTPUT_NAMING_H_
