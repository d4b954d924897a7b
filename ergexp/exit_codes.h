// Exit codes of ergexp besides 0 and the I/O error numbers.
#ifndef ERGEXP_EXIT_CODES_H_
#define ERGEXP_EXIT_CODES_H_

namespace ergexp_exit {
constexpr int kSuccess = 0;
// Every output number of the base name is taken (999 is in use): nothing was written.
constexpr int kOutputNumbersUsedUp = 95;
constexpr int kHelpShown = 96;
constexpr int kResultFileFormat = 97;
constexpr int kNotAResultFile = 98;
constexpr int kNoResultFileName = 99;
}  // namespace ergexp_exit

#endif  // ERGEXP_EXIT_CODES_H_
