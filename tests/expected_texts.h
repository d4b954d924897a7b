// Expected console texts that the end-to-end case folders keep (tests/e2e/<program>/common/),
// for the unit tests over the fake platform: each text is written once.
#ifndef TESTS_EXPECTED_TEXTS_H_
#define TESTS_EXPECTED_TEXTS_H_

#include <fstream>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "tests/debug_information.h"

namespace expected_texts {

// The lines of tests/e2e/<relative> (UTF-8, as the cases keep them) in Windows-1252, as the
// console model holds them.
inline std::vector<std::string> CaseFileLines(const std::string& relative) {
  std::string here = __FILE__;
  std::ifstream in(here.substr(0, here.rfind('/') + 1) + "e2e/" + relative, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(Windows1252FromUtf8(line));
  return lines;
}

// ergexp's debug information block (tests/debug_information.h) with `values` and the
// command line's lines `command_line`.
inline std::vector<std::string> DebugInformationLines(
    const debug_information::Values& values, const std::vector<std::string>& command_line) {
  return debug_information::Fill(CaseFileLines("ergexp/common/debug-information.txt"), values,
                                 command_line);
}

}  // namespace expected_texts

#endif  // TESTS_EXPECTED_TEXTS_H_
