// Exit codes of patimp besides 0 and the I/O error numbers. 96 and 91 each have two uses:
// the driver's before the wait (window left open), the record check's after it (AbortImport).
#ifndef PATIMP_EXIT_CODES_H_
#define PATIMP_EXIT_CODES_H_

namespace patimp_exit {
constexpr int kSuccess = 0;
// The driver, before anything is written to the .pid file.
constexpr int kHelpShown = 96;         // wrong number of arguments
constexpr int kNoTargetFileName = 91;  // no argument ends with ".pid" or ".PID"
// The wait.
constexpr int kEscapePressed = 98;
// The record.
constexpr int kSeveralRecords = 99;
constexpr int kNoRecordType = 97;
constexpr int kUnexpectedRecordType = 96;
constexpr int kUnexpectedSender = 95;
constexpr int kUnexpectedReceiver = 94;
constexpr int kUnexpectedDeviceMethod = 93;
constexpr int kRecordLengthNotANumber = 92;
constexpr int kRecordLengthMismatch = 91;
}  // namespace patimp_exit

#endif  // PATIMP_EXIT_CODES_H_
