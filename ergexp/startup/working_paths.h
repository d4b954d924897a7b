// The working environment set up at every start of ergexp, unique auxiliary file names and
// today's date as a German text.
#ifndef ERGEXP_STARTUP_WORKING_PATHS_H_
#define ERGEXP_STARTUP_WORKING_PATHS_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/short_string.h"
#include "platform/platform.h"

// A name counter: eight characters of "0".."9", "A".."Z" and the carry mark "!". Every
// purpose has its own; each starts at "00000000" in every run and is never stored.
struct NameCounter {
  ShortString text = "00000000";
};

struct WorkingPaths {
  ShortString startdir;     // the current directory at start-up
  ShortString tempdir;      // startdir + "temp", or startdir when "temp" cannot be made
  ShortString unddir;       // name of the work directory made in tempdir (then left alone)
  ShortString msgfilename;  // the message file, as a full path
  NameCounter und_counter;  // names of work directories
  NameCounter tmp_counter;  // names of temporary field-line files
};

// Advances the counter by one: from the last character leftwards, "Z" becomes "!" and carries,
// any other character becomes the next one of the alphabet ("!" becomes "0") and the advance
// ends. Returns false, leaving the counter unchanged, when the carry would run out of the first
// position (all eight characters "Z"): the counter has no next value then.
bool AdvanceNameCounter(NameCounter* counter);

// A bare file name (counter, ".", extension without a leading ".") that names no entry of any
// kind in `directory` at the time of the call. Each taken candidate advances the counter; a
// free one leaves it, so the next call tries the same name first. When the counter cannot
// advance any more, its last candidate is returned although it is taken (a later exclusive
// create then reports it).
ShortString UniqueFileName(FileSystem& fs, std::string_view directory, std::string_view extension,
                           NameCounter* counter);

// Records startdir, makes "temp" and the work directory in it, and fixes msgfilename from
// `program_path` (extension replaced by ".MSG") or the last argument that holds ".MSG" in any
// letter case. `args` holds argument 0 first. The current directory is unchanged. A failure to
// make a directory is no failure of the set-up; a name that would not fit 255 bytes is: the
// work directory and the temporary files in "temp", and the message file. Then nothing is
// made and the refusal (PathTooLongMessage, base/path_text.h) is returned; else an empty text.
// A path of 255 bytes from the system (the current directory, the program's path) counts as
// too long: it may be the start of a longer one.
ShortString SetUpWorkingPaths(FileSystem& fs, const ShortString& program_path,
                              const std::vector<std::string>& args, WorkingPaths* paths);

#endif  // ERGEXP_STARTUP_WORKING_PATHS_H_
