// patimp: waits for the GDT file that names the next patient, checks its one record and writes
// the patient identification file (.pid) that the questionnaire program reads.
//
// One Patimp object is one program run. It owns the settings, the run state and the console;
// every step is a member function. A step that ends the run calls EndProgram / FailAtRunTime
// (platform/program_end.h); only Run() catches them.
//
// The rule that ties the run together: the .pid file gets the abort content before the wait
// starts, and only the very last step replaces it with the patient data. Every earlier end
// leaves the abort marker in the file.
#ifndef PATIMP_PATIMP_H_
#define PATIMP_PATIMP_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "patimp/settings.h"
#include "platform/platform.h"
#include "platform/short_string.h"
#include "platform/text_file.h"

// The 21 GDT fields that patimp keeps, in the order the confirmation screen shows them.
struct CapturedFields {
  static constexpr int kCount = 21;
  static constexpr const char* kIdentifiers[kCount] = {
      "8000", "8100", "8316", "8315", "9218", "3000", "3100", "3101", "3102", "3103", "3104",
      "3105", "3106", "3107", "3108", "3110", "3622", "3623", "3628", "8402", "8410"};

  // The position of `identifier` (all four characters) in kIdentifiers, or -1.
  static int IndexOf(std::string_view identifier);
  // The value of one of the 21 identifiers.
  ShortString& operator[](std::string_view identifier) { return values[IndexOf(identifier)]; }
  const ShortString& operator[](std::string_view identifier) const {
    return values[IndexOf(identifier)];
  }

  ShortString values[kCount];
};

// Everything a run learns and changes besides the settings.
struct PatimpState {
  ShortString target_file_name;   // the chosen .pid argument, without destdir
  ShortString program_directory;  // with its trailing separator
  ShortString configuration_file_name = "patimp.ini";
  int last_key = 0;

  // Waiting for the GDT file.
  ShortString gdt_base_name;  // sourcedir + infilename
  ShortString gdt_file_name;  // the candidate that was opened
  int candidate_number = 0;
  DirEntry last_entry;  // what the last pattern search reported (debug output only)
  int offset1 = 0, direction1 = 1;
  int offset2 = 0, direction2 = 1;
  bool display_prepared = false;

  // The record.
  CapturedFields fields;
  int32_t processed_bytes = 0;  // sum of the stated lengths of the accepted lines

  // The .pid file.
  ShortString saved_lines[3];
};

class Patimp {
 public:
  static constexpr int kEscape = 27;
  static constexpr const char* kAbortMarker = "(abort)";
  static constexpr const char* kWindowTitle = "PATIMP - Import von Patientendaten aus GDT-Datei";

  // `args[0]` is the program as started (argument 0), the rest are its arguments.
  Patimp(const std::vector<std::string>& args, Platform& platform);

  // The whole run. Returns the exit code; closes the console window when the run says so.
  int Run();

  // The main sequence; ends only through EndProgram / FailAtRunTime.
  [[noreturn]] void Main();

  // Driver and window (window.cpp).
  void ShowHelp();
  void ShowBanner();
  void ShowConsoleWindow();
  void PressKeyToContinue();
  // Shows the captured fields and reads the J/N answer into last_key.
  void AskForConfirmation();
  [[noreturn]] void AbortImport(int code);

  // Configuration (configuration.cpp): finds and reads the file, or AbortImport.
  void ReadConfiguration();
  // Applies one line of the configuration file.
  void ApplyConfigurationLine(ShortString line);

  // Waiting (gdt_wait.cpp): returns with the GDT file open in gdt_file(), or AbortImport(98).
  void WaitForGdtFile();
  // Waits `ms` milliseconds or until a key is pressed; a pressed key goes into last_key.
  void Pause(int32_t ms);
  // One drawing of the two moving waiting lines.
  void DrawWaitingDisplay();

  // Record (gdt_record.cpp): reads, checks, closes and deletes the GDT file, or AbortImport.
  void ReadGdtRecord();
  void ReadGdtLine();

  // The .pid file (pid_file.cpp). Each failure ends the run through the failure block.
  void OpenPidFile();
  void WritePidFile(bool abort);
  void ClosePidFile();
  // The content after the three saved lines and the empty line.
  std::string PidContent(bool abort);

  TextReader& gdt_file() { return gdt_; }
  const ShortString& argument(size_t i) const { return args_[i]; }
  size_t argument_count() const { return args_.size(); }

  PatimpSettings settings;
  PatimpState state;
  Console console;

 private:
  [[noreturn]] void PidFailure(const ShortString& text, int code);
  // After a failed write or close of the patient content: some or all of the patient's lines
  // may be on disk, and a partial patient number could pass for another patient. Puts the
  // abort content back as far as the file lets it (errors ignored: the first one is reported).
  void WithdrawPatientContent();
  // A failed import: the banner, `message` when failures are shown (errorwaitingtime not 0),
  // then AbortImport(code).
  [[noreturn]] void FailImport(int code, std::initializer_list<std::string_view> message);
  // A debug stop: `line`, then a key is waited for (stored as last key), then two line ends.
  void DebugStop(std::string_view line);

  Platform& platform_;
  std::vector<ShortString> args_;  // without argument 0
  ShortString program_argument_;
  TextReader gdt_;
  TextWriter pid_;
  int pid_write_error_ = 0;         // an abort-content write error, reported by ClosePidFile
  bool pid_holds_patient_ = false;  // the open .pid file was given the patient content
};

// Builds the run and returns its exit code.
int RunPatimp(const std::vector<std::string>& args, Platform& platform);

// The system's integer conversion: leading blanks, then an optional "+" or "-", then decimal
// digits, or "$" and hexadecimal digits; nothing may follow. The value must fit 32 bits
// (hexadecimal up to $FFFFFFFF, taken as its two's-complement value). Returns false, leaving
// `*value` alone, when the text does not convert.
bool ConvertInteger(std::string_view text, int32_t* value);

#endif  // PATIMP_PATIMP_H_
