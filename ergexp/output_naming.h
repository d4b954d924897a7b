// Names of the output files: the configured base name and a three-digit number, the next after
// the highest one present in destdir.
//
//   GDT  outfilename "." number                      VUDIZUVO.007
//   LDT  first five characters of outfilename,       VUDIZ007.LDT
//        number, ".LDT"
//
// A file appears under its number only when complete: it is written under a pending name in
// destdir ("~", eight counter characters, ".tmp", which no base name's series matches) and
// then moved to its number without replacing anything; a number taken meanwhile moves it on
// to the next. The steps (MakeOutFileName, OpenOutFile) are members of Ergexp.
#ifndef ERGEXP_OUTPUT_NAMING_H_
#define ERGEXP_OUTPUT_NAMING_H_

#include "ergexp/settings.h"
#include "platform/short_string.h"

// The highest suffix number of a series.
constexpr int kHighestOutputNumber = 999;

// The output file's name without destdir for `number` (0..999).
ShortString OutFileName(const ErgexpSettings& settings, int number);

// A directory-search pattern that every name of the series matches ("VUDIZUVO.???").
ShortString OutFileNamePattern(const ErgexpSettings& settings);

#endif  // ERGEXP_OUTPUT_NAMING_H_
