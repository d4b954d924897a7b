// The driver of patimp: the main sequence over the run's structs, and its one exit path.
#include "patimp/patimp.h"

#include "base/path_text.h"
#include "common/program_end.h"
#include "console/console.h"
#include "patimp/check_mode.h"
#include "patimp/configuration.h"
#include "patimp/exit_codes.h"
#include "patimp/gdt_file_end.h"
#include "patimp/gdt_wait.h"
#include "patimp/pid_file.h"
#include "patimp/run_log_entry.h"
#include "patimp/run_state.h"
#include "patimp/settings.h"
#include "patimp/window.h"
#include "platform/replace_sibling.h"

namespace {

// An argument names the target file only with exactly these two endings.
bool IsPidName(const ShortString& name) { return name.EndsWith(".pid") || name.EndsWith(".PID"); }

// Refuses, before any file is touched, names formed from the settings that would not fit 255
// bytes (a cut name is another file): a path setting whose variables made it too long, the log
// and its "<logfile>.1", the .pid and its sibling (platform/replace_sibling.h), the search pattern
// and the candidates (sourcedir, infilename, ".000"). A log too long is not written.
void RefuseNamesThatDoNotFit(PatimpSettings& settings, PatimpState& state, Console& console) {
  constexpr size_t kCapacity = ShortString::kCapacity;
  auto refuse = [&](std::initializer_list<std::string_view> parts) {
    PidFailure(PathTooLongMessage(parts), patimp_exit::kPathTooLong, settings, console);
  };
  if (!state.too_long_setting.empty()) refuse({state.too_long_setting});
  if (JoinedSize({settings.logfile, ".1"}) > kCapacity) {
    const std::string whole = std::string(settings.logfile) + ".1";
    settings.logfile.Clear();
    refuse({whole});
  }
  const ShortString& pid = state.target_file_name;
  if (JoinedSize({settings.destdir, pid}) > kCapacity) refuse({settings.destdir, pid});
  // The sibling beside it in its longest form, whichever computer and process run it
  // ("~x.pid.", a computer name of 15 bytes, "-", a process number of 10 digits, ".tmp"), so
  // that every run of this setting is refused alike.
  // (Where the name starts changes only where "~" stands, not the length.)
  const size_t name_start = pid.view().find_last_of("/\\") + 1;  // 0 when there is none
  const std::string_view pid_directory = pid.view().substr(0, name_start);
  const SiblingOwner longest{std::string(kSiblingComputerBytes, 'A'), UINT32_MAX};
  const std::string sibling =
      SiblingName(pid.view().substr(name_start), longest, std::string::npos);
  if (JoinedSize({settings.destdir, pid_directory, sibling}) > kCapacity) {
    refuse({settings.destdir, pid_directory, sibling});
  }
  if (JoinedSize({settings.sourcedir, settings.infilename, ".000"}) > kCapacity) {
    refuse({settings.sourcedir, settings.infilename, ".000"});
  }
}

// The .pid file rewritten as one group: the abort content or the patient content.
void RewritePidFile(bool abort, const PatimpSettings& settings, PatimpState& state,
                    Platform& platform, Console& console) {
  OpenPidFile(settings, state, platform, console);
  WritePidFile(abort, settings, state, platform, console);
  ClosePidFile(settings, state, platform, console);
}

// The main sequence; ends only through EndProgram / FailAtRunTime.
[[noreturn]] void RunSteps(PatimpSettings& settings, PatimpState& state, Platform& platform,
                           Console& console) {
  const std::vector<ShortString>& args = state.arguments;
  if (IsCheckCommand(args)) CheckGdtFile(settings, state, platform, console);
  if (args.empty() || args.size() > 2) {
    ShowHelp(settings, console);
    EndProgram(patimp_exit::kHelpShown);
  }

  // Out of sight until ShowConsoleWindow: a run without messages shows no window at all.
  console.SetOrigin(-2000, -2000);

  ReadConfiguration(settings, state, platform, console);
  console.SetBreakCheck(false);

  if (settings.debug) {
    ShowBanner(settings, console);
    console.WriteLine("Debug-Ausgabe aktiviert.");
    console.WriteLine();
    console.WriteLine("Aufruf-Parameter 1: " + args[0]);
    console.WriteLine("Aufruf-Parameter 2: " + (args.size() > 1 ? args[1] : ShortString()));
    console.WriteLine();
  }

  for (const ShortString& argument : args) {
    if (IsPidName(argument)) state.target_file_name = argument;
  }
  if (state.target_file_name.empty()) {
    ShowBanner(settings, console);
    ShowConsoleWindow(console);
    static constexpr std::string_view kRefusal =
        "Nur Dateinamen mit der Endung *.pid oder *.PID k\xF6nnen als Ausgabedatei";
    static constexpr std::string_view kRefusalEnd = "angegeben werden.";
    console.WriteLine(kRefusal);
    console.WriteLine(kRefusalEnd);
    console.WriteLine("Programm abgebrochen");
    EndProgram(patimp_exit::kNoTargetFileName, false, {kRefusal, kRefusalEnd});
  }

  RefuseNamesThatDoNotFit(settings, state, console);
  RewritePidFile(true, settings, state, platform, console);

  WaitForGdtFile(settings, state, platform, console);
  ReadGdtRecord(settings, state, platform, console);

  if (settings.debug) {
    console.Write(
        "Eine beliebige Taste dr\xFC"
        "cken... ");
    console.ReadKey();  // any key: the answer below is asked for apart
  }

  state.last_key = settings.askforconfirmation ? AskForConfirmation(state.fields, console) : 'J';

  bool no = state.last_key == 'n' || state.last_key == 'N' || state.last_key == 'f' ||
            state.last_key == 'F';
  RewritePidFile(no, settings, state, platform, console);
  // The request is consumed only now that its outcome is on the disk.
  if (int error = DeleteGdtFile(settings, state, platform, console); error != io::kOk) {
    // The request stays for another import, so the .pid must not offer its patient: it gets
    // the abort content back, as when the delete failed before the patient was written.
    if (!no) RewritePidFile(true, settings, state, platform, console);
    FailGdtDelete(error, settings, state, platform, console);
  }

  if (settings.debug) {
    PressKeyToContinue(state, console);
  } else {
    console.SetPixelSize(100, 100);
    console.Write(" ");
  }
  EndProgram(patimp_exit::kSuccess, true);
}

}  // namespace

int RunPatimp(const std::vector<std::string>& args, Platform& platform) {
  Console console(platform.terminal, platform.clock);
  PatimpState state(args, platform);
  PatimpSettings settings;
  int code = 0;
  TextLines message;
  try {
    RunSteps(settings, state, platform, console);
  } catch (const ProgramEnd& end) {
    if (end.close_window) console.Close();
    code = end.code;
    message = end.message;
  } catch (const RunTimeFailure& failure) {
    // Left open, like every plain end, so that the report can be read.
    ShowConsoleWindow(console);
    const ShortString report = "Laufzeitfehler " + IntText(failure.code);
    console.WriteLine(report);
    message = report;
    code = failure.code;
  }
  // Its error is no concern of the run's: the outcome stands as it is.
  if (!state.check_only) LogPatimpRun(platform, settings, state, code, message);
  return code;
}
