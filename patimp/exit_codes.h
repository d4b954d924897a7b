// Exit codes of patimp besides 0 and the I/O error numbers. 96 and 91 each have two uses:
// the driver's before the wait (window left open), the record check's after it (AbortImport).
#ifndef PATIMP_EXIT_CODES_H_
#define PATIMP_EXIT_CODES_H_

namespace patimp_exit {
constexpr int kSuccess = 0;
// A name formed from the settings does not fit 255 bytes (the .pid, its sibling, the search
// pattern, the log): refused before any file is touched.
constexpr int kPathTooLong = 3;

// The driver, before anything is written to the .pid file.
constexpr int kHelpShown = 96;         // none or more than two arguments
constexpr int kNoTargetFileName = 91;  // no argument ends with ".pid" or ".PID"

// ESC while waiting for the GDT file.
constexpr int kEscapePressed = 98;

// The record of the GDT file, in the order of its checks.
constexpr int kSeveralRecords = 99;  // a second 8000 line
constexpr int kNoRecordType = 97;    // no 8000 line

constexpr int kUnexpectedRecordType = 96;    // 8000 not in expectfield8000satzidentifikation
constexpr int kUnexpectedSender = 95;        // 8316 not expectfield8316gdtidsender
constexpr int kUnexpectedReceiver = 94;      // 8315 not expectfield8315gdtidreceiver
constexpr int kUnexpectedDeviceMethod = 93;  // 8402 of a 6302 not expectfield8402devicemethod

constexpr int kRecordLengthNotANumber = 92;  // 8100 does not convert
constexpr int kRecordLengthMismatch = 91;    // 8100 is not the count of bytes read
// A field of the patient that the .pid file is to name is missing or unusable (3000, 3101,
// 3103, each only where the settings write it).
constexpr int kPatientFieldUnusable = 90;

// The first and the last code of the record's checks above (a failure that a file still being
// written may give).
constexpr int kFirstRecordCheckCode = kPatientFieldUnusable;
constexpr int kLastRecordCheckCode = kNoRecordType;

// patimp /check only: the file is older than maxgdtfileage, so an import would pass it over and
// go on waiting.
constexpr int kCheckFileTooOld = 89;
}  // namespace patimp_exit

#endif  // PATIMP_EXIT_CODES_H_
