// What the tests of whole ergexp runs over the fake platform share: argument 0, result files
// written line by line, the smallest accepted result file and the console lines of a failure.
#ifndef TESTS_ERGEXP_RUN_TEST_SUPPORT_H_
#define TESTS_ERGEXP_RUN_TEST_SUPPORT_H_

#include <string>
#include <vector>

// Argument 0 of the runs: the program's full path.
inline constexpr const char* kProgram = "/opt/praxis/ergexp";

// `lines`, each followed by CR LF.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The smallest result file OpenInFile accepts: the signature and the required lines, with
// date and time of the test and nothing else to map.
inline const std::vector<std::string> kMinimalLines = {"Velmar Frabina for Windows",
                                                       "[patient identification]",
                                                       "[time stamp]",
                                                       "date of test: 05.03.2007",
                                                       "start time: 14:05:00",
                                                       "[Q1 raw data]",
                                                       "[Q1 computed test results]",
                                                       "[end of file]"};

// The console lines of a failure: the banner, `message` and "Programm abgebrochen.".
inline std::vector<std::string> FailureLines(const std::string& message) {
  return {"ergexp for Windows", "Version 1.8 (GDT/LDT-Export)", "", message,
          "Programm abgebrochen."};
}

#endif  // TESTS_ERGEXP_RUN_TEST_SUPPORT_H_
