/*
 * Runs one conversion from the arguments to the exit code and turns every ending it knows into a
 * code and a message for the run log. The steps pass their results on through one run object:
 * settings first, then file names, then values and counters. An early end arrives as an exception;
 * pending output is then discarded before the log entry is written, which happens after success
 * and failure alike. A check command takes its own way before any of this.
 */
#include "ergexp/ergexp.h"

#include "base/path_text.h"
#include "common/program_end.h"
#include "ergexp/abort.h"
#include "ergexp/check_mode.h"
#include "ergexp/configuration.h"
#include "ergexp/console_texts.h"
#include "ergexp/ergexp_run.h"
#include "ergexp/exit_codes.h"
#include "ergexp/leftovers.h"
#include "ergexp/output_assembly.h"
#include "ergexp/output_naming.h"
#include "ergexp/output_publication.h"
#include "ergexp/result_file.h"
#include "ergexp/run_log_entry.h"

namespace {

// The steps after the start-up: command line, configuration, conversion.
void Drive(ErgexpRun& run) {
  const CommandLine& command_line = run.command_line;
  Platform& platform = run.platform;
  Console& console = run.console;
  // A read-only view of the same object that ReadConfiguration() and ExpandPathVariables() fill
  // below, so the later steps see the finished settings.
  const ErgexpSettings& settings = run.settings;
  RunFiles& files = run.files;
  // EndProgram() does not return, so nothing below runs with a wrong number of arguments.
  if (command_line.wrong_count) {
    Help(console);
    EndProgram(ergexp_exit::kHelpShown);
  }

  ReadConfiguration(platform.fs, console, command_line, run.driver, run.settings);
  // The leftovers are looked for in destdir as the workstation names it.
  std::string too_long;
  // The expansion runs in every case, as it is the first operand. When both checks fail, the
  // message names the setting that was already too long in the configuration file.
  if (!ExpandPathVariables(run.settings, platform.env, &too_long) ||
      !run.driver.too_long_setting.empty()) {
    if (!run.driver.too_long_setting.empty()) too_long = run.driver.too_long_setting;
    Abort(console, PathTooLongMessage({too_long}), ergexp_exit::kPathTooLong);
  }
  RefuseNamesThatDoNotFit(console, run.settings);
  // Runs before OpenTempFile(), while this run has no temporary file of its own yet.
  RemoveLeftovers(platform.fs, settings, run.paths);
  ChooseResultFile(console, command_line, files);

  DebugPause(console, settings);
  OpenInFile(console, settings, files, run.values);
  OpenTempFile(platform.fs, console, settings, run.paths, files, run.counters);
  DebugPause(console, settings);
  ConvertFile(console, platform.clock, settings, files, run.values, run.counters);
  DebugPause(console, settings);
  // Both files are closed before the final output is assembled from the temporary file.
  CloseInFile(console, settings, files);
  CloseTempFile(console, settings, files);
  DebugPause(console, settings);
  Make_Final_Outfile_From_Tempfile(platform, console, settings, files, run.counters);
  DebugPause(console, settings);
}

}  // namespace

int RunErgexp(const std::vector<std::string>& args, Platform& platform) {
  // Decided before the run object exists, so a check goes through neither StartUp() nor the run
  // log below.
  if (IsCheckCommand(args)) return CheckResultFile(args, platform);
  // Built outside the try block, because the handlers and the run log still need its files,
  // settings and values after a failure.
  ErgexpRun run(args, platform);
  int code = ergexp_exit::kSuccess;
  TextLines message;
  try {
    StartUp(run);
    Drive(run);
  } catch (const ProgramEnd& end) {
    DiscardPendingOutput(platform.fs, run.files);
    DiscardEmptyTempFile(platform.fs, run.files);
    code = end.code;
    message = end.message;
  } catch (const RunTimeFailure& failure) {
    DiscardPendingOutput(platform.fs, run.files);
    DiscardEmptyTempFile(platform.fs, run.files);
    // The error number is both the text and the exit code: code 5 writes "Laufzeitfehler 5" and
    // returns 5.
    const ShortString report = "Laufzeitfehler " + IntText(failure.code);
    run.console.WriteLine(report.view());
    message = report;
    code = failure.code;
  }
  // Its error is no concern of the run's: the outcome stands as it is.
  WriteRunLog(platform, run.settings,
              ErgexpRunLogEntry(run.settings, run.files, run.values, code, message));
  return code;
}
