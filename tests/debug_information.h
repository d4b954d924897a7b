// The debug information block of ergexp, kept once in tests/e2e/ergexp/common/
// debug-information.txt for the unit tests and the end-to-end cases, as the help text is.
//
// The file holds the block's lines with placeholders for what depends on the run:
// "{debug_pause}", "{configfile}", the program's "{prog}", "{progdir}", "{progname}" and
// "{progext}", and one line "{command line}" for the command line's lines, which each user
// writes out itself. No dependencies: the end-to-end case runner includes it too.
#ifndef TESTS_DEBUG_INFORMATION_H_
#define TESTS_DEBUG_INFORMATION_H_

#include <string>
#include <utility>
#include <vector>

namespace debug_information {

using Values = std::vector<std::pair<std::string, std::string>>;  // placeholder name, value

// The block from the file's lines `block`: the line "{command line}" becomes `command_line`,
// and in every other line each placeholder named in `values` becomes its value; any other
// placeholder stays as it is.
inline std::vector<std::string> Fill(const std::vector<std::string>& block, const Values& values,
                                     const std::vector<std::string>& command_line) {
  std::vector<std::string> lines;
  for (std::string line : block) {
    if (line == "{command line}") {
      lines.insert(lines.end(), command_line.begin(), command_line.end());
      continue;
    }
    for (const auto& [name, value] : values) {
      const std::string placeholder = "{" + name + "}";
      for (size_t at = line.find(placeholder); at != std::string::npos;
           at = line.find(placeholder, at + value.size())) {
        line.replace(at, placeholder.size(), value);
      }
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace debug_information

#endif  // TESTS_DEBUG_INFORMATION_H_
