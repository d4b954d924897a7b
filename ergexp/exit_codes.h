// Exit codes of ergexp besides 0 and the I/O error numbers.
#ifndef ERGEXP_EXIT_CODES_H_
#define ERGEXP_EXIT_CODES_H_

namespace ergexp_exit {
constexpr int kSuccess = 0;
// A name formed from the settings (or the start directory) does not fit 255 bytes: nothing was
// touched. The number of "path not found", which a cut name would give at best.
constexpr int kPathTooLong = 3;
// Every output number of the base name is taken (999 is in use): nothing was written.
constexpr int kOutputNumbersUsedUp = 95;
constexpr int kHelpShown = 96;
constexpr int kResultFileFormat = 97;
constexpr int kNotAResultFile = 98;
constexpr int kNoResultFileName = 99;
}  // namespace ergexp_exit

#endif  // ERGEXP_EXIT_CODES_H_
