// The output-number search as written out in full, for the tests that hold the faster search
// against it: every number from 999 down is tried, and the first that opens is the answer.
#ifndef TESTS_ERGEXP_EVERY_NUMBER_H_
#define TESTS_ERGEXP_EVERY_NUMBER_H_

#include <memory>

#include "ergexp/output_naming.h"

inline int EveryNumber(FileSystem& fs, const ErgexpSettings& settings) {
  for (int number = kHighestOutputNumber; number >= 0; --number) {
    std::unique_ptr<File> file;
    if (fs.OpenForReading((settings.destdir + OutFileName(settings, number)).view(), &file) ==
        io::kOk) {
      file->Close();
      return number;
    }
  }
  return -1;
}

#endif  // TESTS_ERGEXP_EVERY_NUMBER_H_
