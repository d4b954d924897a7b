// The state of one ergexp run besides its settings: the command line as parsed once, the
// driver's own values, and the files of the conversion with their names.
#ifndef ERGEXP_RUN_STATE_H_
#define ERGEXP_RUN_STATE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ergexp/environment/working_paths.h"
#include "platform/platform.h"
#include "platform/short_string.h"
#include "platform/text_file.h"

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

// The command line, read once: "ergexp [konfigurationsdatei.ini] quelldatei.frb [/debug]".
struct CommandLine {
  std::vector<std::string> args;  // argument 0 (the program as started) first; never empty
  size_t count = 0;               // the arguments after argument 0
  // Nothing, four or more arguments, or a third that is not the debug switch: the help.
  bool wrong_count = false;
  // The debug switch is one of arguments 1 to 3.
  bool debug = false;
  // The last of arguments 1 and 2 that ends in ".ini" or ".INI", or the default name.
  ShortString configfilename = "ergexp.ini";
  // The name above as far as the arguments before the first debug switch give it: the one
  // the debug announcement reports.
  ShortString configfilename_at_debug = "ergexp.ini";
  // The last of arguments 1 and 2 that ends in ".frb" or ".FRB"; empty when none does.
  ShortString infilename;
};

// The driver's own values.
struct DriverState {
  ShortString ProgQuelle;      // the program's own full path
  ShortString ProgQuelldir;    // its directory part, with the trailing separator
  ShortString ProgQuellname;   // its base name
  ShortString ProgQuellext;    // its extension, with the point
  ShortString configfilename;  // the configuration file as the reader looks for it
  bool debugfromcommandline = false;
  bool debugnotyetannounced = true;
};

// The files of the conversion and their names.
struct RunFiles {
  explicit RunFiles(FileSystem& fs) : in(fs, TextKind::kExchange), temp(fs), out(fs) {}

  ShortString infilename;         // the result file as named on the command line
  TextReader in;                  // the result file
  ShortString tempfilename;       // full path of the temporary field-line file
  TextWriter temp;                // the temporary file while the pass writes it
  std::unique_ptr<File> temp_in;  // the temporary file while it is copied
  ShortString finaloutfilename;   // the output file's name without destdir
  int number = 0;                 // the output file's suffix number
  TextWriter out;                 // the output file
  // The output file is written under this name in destdir and moved to its number only when
  // complete; empty when no such file exists. A failed run removes it; an interrupted one
  // too, through the file system (platform/interrupt_cleanup.h).
  ShortString pending_path;
  NameCounter pending_counter;
};

#endif  // ERGEXP_RUN_STATE_H_
