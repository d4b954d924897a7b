// The files of one ergexp conversion and their names: the result file, the temporary
// field-line file and the output file with its pending name.
#ifndef ERGEXP_RUN_FILES_H_
#define ERGEXP_RUN_FILES_H_

#include <memory>

#include "base/short_string.h"
#include "ergexp/startup/working_paths.h"
#include "platform/platform.h"
#include "text/text_file.h"

// The files of the conversion and their names.
struct RunFiles {
  explicit RunFiles(FileSystem& fs) : in(fs, TextKind::kExchange), temp(fs), out(fs) {}

  ShortString infilename;         // the result file as named on the command line
  TextReader in;                  // the result file
  ShortString tempfilename;       // full path of the temporary field-line file
  TextWriter temp;                // the temporary file while the pass writes it
  std::unique_ptr<File> temp_in;  // the temporary file while it is copied
  bool temp_created = false;      // this run made the temporary file, which is not deleted yet
  ShortString finaloutfilename;   // the output file's name without destdir
  int number = 0;                 // the output file's suffix number
  TextWriter out;                 // the output file
  // The output file is written under this name in destdir and moved to its number only when
  // complete; empty when no such file exists. A failed run removes it; an interrupted one
  // too, through the file system (platform/internal/interrupt_cleanup.h).
  ShortString pending_path;
  NameCounter pending_counter;
};

#endif  // ERGEXP_RUN_FILES_H_
