// One run of ergexp: the driver and the state of a conversion, from the command line to the
// numbered output file.
//
// An Ergexp object owns everything a run needs (settings, run values, counters, file names,
// console and files) and runs one conversion over the Platform it is given, so one process
// can run many conversions (tests do). The steps are public so tests can drive them one by
// one; each returns only on success and ends the run through EndProgram() or FailAtRunTime()
// otherwise, which only Run() catches.
#ifndef ERGEXP_ERGEXP_H_
#define ERGEXP_ERGEXP_H_

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "ergexp/conversion.h"
#include "ergexp/environment/messages.h"
#include "ergexp/environment/working_paths.h"
#include "ergexp/settings.h"
#include "platform/platform.h"
#include "platform/short_string.h"
#include "platform/text_file.h"
#include "xdt/field_writer.h"

// Exit codes of ergexp besides 0 and the I/O error numbers.
namespace ergexp_exit {
constexpr int kSuccess = 0;
// Every output number of the base name is taken (999 is in use): nothing was written.
constexpr int kOutputNumbersUsedUp = 95;
constexpr int kHelpShown = 96;
constexpr int kResultFileFormat = 97;
constexpr int kNotAResultFile = 98;
constexpr int kNoResultFileName = 99;
}  // namespace ergexp_exit

// The driver's own state.
struct DriverState {
  ShortString ProgQuelle;     // the program's own full path
  ShortString ProgQuelldir;   // its directory part, with the trailing separator
  ShortString ProgQuellname;  // its base name
  ShortString ProgQuellext;   // its extension, with the point
  ShortString infilename;     // the result file as named on the command line
  ShortString configfilename = "ergexp.ini";
  bool debugfromcommandline = false;
  bool debugnotyetannounced = true;
};

// The files of the conversion and their names.
struct OutputState {
  ShortString tempfilename;      // full path of the temporary field-line file
  ShortString finaloutfilename;  // the output file's name without destdir
  int number = 0;                // the output file's suffix number
  // The output file is written under this name in destdir and moved to its number only when
  // complete; empty when no such file exists. A failed run removes it; an interrupted one
  // too, through the file system (platform/interrupt_cleanup.h).
  ShortString pending_path;
  NameCounter pending_counter;
};

class Ergexp {
 public:
  // `args` holds argument 0 (the program as started) first.
  Ergexp(const std::vector<std::string>& args, Platform& platform);
  Ergexp(const Ergexp&) = delete;
  Ergexp& operator=(const Ergexp&) = delete;

  // Runs one conversion and returns the exit code.
  int Run();

  // Start-up: console buffer, working paths, message catalogue, locale separators.
  void StartUp();
  // The driver after the start-up: command line, configuration, conversion steps.
  void Drive();

  // ProgQuelle split into directory, name and extension.
  void SplitProgramPath();
  // Configuration (configuration.cpp).
  void ReadConfiguration();
  // Result file (result_file.cpp).
  void ChooseResultFile();
  void OpenInFile();
  void ConvertFile();
  void CloseInFile();
  // Temporary file and final output (output_assembly.cpp).
  void OpenTempFile();
  void CloseTempFile();
  void Make_Final_Outfile_From_Tempfile();
  void CloseOutFile();
  // Output naming (output_naming.cpp).
  void MakeOutFileName(int number);
  void OpenOutFile();

  // Console texts of the driver.
  void Banner();
  void Help();
  void Pause();
  void DebugPause();
  // Announces debug output the first time it is switched on (by the command line, or else by
  // the configuration's "debug" key); later calls change nothing.
  void DebugActivation(bool from_command_line);
  void DebugInformationBlock();
  // The banner, `message`, "Programm abgebrochen." and the end of the run with `code`.
  [[noreturn]] void Abort(const ShortString& message, int code);
  // Abort() with the failure to open or create, or to close, the file `name`:
  // "Fehler N beim Oeffnen der Datei NAME." / "Fehler N beim Schliessen der Datei NAME."
  // (with the umlaut and sharp s); the exit code is the error number N.
  [[noreturn]] void AbortOpening(int error, const ShortString& name);
  [[noreturn]] void AbortClosing(int error, const ShortString& name);

  // Copies the settings SchreibeFeld obeys from the configuration.
  void SyncWriterSettings();

  const ErgexpSettings& settings() const { return settings_; }
  const DriverState& driver() const { return driver_; }
  const WorkingPaths& paths() const { return paths_; }
  const OutputState& output() const { return output_; }
  const ResultValues& values() const { return values_; }
  const WriterCounters& counters() const { return counters_; }
  WriterCounters& counters() { return counters_; }
  ErgexpSettings& mutable_settings() { return settings_; }
  WorkingPaths& mutable_paths() { return paths_; }
  DriverState& mutable_driver() { return driver_; }
  Console& console() { return console_; }
  TextWriter& temp_writer() { return temp_writer_; }

 private:
  // Writes `identifier` and `content` as one field line into the output file.
  void OutField(const ShortString& identifier, const ShortString& content);
  // Copies the temporary file into the output file (output_assembly.cpp).
  void CopyTempRecord();
  // Moves the complete output file from its pending name to its number (output_naming.cpp).
  void PublishOutFile();
  // The refusal when no number is left for the base name.
  [[noreturn]] void RefuseFullSeries();
  // What to do after an exclusive create or a move to `path` failed with `error`.
  enum class Retry { kNextName, kSameName, kGiveUp };
  // Error 5 with `path` taken: the next name. Error 5 with `path` free again (another run
  // removed or moved its file in between): the same name once more, up to a few times in a row
  // (`*vanished` counts them), since a real refusal looks the same and repeats. Anything else
  // is a failure.
  Retry AfterNameClash(int error, const ShortString& path, int* vanished);
  // Removes a pending output file after a failure.
  void DiscardPendingOutput();

  std::vector<std::string> args_;
  Platform& platform_;
  Console console_;
  ErgexpSettings settings_;
  DriverState driver_;
  WorkingPaths paths_;
  OutputState output_;
  ResultValues values_;
  WriterCounters counters_;
  FieldWriterSettings writer_settings_;
  FieldWriter field_writer_;
  MessageCatalogue messages_;
  LocaleSeparators separators_;
  TextReader in_reader_;
  TextWriter temp_writer_;
  std::unique_ptr<File> temp_in_;
  TextWriter out_writer_;
};

// Runs one conversion of ergexp with `args` (argument 0 first) and returns its exit code.
int RunErgexp(const std::vector<std::string>& args, Platform& platform);

#endif  // ERGEXP_ERGEXP_H_
