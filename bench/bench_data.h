// Deterministic input files for the benchmarks: result files of a chosen size, one GDT record
// for patimp with the .pid content it must produce, and the names of earlier work directories.
//
// Texts are the programs' own bytes: Windows-1252 for result files and .pid files, code page
// 437 for the GDT file. Every line ends with CR LF.
#ifndef BENCH_BENCH_DATA_H_
#define BENCH_BENCH_DATA_H_

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// A result file that ergexp accepts, of at least `target_bytes` bytes (a little more: it is
// built from whole questionnaire blocks). Each block holds meta information, an additional
// text, a raw data section of thirty items, a computed test results section of twenty results
// (umlauts in labels, units of one or more words, one empty unit) and a string results section
// of three results. The same size gives the same bytes on every machine.
std::string MakeResultFile(size_t target_bytes);

// A GDT record 6301 that patimp accepts with its default expectations, in code page 437.
std::string MakeGdtRecord();
// The .pid file that patimp starts from (three lines it keeps) and the one it writes for the
// record of MakeGdtRecord() with the default labels and switches.
std::string InitialPidFile();
std::string ExpectedPidFile();

// The first `count` work-directory names ergexp hands out in an otherwise empty temp
// directory, in order ("00000000.und", "00000001.und", ...).
std::vector<std::string> WorkDirectoryNames(size_t count);

}  // namespace bench

#endif  // BENCH_BENCH_DATA_H_
