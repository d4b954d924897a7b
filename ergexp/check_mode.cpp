#include "ergexp/check_mode.h"

#include <string_view>

#include "base/letter_case.h"
#include "base/path_text.h"
#include "common/program_end.h"
#include "common/write_probe.h"
#include "ergexp/abort.h"
#include "ergexp/configuration.h"
#include "ergexp/console_texts.h"
#include "ergexp/dry_run_file_system.h"
#include "ergexp/ergexp_run.h"
#include "ergexp/exit_codes.h"
#include "ergexp/output_assembly.h"
#include "ergexp/output_naming.h"
#include "ergexp/result_file.h"
#include "platform/paths.h"
#include "xdt/recode.h"

namespace {

constexpr int kCheckBufferRows = 500;
// The output file's lines shown; the size tells the rest.
constexpr int kShownLines = 12;

bool IsCheckSwitch(std::string_view argument) { return SameIgnoringAsciiCase(argument, "/CHECK"); }

// The command line of the run that the check stands for: "ergexp [konfig.ini] datei.frb".
std::vector<std::string> RunArguments(const std::vector<std::string>& args) {
  std::vector<std::string> run = {args[0]};
  if (args.size() == 4) run.push_back(args[3]);
  run.push_back(args[2]);
  return run;
}

void WriteSettingVerdict(Console& console, std::string_view label, const ShortString& value,
                         const ShortString& verdict) {
  console.WriteLine("  " + ShortString(label) + ": " + value);
  console.WriteLine("    " + verdict);
}

// destdir, the temporary directory and the run log, each with whether a run could write there.
// Asked of the disk (through the check's file system, which made the temporary directory in
// memory only when the disk would take it).
void WriteSettings(ErgexpRun& run, DryRunFileSystem& dry, FileSystem& disk) {
  Console& console = run.console;
  const ErgexpSettings& s = run.settings;
  console.WriteLine("Einstellungen, in die ein Lauf schreibt:");
  const ShortString destdir = ShownPath(disk, s.destdir.view());
  WriteSettingVerdict(
      console, "Zielverzeichnis (destdir)", destdir,
      WritabilityVerdict(disk.ProbeDirectoryForWriting(s.destdir.view()), true, false));
  const WorkingPaths& paths = run.paths;
  ShortString temp_verdict;
  if (paths.tempdir == paths.startdir) {
    temp_verdict =
        "FEHLER: temp kann nicht angelegt werden; ein Lauf schriebe ins Startverzeichnis";
  } else if (dry.MadeDirectory(paths.tempdir.view())) {
    temp_verdict = "kann geschrieben werden (wird angelegt)";
  } else if (int error = disk.ProbeDirectoryForWriting(paths.tempdir.view());
             error != io::kPathNotFound) {
    temp_verdict = WritabilityVerdict(error, true, false);
  } else {
    // Missing, and the start directory did not take it.
    temp_verdict =
        WritabilityVerdict(disk.ProbeDirectoryForWriting(paths.startdir.view()), true, false) +
        " (temp wird nicht angelegt)";
  }
  WriteSettingVerdict(console, "Tempor\xE4res Verzeichnis", paths.tempdir, temp_verdict);
  const TextLines log = RunLogCheckLines(disk, s);
  for (int i = 0; i < log.count; ++i) console.WriteLine("  " + log.lines[i]);
  console.WriteLine();
}

// The output file as the run made it (in memory): its name, its size and its first lines,
// read back from code page 437 when it was written in it.
void WriteOutput(ErgexpRun& run, DryRunFileSystem& dry) {
  Console& console = run.console;
  const ErgexpSettings& s = run.settings;
  const ShortString name = s.destdir + run.files.finaloutfilename;
  const std::string* content = dry.MadeFile(name.view());
  if (content == nullptr) FailAtRunTime(io::kFileNotFound);  // the run published it there
  console.WriteLine("Ein Lauf schriebe die Datei " + name);
  console.WriteLine(
      "  Gr\xF6\xDF"
      "e: " +
      IntText(static_cast<long long>(content->size())) + " Bytes");
  console.WriteLine("  Die ersten Zeilen:");
  size_t at = 0;
  for (int shown = 0; shown < kShownLines && at < content->size(); ++shown) {
    size_t end = content->find("\r\n", at);
    if (end == std::string::npos) end = content->size();
    ShortString line(std::string_view(*content).substr(at, end - at));
    if (s.konvertANSItoCP437) xdt::RecodeCp437ToAnsi(line);
    console.WriteLine("    " + line);
    at = end + 2;
  }
  if (at < content->size()) console.WriteLine("    ...");
}

// The steps of a run after the start-up, over the check's file system.
[[noreturn]] void RunCheckSteps(ErgexpRun& run, DryRunFileSystem& dry, FileSystem& disk) {
  Console& console = run.console;
  ErgexpSettings& settings = run.settings;
  RunFiles& files = run.files;
  // The debug keys would trace and wait; the check shows what it finds instead.
  run.driver.debugfromcommandline = true;
  ReadConfiguration(run.platform.fs, console, run.command_line, run.driver, settings);
  std::string too_long;
  if (!ExpandPathVariables(settings, run.platform.env, &too_long) ||
      !run.driver.too_long_setting.empty()) {
    if (!run.driver.too_long_setting.empty()) too_long = run.driver.too_long_setting;
    Abort(console, PathTooLongMessage({too_long}), ergexp_exit::kPathTooLong);
  }
  RefuseNamesThatDoNotFit(console, settings);
  settings.debug = settings.debug_pause = settings.debug_ansi_cp437 = false;
  console.WriteLine("Konfigurationsdatei: " + run.driver.configfilename);
  console.WriteLine();
  WriteSettings(run, dry, disk);

  ChooseResultFile(console, run.command_line, files);
  OpenInFile(console, settings, files, run.values);
  OpenTempFile(run.platform.fs, console, settings, run.paths, files, run.counters);
  ConvertFile(console, run.platform.clock, settings, files, run.values, run.counters);
  CloseInFile(console, settings, files);
  CloseTempFile(console, settings, files);
  Make_Final_Outfile_From_Tempfile(run.platform, console, settings, files, run.counters);
  WriteOutput(run, dry);
  EndProgram(0);
}

void WriteConclusion(Console& console, int code) {
  console.WriteLine();
  console.WriteLine("Ergebnis: Exit-Code " + IntText(code) +
                    (code == 0 ? " (ein Lauf w\xFCrde die Datei schreiben)."
                               : " (ein Lauf w\xFCrde abbrechen)."));
  console.WriteLine(
      "Nur gepr\xFC"
      "ft: nichts geschrieben, umbenannt oder gel\xF6scht.");
}

}  // namespace

bool IsCheckCommand(const std::vector<std::string>& args) {
  if (args.size() < 3 || args.size() > 4 || !IsCheckSwitch(args[1])) return false;
  if (args.size() == 3) return true;
  return EndsWith(args[3], ".ini") || EndsWith(args[3], ".INI");
}

int CheckResultFile(const std::vector<std::string>& args, Platform& platform) {
  DryRunFileSystem dry(platform.fs);
  Platform check{dry, platform.terminal, platform.clock, platform.env};
  ErgexpRun run(RunArguments(args), check);
  int code = 0;
  try {
    StartUp(run);
    // The whole report stays in the buffer to scroll back to.
    run.console.SetBufferSize(80, kCheckBufferRows);
    Banner(run.console);
    run.console.WriteLine(
        "Pr\xFC"
        "fung der Ergebnisdatei " +
        ShortString(args[2]) + " ohne Export");
    RunCheckSteps(run, dry, platform.fs);
  } catch (const ProgramEnd& end) {
    code = end.code;
  } catch (const RunTimeFailure& failure) {
    run.console.WriteLine("Laufzeitfehler " + IntText(failure.code));
    code = failure.code;
  }
  WriteConclusion(run.console, code);
  return code;
}
