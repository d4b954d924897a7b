/*
 * Builds the state of one run and fills it in a fixed order: the program's path comes first
 * because setting up the working paths takes it as input, and those paths in turn supply the name
 * of the message file.
 */
#include "ergexp/ergexp_run.h"

#include "ergexp/abort.h"
#include "ergexp/exit_codes.h"
#include "platform/paths.h"

ErgexpRun::ErgexpRun(const std::vector<std::string>& args, Platform& platform)
    : platform(platform),
      command_line(ParseCommandLine(args)),
      console(platform.terminal, platform.clock),
      files(platform.fs) {}

void StartUp(ErgexpRun& run) {
  run.console.SetBufferSize(80, 80);
  DriverState& d = run.driver;
  d.ProgQuelle = run.platform.env.ProgramPath(run.command_line.args[0]);
  const ShortString refusal =
      SetUpWorkingPaths(run.platform.fs, d.ProgQuelle, run.command_line.args, &run.paths);
  // Has to come before the messages are loaded, since msgfilename is one of the paths just set up.
  if (!refusal.empty()) Abort(run.console, refusal, ergexp_exit::kPathTooLong);
  LoadMessages(run.platform.env, run.paths.msgfilename.view(), &run.messages);
  ReadLocaleSeparators(run.platform.env, &run.separators);
  run.platform.fs.path_rules().SplitPath(d.ProgQuelle.view(), &d.ProgQuelldir, &d.ProgQuellname,
                                         &d.ProgQuellext);
}
