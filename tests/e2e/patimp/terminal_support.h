// Shared by the tests that drive patimp in a real terminal through tmux.
#ifndef TESTS_E2E_PATIMP_TERMINAL_SUPPORT_H_
#define TESTS_E2E_PATIMP_TERMINAL_SUPPORT_H_

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../../patimp/gdt_record_builder.h"

namespace terminal_test {

// `text` as one word for sh, in single quotes.
inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// What `command` writes on standard output.
inline std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

inline bool Have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// 6302 with its correct length (8100 = 153 bytes), umlauts in code page 437.
inline std::string UmlautRecord() {
  using patimp_test::FieldLine;
  return FieldLine("8000", "6302") + FieldLine("8100", "00153") + FieldLine("8315", "Kondiskp") +
         FieldLine("8316", "ZAVA_VOD") + FieldLine("3000", "4711") +
         FieldLine("3101", "M\x81ller") + FieldLine("3102", "J\x94rg") +
         FieldLine("3103", "05031961") + FieldLine("3106", "50667 K\x94ln") +
         FieldLine("8402", "ALLG00");
}

}  // namespace terminal_test

#endif  // TESTS_E2E_PATIMP_TERMINAL_SUPPORT_H_
